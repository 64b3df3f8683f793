#include "Sockets.h"

#include <atomic>
#include <cerrno>
#include <sys/time.h>
#include <unistd.h>

#include "StandInSockets.h"

namespace {
std::atomic<int> failingCreations{0};
}

int closesocket(SOCKET socketHandle) {
    // close() alone leaves a thread blocked in recvfrom() asleep on Linux.
    shutdown(socketHandle, SHUT_RDWR);
    return close(socketHandle);
}

namespace standin {

void FailNextSocketCreations(int count) {
    failingCreations = count;
}

} // namespace standin

namespace platform {

bool StartSockets() {
    return true;
}

void StopSockets() {}

SOCKET OpenUdpSocket() {
    int remaining = failingCreations.load();
    while (remaining > 0) {
        if (failingCreations.compare_exchange_weak(remaining, remaining - 1)) {
            errno = EMFILE;
            return INVALID_SOCKET;
        }
    }
    return socket(AF_INET, SOCK_DGRAM, 0);
}

bool SetReceiveTimeout(SOCKET socketHandle, int milliseconds) {
    timeval timeout = {};
    timeout.tv_sec = milliseconds / 1000;
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0;
}

} // namespace platform
