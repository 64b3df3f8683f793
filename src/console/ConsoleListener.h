#pragma once
// The thread that takes the remote console's commands: it receives a datagram, checks its
// sender and its size, decodes it and queues the command. It never touches the plugin.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Sockets.h"

namespace orvane {

class CommandQueue;
class DebugLog;

// The console's commands count only from its own IPv4 address, whatever the port.
bool SentByConsole(const sockaddr_storage& from, socklen_t fromLength, const in_addr& console);

class ConsoleListener {
public:
    static constexpr std::size_t kReceiveBufferSize = 102400;

    ConsoleListener() = default;
    ~ConsoleListener();
    ConsoleListener(const ConsoleListener&) = delete;
    ConsoleListener& operator=(const ConsoleListener&) = delete;

    // Stops a listener already running, then binds any local address on `port` before it
    // returns, so a command sent right after is not lost. False, and no listener, when
    // the socket cannot be had. The queue and the log must outlive the listener.
    bool Start(uint16_t port, in_addr console, CommandQueue& queue, const DebugLog& log);
    // Wakes a receive in progress, waits for the thread to end and lets the port go.
    // Harmless when nothing runs.
    void Stop();
    bool Running() const { return thread.joinable(); }

private:
    void Run();
    // Decodes the datagram in the buffer and queues its command.
    void Hand(std::size_t size);

    std::thread thread;
    // Owned here: the thread only receives on it, and Stop closes it once the thread has
    // ended.
    SOCKET listenSocket = INVALID_SOCKET;
    uint16_t listenPort = 0;
    std::atomic<bool> stopRequested{false};
    // The pause between receives ends at once when Stop asks, so a reload does not wait
    // out the pause on the simulation's thread.
    std::mutex pauseMutex;
    std::condition_variable pauseEnd;
    std::unique_ptr<uint8_t[]> buffer;
    in_addr consoleAddress = {};
    CommandQueue* queue = nullptr;
    const DebugLog* log = nullptr;
};

} // namespace orvane
