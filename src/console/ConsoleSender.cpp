#include "console/ConsoleSender.h"

#include <cstring>
#include <utility>

#include "core/log/DebugLog.h"

namespace orvane {

namespace {

constexpr std::size_t kSizeField = sizeof(uint32_t);

} // namespace

ConsoleSender::~ConsoleSender() {
    Stop();
}

bool ConsoleSender::Start(SOCKET socket, const sockaddr_in& address, const DebugLog& debugLog) {
    Stop();
    if (socket == INVALID_SOCKET) {
        return false;
    }
    // Allocated once, so that sending allocates nothing afterwards.
    try {
        if (!front.bytes) {
            front.bytes = std::make_unique<uint8_t[]>(kBufferSize);
        }
        if (!back.bytes) {
            back.bytes = std::make_unique<uint8_t[]>(kBufferSize);
        }
    } catch (...) {
        return false;
    }
    front.used = 0;
    back.used = 0;
    socketHandle = socket;
    destination = address;
    log = &debugLog;
    stopRequested = false;
    senderWaiting = false;
    accepting = true;
    try {
        thread = std::thread(&ConsoleSender::Run, this);
    } catch (...) {
        accepting = false;
        socketHandle = INVALID_SOCKET;
        return false;
    }
    return true;
}

void ConsoleSender::Stop() {
    if (!thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        accepting = false;
        stopRequested = true;
    }
    wake.notify_one();
    // The thread sends what is left in both buffers before it ends.
    thread.join();
    socketHandle = INVALID_SOCKET;
}

bool ConsoleSender::Post(const uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size == 0) {
        return false;
    }
    // A batch of one: the same record, the same drop and its log line.
    Batch batch(*this);
    std::size_t capacity = 0;
    uint8_t* at = batch.Space(capacity);
    if (at == nullptr) {
        return false;
    }
    if (size > capacity) {
        batch.Commit(0);
        return false;
    }
    std::memcpy(at, bytes, size);
    batch.Commit(size);
    return true;
}

ConsoleSender::Batch::Batch(ConsoleSender& owner) : sender(owner), lock(owner.mutex) {}

ConsoleSender::Batch::~Batch() {
    const bool wakeSender = added && sender.senderWaiting;
    lock.unlock();
    // Written outside the lock, so that the sender's swap never waits for the file.
    for (std::size_t i = 0; i < dropped; ++i) {
        sender.log->Line(LogMode::Append, "Console datagram dropped: send buffer full");
    }
    if (wakeSender) {
        sender.wake.notify_one();
    }
}

uint8_t* ConsoleSender::Batch::Space(std::size_t& capacity) {
    const Buffer& front = sender.front;
    if (!sender.accepting || kSizeField > kBufferSize - front.used) {
        capacity = 0;
        return sender.accepting ? front.bytes.get() + front.used : nullptr;
    }
    capacity = kBufferSize - front.used - kSizeField;
    return front.bytes.get() + front.used + kSizeField;
}

void ConsoleSender::Batch::Commit(std::size_t size) {
    if (!sender.accepting) {
        return;
    }
    if (size == 0) {
        ++dropped;
        return;
    }
    Buffer& front = sender.front;
    const uint32_t size32 = static_cast<uint32_t>(size);
    std::memcpy(front.bytes.get() + front.used, &size32, kSizeField);
    front.used += kSizeField + size;
    added = true;
}

void ConsoleSender::Run() {
    // An exception leaving this thread would end the host; what is left is then lost.
    try {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                while (front.used == 0 && !stopRequested) {
                    senderWaiting = true;
                    wake.wait(lock);
                    senderWaiting = false;
                }
                if (front.used == 0) {
                    return; // stopped, and everything posted is sent
                }
                std::swap(front, back);
            }
            SendAll(back);
            back.used = 0;
        }
    } catch (...) {
    }
}

void ConsoleSender::SendAll(const Buffer& buffer) const {
    const uint8_t* const bytes = buffer.bytes.get();
    std::size_t at = 0;
    while (kSizeField <= buffer.used - at) {
        uint32_t size = 0;
        std::memcpy(&size, bytes + at, kSizeField);
        at += kSizeField;
        // A failed send is skipped: the console has nothing to acknowledge.
        sendto(socketHandle, reinterpret_cast<const char*>(bytes + at), static_cast<int>(size), 0,
               reinterpret_cast<const sockaddr*>(&destination), sizeof destination);
        at += size;
    }
}

} // namespace orvane
