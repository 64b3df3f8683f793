#include "console/ConsoleListener.h"

#include <chrono>
#include <cstring>
#include <utility>

#include "console/CommandQueue.h"
#include "console/ConsoleCommand.h"
#include "core/log/DebugLog.h"

namespace orvane {

namespace {

// At most about a hundred commands a second.
constexpr auto kPassPause = std::chrono::milliseconds(10);
// Stop wakes the receive with a datagram of its own; should that datagram be lost, the
// receive still gives up after this long, so a stop always ends.
constexpr int kReceiveTimeoutMilliseconds = 250;

} // namespace

bool SentByConsole(const sockaddr_storage& from, socklen_t fromLength, const in_addr& console) {
    if (fromLength < static_cast<socklen_t>(sizeof(sockaddr_in)) || from.ss_family != AF_INET) {
        return false;
    }
    sockaddr_in sender;
    std::memcpy(&sender, &from, sizeof sender);
    return sender.sin_addr.s_addr == console.s_addr;
}

ConsoleListener::~ConsoleListener() {
    Stop();
}

bool ConsoleListener::Start(uint16_t port, in_addr console, CommandQueue& commandQueue,
                            const DebugLog& debugLog) {
    Stop();
    if (!buffer) {
        buffer = std::make_unique<uint8_t[]>(kReceiveBufferSize);
    }
    const SOCKET handle = platform::OpenUdpSocket();
    if (handle == INVALID_SOCKET) {
        return false;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(handle);
        return false;
    }
    platform::SetReceiveTimeout(handle, kReceiveTimeoutMilliseconds);

    // Port 0 takes any free port: Stop's wake-up must go to the one taken.
    sockaddr_in bound = {};
    socklen_t boundSize = sizeof bound;
    const bool known = getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &boundSize) == 0;
    listenSocket = handle;
    listenPort = known ? ntohs(bound.sin_port) : port;
    consoleAddress = console;
    queue = &commandQueue;
    log = &debugLog;
    stopRequested = false;
    try {
        thread = std::thread(&ConsoleListener::Run, this);
    } catch (...) {
        closesocket(listenSocket);
        listenSocket = INVALID_SOCKET;
        return false;
    }
    return true;
}

void ConsoleListener::Stop() {
    if (!thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(pauseMutex);
        stopRequested = true;
    }
    pauseEnd.notify_all();
    // An empty datagram to itself wakes the receive. Closing the socket under the thread
    // would wake it too, but its handle could then be given to another socket of the
    // process before the thread's next receive, which would wait there instead.
    sockaddr_in self = {};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    self.sin_port = htons(listenPort);
    sendto(listenSocket, "", 0, 0, reinterpret_cast<const sockaddr*>(&self), sizeof self);
    thread.join();
    closesocket(listenSocket);
    listenSocket = INVALID_SOCKET;
}

void ConsoleListener::Run() {
    while (!stopRequested) {
        {
            std::unique_lock<std::mutex> lock(pauseMutex);
            if (pauseEnd.wait_for(lock, kPassPause, [this] { return stopRequested.load(); })) {
                break;
            }
        }
        sockaddr_storage from = {};
        socklen_t fromLength = sizeof from;
        const auto received = recvfrom(listenSocket, reinterpret_cast<char*>(buffer.get()),
                                       static_cast<int>(kReceiveBufferSize), 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received <= 0) {
            continue;
        }
        if (stopRequested) {
            break;
        }
        if (!SentByConsole(from, fromLength, consoleAddress)) {
            continue;
        }
        Hand(static_cast<std::size_t>(received));
    }
}

void ConsoleListener::Hand(std::size_t size) {
    // An exception leaving this thread would end the host.
    try {
        ConsoleCommand command;
        if (!DecodeConsoleCommand(buffer.get(), size, command)) {
            return;
        }
        if (!queue->Push(std::move(command))) {
            log->Line(LogMode::Append, "Console command dropped: queue full");
        }
    } catch (...) {
        log->Line(LogMode::Append, "Console command dropped: no memory");
    }
}

} // namespace orvane
