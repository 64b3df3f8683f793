// The console listener over real loopback UDP: who may command, starting and stopping
// under traffic, and a queue that stays bounded under a flood.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "CommandDatagram.h"
#include "ConsolePeer.h"
#include "TempFolder.h"
#include "console/CommandQueue.h"
#include "console/ConsoleListener.h"
#include "core/log/DebugLog.h"

using namespace orvane;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// One line, ended by "\n" or, on Windows, "\r\n".
const char* const kQueueFull = "Console command dropped: queue full";

in_addr Address(const char* dotted) {
    in_addr address = {};
    inet_pton(AF_INET, dotted, &address);
    return address;
}

sockaddr_storage Sender(int family, const char* dotted, uint16_t port) {
    sockaddr_storage storage = {};
    // The address is built as a sockaddr_in whatever the family, so the AF_INET6 row carries the
    // console's own address and differs from it only in the family. memcpy moves it into the
    // larger storage without a pointer cast.
    sockaddr_in sender = {};
    sender.sin_family = static_cast<decltype(sender.sin_family)>(family);
    sender.sin_addr = Address(dotted);
    sender.sin_port = htons(port);
    std::memcpy(&storage, &sender, sizeof sender);
    return storage;
}

TEST(SentByConsole, OnlyTheConsolesIPv4AddressCountsWhateverThePort) {
    const in_addr console = Address("127.0.0.1");
    const socklen_t full = sizeof(sockaddr_in);
    // length is how much of the address is valid. The last two rows hold the right address but
    // claim too few bytes, so its content must not count.
    const struct {
        const char* name;
        sockaddr_storage from;
        socklen_t length;
        bool accepted;
    } rows[] = {
        {"the console", Sender(AF_INET, "127.0.0.1", 668), full, true},
        {"the console from another port", Sender(AF_INET, "127.0.0.1", 40000), full, true},
        {"another address", Sender(AF_INET, "127.0.0.2", 668), full, false},
        {"another family", Sender(AF_INET6, "127.0.0.1", 668), full, false},
        {"address cut short", Sender(AF_INET, "127.0.0.1", 668), full - 1, false},
        {"no address", Sender(AF_INET, "127.0.0.1", 668), 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SentByConsole(row.from, row.length, console), row.accepted);
    }
}

// Each test gets a UDP peer on a free port as the console, a log in a temporary folder and a queue
// that only the test drains. The listener is not started here, so a test chooses which address it
// obeys.
class ConsoleListenerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(console.Open(0));
        port = ConsolePeer::FreePort();
        ASSERT_NE(port, 0) << "no free UDP port for the listener";
        log.Configure(logFolder.File("listener.log").c_str(), true);
    }

    bool StartFromLoopback() { return listener.Start(port, Address("127.0.0.1"), queue, log); }

    // A failed ASSERT in a helper leaves only the helper: the test goes on and usually fails again
    // for lack of its command.
    void Send(const Bytes& datagram) {
        ASSERT_TRUE(console.SendTo(port, datagram.data(), datagram.size()));
    }

    // Waits up to `milliseconds` for a queued command.
    bool Next(ConsoleCommand& out, int milliseconds = 2000) {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
        // Pop comes before the look at the clock, so at least one try is made however short the
        // wait.
        do {
            if (queue.Pop(out)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (Clock::now() < deadline);
        return false;
    }

    std::string Logged() const {
        return logFolder.Exists("listener.log") ? logFolder.Read("listener.log") : "";
    }

    ConsolePeer console;
    uint16_t port = 0;
    TempFolder logFolder;
    DebugLog log;
    CommandQueue queue;
    // Declared last and so destroyed first, before the queue and the log it was given in Start.
    ConsoleListener listener;
};

} // namespace

