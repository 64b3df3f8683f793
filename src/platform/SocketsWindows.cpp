#include "Sockets.h"

namespace platform {

bool StartSockets() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void StopSockets() {
    WSACleanup();
}

SOCKET OpenUdpSocket() {
    return socket(AF_INET, SOCK_DGRAM, 0);
}

bool SetReceiveTimeout(SOCKET socketHandle, int milliseconds) {
    const DWORD timeout = static_cast<DWORD>(milliseconds);
    return setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO,
                      reinterpret_cast<const char*>(&timeout), sizeof timeout) == 0;
}

} // namespace platform
