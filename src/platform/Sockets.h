#pragma once
// The Winsock subset the plugin uses. On Windows the system's own; elsewhere the same
// names over BSD sockets (SocketsPosix.cpp).

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

// Also wakes a receive that another thread is blocked in, as closing does on Windows.
int closesocket(SOCKET socketHandle);
#endif

namespace platform {

// Starts the sockets library for this module (Winsock counts starts, so this is
// harmless when the host already did); nothing to do elsewhere.
bool StartSockets();
void StopSockets();

// A new IPv4 UDP socket, or INVALID_SOCKET.
SOCKET OpenUdpSocket();

// A blocking receive on the socket gives up after this long (and fails).
bool SetReceiveTimeout(SOCKET socketHandle, int milliseconds);

} // namespace platform
