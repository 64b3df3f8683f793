/*
 * Keeps the queued commands in the count slots that start at head and wrap round, with each method
 * holding the mutex throughout.
 */
#include "console/CommandQueue.h"

#include <utility>

namespace orvane {

bool CommandQueue::Push(ConsoleCommand&& command) {
    std::lock_guard<std::mutex> lock(mutex);
    if (count == kCapacity) {
        return false;
    }
    // With head 62 and count 3, the new command goes to slot 65 % 64 = 1.
    ring[(head + count) % kCapacity] = std::move(command);
    ++count;
    return true;
}

bool CommandQueue::Pop(ConsoleCommand& out) {
    std::lock_guard<std::mutex> lock(mutex);
    if (count == 0) {
        return false;
    }
    out = std::move(ring[head]);
    head = (head + 1) % kCapacity;
    --count;
    return true;
}

void CommandQueue::Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    for (; count > 0; --count) {
        ring[head] = ConsoleCommand{};
        head = (head + 1) % kCapacity;
    }
    head = 0;
}

} // namespace orvane
