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

} // namespace platform
