// The console peer: how it reads each datagram of the console format (bytes written by
// hand here, numbers little-endian), how it names what does not fit the format, and
// the loopback link itself.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ConsolePeer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A datagram of `size` zero bytes with the given pieces laid in at their offsets.
struct Piece {
    // Counted from the first byte of the datagram, so the type byte is at offset 0.
    size_t offset;
    Bytes bytes;
};

// Pieces are laid in the order given, so where two overlap the later one wins. A byte that no
// piece covers stays zero, which ends a text shorter than its field and makes an unset number read
// as 0, as in the spin row with time=0 and slotId=0.
Bytes Make(size_t size, std::initializer_list<Piece> pieces) {
    Bytes datagram(size, 0);
    for (const Piece& piece : pieces) {
        for (size_t i = 0; i < piece.bytes.size(); ++i) {
            // The checked at() throws when a piece runs past `size`, so a wrong offset fails the
            // test instead of writing outside the buffer.
            datagram.at(piece.offset + i) = piece.bytes[i];
        }
    }
    return datagram;
}

// Adds no terminator. A shorter text gets its ending zero from the fill in Make; one as long as
// its field has none, and the next field follows directly.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Doubles as their little-endian bytes.
const Bytes k12_5 = {0, 0, 0, 0, 0, 0, 0x29, 0x40};
// These values are all exact in binary, so they can be compared with == and print without rounding
// digits.
const Bytes k4000 = {0, 0, 0, 0, 0, 0x40, 0xAF, 0x40};
const Bytes k1234_5 = {0, 0, 0, 0, 0, 0x4A, 0x93, 0x40};
const Bytes k90_25 = {0, 0, 0, 0, 0, 0x90, 0x56, 0x40};
const Bytes k91_5 = {0, 0, 0, 0, 0, 0xE0, 0x56, 0x40};
const Bytes k30_125 = {0, 0, 0, 0, 0, 0x20, 0x3E, 0x40};
const Bytes k61_75 = {0, 0, 0, 0, 0, 0xE0, 0x4E, 0x40};
const Bytes k85 = {0, 0, 0, 0, 0, 0x40, 0x55, 0x40};
const Bytes k250_5 = {0, 0, 0, 0, 0, 0x50, 0x6F, 0x40};
const Bytes k248 = {0, 0, 0, 0, 0, 0, 0x6F, 0x40};
const Bytes k1_5 = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
// The sign is the top bit of the last byte, hence 0xC0 where the positive values have 0x40 or
// 0x3F.
const Bytes kMinus2_25 = {0, 0, 0, 0, 0, 0, 0x02, 0xC0};
const Bytes k100 = {0, 0, 0, 0, 0, 0, 0x59, 0x40};

struct DescribeCase {
    const char* name;
    Bytes datagram;
    // The whole line Describe must return, compared exactly, so an added, renamed or reordered
    // field fails its row.
    std::string expected;
};

// Laid in at offset 15 of the overtake row it covers bytes 15 to 46, and overtakenName starts at
// 47: no zero byte separates the two names.
const std::string k32A(32, 'A');

// A complete ranking entry, shared by the describe table, the field reader test and the loopback
// test. Changing a value or offset here means changing what those expect. Multi-byte numbers are
// low byte first: slotId 0x0C, 0x01 is 12 + 256 = 268, and totalLaps 0x2C, 0x01 is 44 + 256 = 300.
// The car number fills its four bytes from 120 right up to className at 124.
Bytes RankingEntry() {
    return Make(258, {
                         {0, {3}},
                         {1, {2}},
                         {2, {0x0C, 0x01, 0, 0}},
                         {6, Text("Ann Example")},
                         {38, {0xFF}},
                         {39, {1}},
                         {40, Text("GT3 Pro")},
                         {72, k4000},
                         {80, k1234_5},
                         {88, Text("Team Blue")},
                         {120, Text("1234")},
                         {124, Text("GT3")},
                         {156, k91_5},
                         {164, k90_25},
                         {172, k30_125},
                         {180, k61_75},
                         {188, k91_5},
                         {196, k85},
                         {204, k85},
                         {212, {0x2C, 0x01}},
                         {214, {3, 0, 0, 0}},
                         {218, k1_5},
                         {226, k250_5},
                         {234, kMinus2_25},
                         {242, k248},
                         {250, {0xFF, 0x00, 0x00, 0x00}},
                         {254, {0xFF, 0xFF, 0xFF, 0xFF}},
                     });
}

