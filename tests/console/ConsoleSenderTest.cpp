// The console's sender thread over real loopback UDP: what is posted goes out whole, in
// order, and all of it before Stop returns; nothing goes out while it is stopped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ConsolePeer.h"
#include "TempFolder.h"
#include "console/ConsoleSender.h"
#include "core/log/DebugLog.h"

using namespace orvane;
using Bytes = std::vector<uint8_t>;

namespace {

const char* const kBufferFull = "Console datagram dropped: send buffer full";
constexpr int kQuietMilliseconds = 300;

// Datagram `index` of a sequence: its number in the first two bytes, then a pattern, at
// sizes from 2 to 300 bytes (an environment path's 1024 now and then), as the plugin's are.
Bytes Numbered(int index) {
    const int size = index % 100 == 99 ? 1024 : 2 + index * 37 % 299;
    Bytes datagram(static_cast<std::size_t>(size));
    datagram[0] = static_cast<uint8_t>(index);
    datagram[1] = static_cast<uint8_t>(index >> 8);
    for (std::size_t i = 2; i < datagram.size(); ++i) {
        datagram[i] = static_cast<uint8_t>(index + i);
    }
    return datagram;
}

// The console received datagrams 0 to count - 1, whole and in order.
void ExpectNumbered(const std::vector<Bytes>& received, int count) {
    ASSERT_EQ(received.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(received[static_cast<std::size_t>(i)], Numbered(i)) << "datagram " << i;
    }
}

class ConsoleSenderTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(console.Open(0));
        socketHandle = platform::OpenUdpSocket();
        ASSERT_NE(socketHandle, INVALID_SOCKET);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(console.Port());
        log.Configure(logFolder.File("sender.log").c_str(), true);
    }

    void TearDown() override {
        sender.Stop();
        if (socketHandle != INVALID_SOCKET) {
            closesocket(socketHandle);
        }
    }

    void Post(int first, int count) {
        for (int i = first; i < first + count; ++i) {
            const Bytes datagram = Numbered(i);
            ASSERT_TRUE(sender.Post(datagram.data(), datagram.size())) << "datagram " << i;
        }
    }

    // Stops the sender and closes its socket at once, as the plugin does: whatever the
    // sender had not put on the wire by then is lost. Then what the console received.
    std::vector<Bytes> StopAndClose() {
        sender.Stop();
        closesocket(socketHandle);
        socketHandle = INVALID_SOCKET;
        return console.ReceiveAll(kQuietMilliseconds);
    }

    // The sender's log holds the buffer-full line once: one line for the one datagram dropped.
    void ExpectOneBufferFullLine() const {
        const std::string text = logFolder.Read("sender.log");
        EXPECT_NE(text.find(kBufferFull), std::string::npos) << text;
        EXPECT_EQ(text.find(kBufferFull), text.rfind(kBufferFull)) << "one line for one datagram";
    }

    ConsolePeer console;
    TempFolder logFolder;
    DebugLog log;
    SOCKET socketHandle = INVALID_SOCKET;
    sockaddr_in address = {};
    ConsoleSender sender;
};

} // namespace

TEST_F(ConsoleSenderTest, SendsEveryDatagramWholeAndInOrderBeforeStopReturns) {
    ASSERT_TRUE(sender.Start(socketHandle, address, log));
    // Posted faster than one send takes, so the sender swaps buffers under a running
    // stream; Stop right after must still put all of it on the wire before it returns.
    Post(0, 600);
    const std::vector<Bytes> received = StopAndClose();
    EXPECT_FALSE(sender.Running());
    ExpectNumbered(received, 600);
}

TEST_F(ConsoleSenderTest, NothingIsSentWhileStopped) {
    const Bytes datagram = Numbered(1);
    EXPECT_FALSE(sender.Post(datagram.data(), datagram.size())) << "before the first start";

    ASSERT_TRUE(sender.Start(socketHandle, address, log));
    Post(0, 3);
    sender.Stop();
    EXPECT_FALSE(sender.Post(datagram.data(), datagram.size())) << "after Stop";
    EXPECT_EQ(console.ReceiveAll(kQuietMilliseconds).size(), 3u);

    // Stopping twice is harmless, and a failed start leaves no sender.
    sender.Stop();
    EXPECT_FALSE(sender.Start(INVALID_SOCKET, address, log));
    EXPECT_FALSE(sender.Running());
    EXPECT_FALSE(sender.Post(datagram.data(), datagram.size()));
    EXPECT_TRUE(console.ReceiveAll(kQuietMilliseconds).empty());
}

TEST_F(ConsoleSenderTest, ARestartKeepsTheOrderAcrossIt) {
    // A reload stops the sender in the middle of a stream and starts it again.
    ASSERT_TRUE(sender.Start(socketHandle, address, log));
    Post(0, 200);
    ASSERT_TRUE(sender.Start(socketHandle, address, log));
    Post(200, 200);

    const std::vector<Bytes> received = StopAndClose();
    ExpectNumbered(received, 400);
}

TEST_F(ConsoleSenderTest, ADatagramWithoutRoomIsDroppedAndLoggedAndTheRestGoOn) {
    ASSERT_TRUE(sender.Start(socketHandle, address, log));
    const Bytes empty;
    EXPECT_FALSE(sender.Post(empty.data(), 0));
    // Larger than a whole buffer: it never finds room, however idle the sender.
    const Bytes huge(ConsoleSender::kBufferSize, 0xAB);
    Post(0, 1);
    EXPECT_FALSE(sender.Post(huge.data(), huge.size()));
    Post(1, 1);

    const std::vector<Bytes> received = StopAndClose();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], Numbered(0));
    EXPECT_EQ(received[1], Numbered(1));
    ExpectOneBufferFullLine();
}

// A burst is written into the sender's buffer in place: it must go out in the order of
// its commits and between the posts around it, a datagram that finds no room is dropped
// and logged like a post's, and without a running sender there is nowhere to write.
TEST_F(ConsoleSenderTest, ABatchKeepsItsPlaceInTheStreamAndDropsWhatFindsNoRoom) {
    {
        ConsoleSender::Batch batch(sender);
        std::size_t capacity = 1;
        EXPECT_EQ(batch.Space(capacity), nullptr) << "before the first start";
        EXPECT_EQ(capacity, 0u);
        batch.Commit(3);
    }
    ASSERT_TRUE(sender.Start(socketHandle, address, log));
    Post(0, 100);
    {
        ConsoleSender::Batch batch(sender);
        for (int i = 100; i < 400; ++i) {
            std::size_t capacity = 0;
            uint8_t* at = batch.Space(capacity);
            ASSERT_NE(at, nullptr);
            const Bytes datagram = Numbered(i);
            ASSERT_GE(capacity, datagram.size());
            std::copy(datagram.begin(), datagram.end(), at);
            batch.Commit(datagram.size());
        }
        std::size_t capacity = 0;
        batch.Space(capacity);
        batch.Commit(0); // an encoder's answer when the datagram did not fit
    }
    Post(400, 100);

    const std::vector<Bytes> received = StopAndClose();
    ASSERT_NO_FATAL_FAILURE(ExpectNumbered(received, 500));
    ExpectOneBufferFullLine();
}