TEST_F(ConsoleListenerTest, CommandFromTheConsoleIsQueuedDecoded) {
    ASSERT_TRUE(StartFromLoopback());
    Send(command::ViewVehicle(0x01020304, 3));
    ConsoleCommand command;
    ASSERT_TRUE(Next(command));
    EXPECT_EQ(command.type, ConsoleCommandType::ViewVehicle);
    EXPECT_EQ(command.slotId, 0x01020304);
    EXPECT_EQ(command.cameraType, 3);

    // Short ones are ignored, and a radar picture arrives with its bytes.
    Send(Bytes{3, 1, 2});
    // Sent after the short one, so when the next command popped is the radar picture, the
    // three-byte datagram was dropped: a ViewVehicle needs 1 + 4 + 4 = 9 bytes.
    Send(command::RadarImage(6, 6));
    ASSERT_TRUE(Next(command));
    EXPECT_EQ(command.type, ConsoleCommandType::RadarImage);
    EXPECT_EQ(command.radarImage, Bytes(6, 0x5A));
    EXPECT_FALSE(queue.Pop(command));
}

TEST_F(ConsoleListenerTest, CommandFromAnotherAddressIsDroppedSilently) {
    // The console is elsewhere, so this loopback peer is a stranger.
    ASSERT_TRUE(listener.Start(port, Address("127.0.0.2"), queue, log));
    Send(command::StopReplay());
    Send(command::DisplayOption(3, 0));
    ConsoleCommand command;
    EXPECT_FALSE(Next(command, 300));
    EXPECT_EQ(Logged(), "");

    // Started again with no Stop between: the new Start has to replace the running listener on the
    // same port and take the new address.
    ASSERT_TRUE(StartFromLoopback());
    Send(command::StopReplay());
    ASSERT_TRUE(Next(command));
    EXPECT_EQ(command.type, ConsoleCommandType::StopReplay);
    EXPECT_FALSE(queue.Pop(command)) << "a dropped command came through late";
}

TEST_F(ConsoleListenerTest, StopWakesABlockedReceiveAndFreesThePort) {
    ASSERT_TRUE(StartFromLoopback());
    EXPECT_TRUE(listener.Running());
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // well inside its receive
    const Clock::time_point begun = Clock::now();
    listener.Stop();
    EXPECT_LT(Clock::now() - begun, std::chrono::milliseconds(500));
    EXPECT_FALSE(listener.Running());
    listener.Stop(); // twice is harmless

    ConsolePeer samePort;
    EXPECT_TRUE(samePort.Open(port)) << "the listener's socket outlived Stop";

    ConsoleListener neverStarted;
    neverStarted.Stop();
}

// A listener on port 0 (any free port) sent its wake-up to port 0, so each Stop (every
// reload and Shutdown) waited out the receive's time-out on the simulation's thread.
TEST_F(ConsoleListenerTest, StopOfAListenerOnAnyFreePortIsImmediate) {
    constexpr int kCycles = 4;
    const Clock::time_point begun = Clock::now();
    for (int i = 0; i < kCycles; ++i) {
        ASSERT_TRUE(listener.Start(0, Address("127.0.0.1"), queue, log));
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // inside its receive
        listener.Stop();
    }
    // Each waited-out receive alone takes over 200 ms.
    EXPECT_LT(Clock::now() - begun, std::chrono::milliseconds(kCycles * 30 + 400));
}

TEST_F(ConsoleListenerTest, PortInUseGivesNoListener) {
    ConsolePeer holder;
    ASSERT_TRUE(holder.Open(port));
    EXPECT_FALSE(StartFromLoopback());
    EXPECT_FALSE(listener.Running());
    EXPECT_EQ(Logged(), "") << "a failed bind is quiet";
}