// Well-formed datagrams come first, then the misfits. A race event is measured by its sub-type: 46
// bytes are right for a spin but short for an overtake, and 79 the other way round. An unknown
// type or sub-type is named as such, whatever the size.
const std::vector<DescribeCase>& DescribeCases() {
    // Built on the first call, from inside a test, when the byte constants and k32A above are
    // already initialised.
    static const std::vector<DescribeCase> cases = {
        {"environment path",
         Make(1024, {{0, {1}}, {1, Text("C:\\Sim\\UserData\\CustomPluginVariables.JSON")}}),
         "EnvironmentPath path=\"C:\\Sim\\UserData\\CustomPluginVariables.JSON\""},
        {"overtake, name filling its field",
         Make(79, {{0, {2}},
                   {1, {1}},
                   {2, k12_5},
                   {10, {7, 0, 0, 0}},
                   {14, {3}},
                   {15, Text(k32A)},
                   {47, Text("Bob")}}),
         "RaceEvent Overtake time=12.5 slotId=7 place=3 name=\"" + k32A +
             "\" overtakenName=\"Bob\""},
        {"finish status",
         Make(47, {{0, {2}},
                   {1, {2}},
                   {2, k100},
                   {10, {0xFF, 0xFF, 0xFF, 0xFF}},
                   {14, {2}},
                   {15, Text("Cid")}}),
         "RaceEvent FinishStatus time=100 slotId=-1 finishStatus=2 name=\"Cid\""},
        {"off track",
         Make(46, {{0, {2}}, {1, {3}}, {2, k1_5}, {10, {0x2A, 0x01, 0, 0}}, {14, Text("Dee")}}),
         "RaceEvent OffTrack time=1.5 slotId=298 name=\"Dee\""},
        {"spin, name with a control byte and a quote",
         Make(46, {{0, {2}}, {1, {4}}, {14, Text("E\n\"d\"")}}),
         "RaceEvent Spin time=0 slotId=0 name=\"E\\x0A\\\"d\\\"\""},
        {"ranking entry", RankingEntry(),
         "RankingEntry place=2 slotId=268 displayName=\"Ann Example\" finishStatus=-1 inPits=1 "
         "categoryGroup=\"GT3 Pro\" "
         "trackLength=4000 lapDistance=1234.5 team=\"Team Blue\" carNumber=\"1234\" "
         "className=\"GT3\" lastLap=91.5 "
         "bestLap=90.25 splitSector1=30.125 splitSector2=61.75 splitLapTime=91.5 topSpeed=85 "
         "lastLapTopSpeed=85 "
         "totalLaps=300 pitStops=3 timeBehindNext=1.5 posX=250.5 posY=-2.25 posZ=248 "
         "categoryImageColor=0x000000FF "
         "categoryTextColor=0xFFFFFFFF"},
        {"ranking header, track name filling its field",
         Make(69, {{0, {4}}, {1, {20, 0, 0, 0}}, {5, Text(std::string(64, 'T'))}}),
         "RankingHeader numVehicles=20 trackName=\"" + std::string(64, 'T') + "\""},
        {"ranking header, no car", Make(69, {{0, {4}}, {5, Text("Orvane Test Ring")}}),
         "RankingHeader numVehicles=0 trackName=\"Orvane Test Ring\""},
        {"ranking end", Make(5, {{0, {5}}, {1, {10, 0, 0, 0}}}), "RankingEnd session=10"},
        {"widget status",
         Make(17, {{0, {6}}, {1, {15}}, {2, {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}}}),
         "WidgetStatus count=15 DriverDetail=1 DriverTiming=0 WidgetScrollingBanner=1 "
         "WidgetWeatherInfo=0 "
         "WidgetSessionStatus=0 WidgetUIInfo=0 WidgetOvertake=0 WidgetCompare3Driver=0 "
         "WidgetTower=1 "
         "WidgetSpeedTrap=0 WidgetWeatherFull=0 WidgetCuttingLineGap=0 WidgetFastestLap=0 "
         "WidgetBackground=0 "
         "WidgetWinner=1"},
        {"session started", {7, 0}, "SessionEvent started"},
        {"session ended", {7, 1}, "SessionEvent ended"},
        {"session event, unknown value", {7, 9}, "SessionEvent unknown value 9"},

        {"empty", {}, "empty datagram"},
        {"unknown type", {9, 1, 2}, "unknown type 9, 3 bytes"},
        {"type zero", {0}, "unknown type 0, 1 byte"},
        {"short ranking entry", Make(12, {{0, {3}}}), "short RankingEntry, 12 bytes"},
        {"oversized ranking entry", Make(259, {{0, {3}}}), "oversized RankingEntry, 259 bytes"},
        {"short environment path", Make(801, {{0, {1}}}), "short EnvironmentPath, 801 bytes"},
        {"oversized ranking end", {5, 10, 0, 0, 0, 0}, "oversized RankingEnd, 6 bytes"},
        {"short widget status", {6, 15, 1}, "short WidgetStatus, 3 bytes"},
        {"short session event", {7}, "short SessionEvent, 1 byte"},
        {"race event without sub-type", {2}, "short RaceEvent, 1 byte"},
        {"race event, unknown sub-type", Make(46, {{0, {2}}, {1, {5}}}),
         "RaceEvent unknown sub-type 5, 46 bytes"},
        {"race event, sub-type zero", {2, 0}, "RaceEvent unknown sub-type 0, 2 bytes"},
        {"short overtake", Make(46, {{0, {2}}, {1, {1}}}), "short RaceEvent Overtake, 46 bytes"},
        {"oversized spin", Make(79, {{0, {2}}, {1, {4}}}), "oversized RaceEvent Spin, 79 bytes"},
        {"short finish status", Make(14, {{0, {2}}, {1, {2}}}),
         "short RaceEvent FinishStatus, 14 bytes"},
    };
    return cases;
}

