#pragma once
// The one hand-over between the listener's thread and the simulation's: a bounded ring of
// decoded commands under one short lock. The listener pushes; the simulation's thread
// takes the commands out and applies them without the lock.

#include <array>
#include <cstddef>
#include <mutex>

#include "console/ConsoleCommand.h"

namespace orvane {

class CommandQueue {
public:
    static constexpr std::size_t kCapacity = 64;

    // False when the queue is full: the new command is dropped, the queued ones stay.
    bool Push(ConsoleCommand&& command);
    // Moves the oldest command into `out`; false when there is none.
    bool Pop(ConsoleCommand& out);
    void Clear();

private:
    std::mutex mutex;
    std::array<ConsoleCommand, kCapacity> ring;
    std::size_t head = 0;
    std::size_t count = 0;
};

} // namespace orvane