TEST_F(ConsoleListenerTest, ManyStartsOnOnePortLeaveOneListener) {
    for (int i = 0; i < 100; ++i) {
        // The port stays the same, so each round works only if the Stop before it has let go of
        // the socket by the time it returns.
        ASSERT_TRUE(StartFromLoopback()) << "start " << i << " found its port still held";
        listener.Stop();
    }
    ASSERT_TRUE(StartFromLoopback());
    Send(command::GetWidgetStatus());
    ConsoleCommand command;
    ASSERT_TRUE(Next(command));
    EXPECT_EQ(command.type, ConsoleCommandType::GetWidgetStatus);
    EXPECT_FALSE(Next(command, 150)) << "the command arrived twice";
}

TEST_F(ConsoleListenerTest, StopDuringABurstReturnsAndNothingIsQueuedAfter) {
    ASSERT_TRUE(StartFromLoopback());
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        ConsolePeer from;
        if (!from.Open(0)) {
            return;
        }
        const Bytes next = command::StoreValue(1);
        while (sending) {
            from.SendTo(port, next.data(), next.size());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    ConsoleCommand command;
    // Stop is called only after a first command has come through, so that it hits a listener in
    // the middle of traffic.
    ASSERT_TRUE(Next(command));

    const Clock::time_point begun = Clock::now();
    listener.Stop();
    EXPECT_LT(Clock::now() - begun, std::chrono::seconds(1));
    // The order matters: commands queued before Stop returned are allowed and cleared away, then
    // the sender keeps going for 100 ms against the stopped listener, so whatever Pop finds
    // afterwards was queued too late.
    queue.Clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Set before join, as the sender's loop ends only on this flag.
    sending = false;
    sender.join();
    EXPECT_FALSE(queue.Pop(command)) << "a command was queued after Stop returned";
}

TEST_F(ConsoleListenerTest, FloodFasterThanTheDrainStaysBounded) {
    ASSERT_TRUE(StartFromLoopback());
    // Nothing pops during the flood, so the queue fills and later commands are dropped; the 100
    // sent must stay above the capacity for that.
    for (int i = 0; i < 100; ++i) {
        Send(command::StoreValue(i));
    }
    // The listener takes about a hundred a second: wait until it has dropped one.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(5);
    while (Logged().find(kQueueFull) == std::string::npos && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Stopped before counting, so no command can be added while the loop empties the queue and the
    // count can be compared exactly.
    listener.Stop();
    EXPECT_NE(Logged().find(kQueueFull), std::string::npos);
    std::size_t queued = 0;
    ConsoleCommand command;
    while (queue.Pop(command)) {
        ++queued;
    }
    EXPECT_EQ(queued, CommandQueue::kCapacity);
}

TEST(CommandQueue, KeepsArrivalOrderAndDropsTheNewestWhenFull) {
    CommandQueue queue;
    // The last three pushes, for i from kCapacity to kCapacity + 2, must be refused and leave the
    // older commands in place.
    for (std::size_t i = 0; i < CommandQueue::kCapacity + 3; ++i) {
        ConsoleCommand command;
        command.slotId = static_cast<int32_t>(i);
        EXPECT_EQ(queue.Push(std::move(command)), i < CommandQueue::kCapacity) << i;
    }
    ConsoleCommand out;
    for (std::size_t i = 0; i < CommandQueue::kCapacity / 2; ++i) {
        ASSERT_TRUE(queue.Pop(out));
        EXPECT_EQ(out.slotId, static_cast<int32_t>(i));
    }
    // Round the ring's end.
    for (std::size_t i = 0; i < CommandQueue::kCapacity / 2; ++i) {
        ConsoleCommand command;
        command.slotId = 1000 + static_cast<int32_t>(i);
        EXPECT_TRUE(queue.Push(std::move(command)));
    }
    // The second half of the first batch is older and has to come out before 1000.
    for (std::size_t i = CommandQueue::kCapacity / 2; i < CommandQueue::kCapacity; ++i) {
        ASSERT_TRUE(queue.Pop(out));
        EXPECT_EQ(out.slotId, static_cast<int32_t>(i));
    }
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out.slotId, 1000);
    queue.Clear();
    EXPECT_FALSE(queue.Pop(out));
}