// Each datagram sits in a buffer of exactly its size, so a read past the end shows
// under the address sanitizer.
TEST(ConsolePeerDescribe, EveryTypeAndEveryMisfit) {
    for (const DescribeCase& row : DescribeCases()) {
        SCOPED_TRACE(row.name);
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(ConsolePeer::Describe(row.datagram), row.expected);
    }
}

TEST(ConsolePeerDescribe, TextStopsAtItsFieldEvenWithoutTerminator) {
    // The filler is not zero, so nothing after the path would stop a reader that ran on; any
    // overrun shows up as b's in the result.
    Bytes path(1024, 'b');
    path[0] = 1;
    // Byte 0 is the type, so the 800 path characters are bytes 1 to 800, the upper bound included.
    for (size_t i = 1; i <= 800; ++i) {
        path[i] = 'a';
    }
    EXPECT_EQ(ConsolePeer::Describe(path),
              "EnvironmentPath path=\"" + std::string(800, 'a') + "\"");
    // A null pointer counts as empty even with a non-zero length.
    EXPECT_EQ(ConsolePeer::Describe(nullptr, 5), "empty datagram");
}

TEST(ConsolePeerDescribe, FieldReadersStayInsideTheDatagram) {
    const Bytes entry = RankingEntry();
    EXPECT_EQ(ConsolePeer::ReadUint(entry, 1, 1), 2u);
    // The byte is 0xFF. ReadInt extends the sign from the width asked for, so one byte gives -1,
    // not 255.
    EXPECT_EQ(ConsolePeer::ReadInt(entry, 38, 1), -1);
    EXPECT_EQ(ConsolePeer::ReadInt(entry, 212, 2), 300);
    // The last four bytes: 254 + 4 = 258 just fits.
    EXPECT_EQ(ConsolePeer::ReadUint(entry, 254, 4), 0xFFFFFFFFu);
    EXPECT_EQ(ConsolePeer::ReadDouble(entry, 80), 1234.5);
    EXPECT_EQ(ConsolePeer::ReadText(entry, 120, 4), "1234");

    // One byte too far, 255 + 4 = 259: the number reads as 0 as a whole, not as the part that is
    // there.
    EXPECT_EQ(ConsolePeer::ReadUint(entry, 255, 4), 0u);
    EXPECT_EQ(ConsolePeer::ReadInt(entry, 258, 1), 0);
    EXPECT_EQ(ConsolePeer::ReadDouble(entry, 251), 0.0);
    // Text is treated differently from numbers: a width reaching past the end still gives the
    // characters present, here one before the zero at 251.
    EXPECT_EQ(ConsolePeer::ReadText(entry, 250, 32), "\xFF");
    EXPECT_EQ(ConsolePeer::ReadText(entry, 400, 32), "");
    // These eight bytes lie inside the datagram and are not all zero, yet the result is 0: a width
    // of 8 is refused.
    EXPECT_EQ(ConsolePeer::ReadUint(entry, 0, 8), 0u);
}

