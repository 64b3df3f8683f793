#pragma once
// Puts the console's datagrams on the wire from a thread of its own, so that the
// simulation's thread only encodes. The simulation's thread appends whole datagrams to the
// front buffer under a short lock and wakes the sender; the sender swaps the two buffers
// under the lock and sends what it took, back to back and in order, without it. One
// sender and one queue keep every datagram in the order it was posted.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Sockets.h"

namespace orvane {

class DebugLog;

class ConsoleSender {
public:
    // Each buffer holds an update's worst case with room to spare: a ranking burst of
    // 255 cars (about 67 KB with the sizes), an overtake, a spin, an off-track and a
    // finish event for every car (about 60 KB) and a queue's worth of environment paths
    // (about 66 KB), 193 KB in all.
    // Should the sender fall that far behind, a datagram that finds the front buffer full
    // is dropped and the debug log says so: the simulation's thread never waits for room.
    static constexpr std::size_t kBufferSize = 256 * 1024;

    ConsoleSender() = default;
    ~ConsoleSender();
    ConsoleSender(const ConsoleSender&) = delete;
    ConsoleSender& operator=(const ConsoleSender&) = delete;

    // Stops a sender already running, then sends to `address` through `socket` (the
    // caller's, closed by the caller once Stop has returned) from a new thread. The
    // buffers are allocated at the first start and kept. False, and no sender, when
    // they or the thread cannot be had. The log must outlive the sender.
    bool Start(SOCKET socket, const sockaddr_in& address, const DebugLog& log);
    // Sends everything posted so far, then ends the thread; nothing is sent after it
    // returns. Harmless when nothing runs.
    void Stop();
    bool Running() const { return thread.joinable(); }

    // Queues a copy of one datagram. False when it is not sent: no sender runs (nothing
    // is posted while there is no link), the size is 0, or the front buffer is full.
    bool Post(const uint8_t* bytes, std::size_t size);

    // Several datagrams encoded straight into the front buffer under one lock, in the
    // order they are committed: for a burst, so that no datagram is copied and the lock
    // is taken once. The sender is woken when the batch ends. Drops are as Post's.
    class Batch {
    public:
        explicit Batch(ConsoleSender& sender);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Where the next datagram is written and how many bytes it may take; null (and 0)
        // when no sender runs.
        uint8_t* Space(std::size_t& capacity);
        // The datagram written at Space is `size` bytes; 0, it did not fit: dropped.
        void Commit(std::size_t size);

    private:
        ConsoleSender& sender;
        std::unique_lock<std::mutex> lock;
        std::size_t dropped = 0;
        bool added = false;
    };

private:
    // Datagrams stored back to back, each as its size (4 bytes) and its bytes.
    struct Buffer {
        std::unique_ptr<uint8_t[]> bytes;
        std::size_t used = 0;
    };

    void Run();
    void SendAll(const Buffer& buffer) const;

    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    // Under the mutex: the front buffer, whether posts are taken, whether the thread is
    // to end once the front is empty, whether it waits for a post.
    Buffer front;
    bool accepting = false;
    bool stopRequested = false;
    bool senderWaiting = false;
    // The sender's own, between two swaps.
    Buffer back;
    SOCKET socketHandle = INVALID_SOCKET;
    sockaddr_in destination = {};
    const DebugLog* log = nullptr;
};

} // namespace orvane