TEST(ConsolePeerLink, SendsAndReceivesOnLoopback) {
    ConsolePeer console;
    ConsolePeer sender;
    // Port 0 lets the system pick a free port, so the test needs no fixed one; Port() then tells
    // which it was.
    ASSERT_TRUE(console.Open(0));
    ASSERT_TRUE(sender.Open(0));
    ASSERT_NE(console.Port(), 0);
    ASSERT_NE(console.Port(), sender.Port());

    const Bytes started = {7, 0};
    const Bytes entry = RankingEntry();
    ASSERT_TRUE(sender.SendTo(console.Port(), started.data(), started.size()));
    // Both datagrams are sent before the first Receive, so they wait in the console's socket and
    // must come out one per call, in order.
    ASSERT_TRUE(sender.SendTo(console.Port(), entry.data(), entry.size()));
    Bytes received;
    ASSERT_TRUE(console.Receive(received, 1000));
    EXPECT_EQ(received, started);
    // The same vector is used again: it must grow from 2 to 258 bytes here and shrink back for the
    // reply, with nothing left over.
    ASSERT_TRUE(console.Receive(received, 1000));
    EXPECT_EQ(received, entry);

    // Replies go back the other way.
    ASSERT_TRUE(console.SendTo(sender.Port(), started.data(), started.size()));
    ASSERT_TRUE(sender.Receive(received, 1000));
    EXPECT_EQ(received, started);
}

TEST(ConsolePeerLink, ReceiveWaitsOnlyItsTimeout) {
    ConsolePeer console;
    ASSERT_TRUE(console.Open(0));
    Bytes received = {1, 2, 3};
    // A steady clock, so an adjustment of the system time cannot distort the measured wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(console.Receive(received, 100));
    const auto waited = std::chrono::steady_clock::now() - start;
    // Ten milliseconds of slack for a wait that ends slightly early; the upper limit is wide
    // enough for a busy machine.
    EXPECT_GE(waited, std::chrono::milliseconds(90));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_FALSE(console.Receive(received, 0));
}

TEST(ConsolePeerLink, ClosedOrTakenPortFailsCleanly) {
    ConsolePeer first;
    ASSERT_TRUE(first.Open(0));
    ConsolePeer second;
    // The first peer still holds the port, so this Open must fail rather than share it, and must
    // leave the second peer closed with port 0.
    EXPECT_FALSE(second.Open(first.Port()));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Port(), 0);

    first.Close();
    Bytes received;
    // After Close both calls report failure through their result, and Port() no longer gives the
    // old number.
    EXPECT_FALSE(first.Receive(received, 10));
    const uint8_t byte = 7;
    EXPECT_FALSE(first.SendTo(1, &byte, 1));
    EXPECT_EQ(first.Port(), 0);
}

} // namespace
