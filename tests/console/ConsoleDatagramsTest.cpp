// Every datagram against bytes written out by hand from the console's layouts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ConsolePeer.h"
#include "console/ConsoleDatagrams.h"
#include "core/model/DriverInfo.h"

using namespace orvane;

namespace {

using Bytes = std::vector<uint8_t>;

// Hex pairs, blanks ignored; "zN" stands for N zero bytes.
Bytes Hex(const std::string& text) {
    Bytes bytes;
    // i advances inside the branches: by one for a blank, past the whole token for z, by two for a
    // hex pair. "07 z3" gives 07 00 00 00.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == 'z') {
            // The count runs up to the next blank or the end of the text, so "z223" yields "223"
            // and then 223 zero bytes. The blank itself is left for the next round.
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != ' ') {
                ++end;
            }
            bytes.insert(bytes.end(), std::stoul(text.substr(i + 1, end - i - 1)), 0);
            i = end;
        } else {
            bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
            i += 2;
        }
    }
    return bytes;
}

// A text as its bytes followed by zeros to the width.
std::string Text(const std::string& text, std::size_t width) {
    std::string hex;
    // Room for two digits, the blank and the terminator. The loop variable is unsigned so that a
    // byte above 0x7F is not widened to a negative int, which %02X would print with eight digits.
    char pair[4];
    for (unsigned char c : text) {
        std::snprintf(pair, sizeof pair, "%02X ", c);
        hex += pair;
    }
    // At exactly the width nothing is added, and a longer text is not cut, so callers must keep to
    // the width. "Ana" at 32 gives "41 6E 61 z29 ", whose last blank lets the next piece be
    // appended.
    if (text.size() < width) {
        hex += "z" + std::to_string(width - text.size()) + " ";
    }
    return hex;
}

} // namespace

TEST(ConsoleDatagrams, SessionAndRaceEvents) {
    struct Row {
        const char* name;
        Bytes encoded;
        Bytes expected;
    };
    // 1234.5 s is 0x40934A0000000000; slot id 7.
    const std::string time = "00 00 00 00 00 4A 93 40 ";
    // As wide as the name field: all 32 bytes are text and none is left for a terminator.
    const std::string thirtyTwo(32, 'N');
    // A race event starts with 02 and its kind, then 8 bytes of time and 4 of slot id. Overtake
    // and finish status add one more byte before the names, car events do not. Slot 258 is 0x0102
    // and goes out as 02 01 00 00; -2 goes out as FE FF FF FF.
    const Row rows[] = {
        {"session started", ConsolePeer::Encoded([](uint8_t* b, std::size_t n) {
             return EncodeSessionEvent(b, n, SessionEventValue::Started);
         }),
         Hex("07 00")},
        {"session ended", ConsolePeer::Encoded([](uint8_t* b, std::size_t n) {
             return EncodeSessionEvent(b, n, SessionEventValue::Ended);
         }),
         Hex("07 01")},
        {"overtake", ConsolePeer::Encoded([](uint8_t* b, std::size_t n) {
             return EncodeOvertakeEvent(b, n, 1234.5, 7, 3, "Lena Marsh", "Tom Reyes");
         }),
         Hex("02 01 " + time + "07 00 00 00 03 " + Text("Lena Marsh", 32) + Text("Tom Reyes", 32))},
        {"finish status, name filling its field",
         ConsolePeer::Encoded([&](uint8_t* b, std::size_t n) {
             return EncodeFinishStatusEvent(b, n, 1234.5, 7, 1, thirtyTwo.c_str());
         }),
         Hex("02 02 " + time + "07 00 00 00 01 " + Text(thirtyTwo, 32))},
        {"disqualified, negative slot", ConsolePeer::Encoded([](uint8_t* b, std::size_t n) {
             return EncodeFinishStatusEvent(b, n, 1234.5, -2, 3, "");
         }),
         Hex("02 02 " + time + "FE FF FF FF 03 z32")},
        {"off track", ConsolePeer::Encoded([](uint8_t* b, std::size_t n) {
             return EncodeCarEvent(b, n, RaceEventType::OffTrack, 1234.5, 7, "Ana");
         }),
         Hex("02 03 " + time + "07 00 00 00 " + Text("Ana", 32))},
        {"spin", ConsolePeer::Encoded([](uint8_t* b, std::size_t n) {
             return EncodeCarEvent(b, n, RaceEventType::Spin, 1234.5, 258, "Ana");
         }),
         Hex("02 04 " + time + "02 01 00 00 " + Text("Ana", 32))},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.encoded, row.expected) << row.name;
    }
    // Ties the constant to the layout above: 2 + 8 + 4 + 1 + 2 * 32 = 79 bytes.
    EXPECT_EQ(ConsolePeer::Encoded([](uint8_t* b, std::size_t n) {
                  return EncodeOvertakeEvent(b, n, 0, 0, 0, "", "");
              }).size(),
              kOvertakeEventSize);
}

TEST(ConsoleDatagrams, RankingBurst) {
    char trackName[64];
    std::memset(trackName, 'T', sizeof trackName); // the host's field, without terminator
    // The expected text is exactly 64 letters, so the encoder must stop at the field's width
    // instead of looking for a terminator past the array.
    EXPECT_EQ(ConsolePeer::Encoded([&](uint8_t* b, std::size_t n) {
                  return EncodeRankingHeader(b, n, 20, trackName);
              }),
              Hex("04 14 00 00 00 " + Text(std::string(64, 'T'), 64)));
    EXPECT_EQ(ConsolePeer::Encoded(
                  [](uint8_t* b, std::size_t n) { return EncodeRankingHeader(b, n, 0, "Ring"); }),
              Hex("04 00 00 00 00 " + Text("Ring", 64)));
    EXPECT_EQ(
        ConsolePeer::Encoded([](uint8_t* b, std::size_t n) { return EncodeRankingEnd(b, n, 10); }),
        Hex("05 0A 00 00 00"));

    // The numbers are exact in binary, mostly powers of two, and the doubles differ from field to
    // field, so their bytes are easy to write out and two swapped fields show.
    DriverInfo entry;
    entry.place = 2;
    entry.slotId = 17;
    std::strcpy(entry.displayName, "Lena Marsh");
    entry.finishStatus = 2;
    entry.inPits = true;
    std::strcpy(entry.categoryGroup, "GT3");
    entry.lapDistance = 0.5;
    std::strcpy(entry.team, "Orvane Racing");
    std::strcpy(entry.carNumber, "1234");
    std::strcpy(entry.className, "GT3 Pro");
    entry.lastLap = 1.0;
    entry.bestLap = 2.0;
    entry.splitSector1 = -1.0;
    entry.splitSector2 = 4.0;
    entry.splitLapTime = 8.0;
    entry.topSpeed = 16.0;
    entry.lastLapTopSpeed = 0.25;
    // The laps go out in two bytes and the pit stops in four: -3 becomes FD FF, and 300, which is
    // 0x012C, becomes 2C 01 00 00.
    entry.totalLaps = -3;
    entry.pitStops = 300;
    entry.timeBehindNext = 1.5;
    entry.posX = -2.0;
    entry.posY = 0.0;
    entry.posZ = 3.0;
    const Bytes expected =
        Hex("03 02 11 00 00 00 " + Text("Lena Marsh", 32) + "02 01 " + Text("GT3", 32) +
            "00 00 00 00 00 40 AF 40 "   // track length 4000
            "00 00 00 00 00 00 E0 3F " + // lap distance 0.5
            Text("Orvane Racing", 32) +
            "31 32 33 34 " + Text("GT3 Pro", 32) +
            "00 00 00 00 00 00 F0 3F " // last lap 1
            "00 00 00 00 00 00 00 40 " // best lap 2
            "00 00 00 00 00 00 F0 BF " // split sector 1: -1
            "00 00 00 00 00 00 10 40 " // split sector 2: 4
            "00 00 00 00 00 00 20 40 " // split lap 8
            "00 00 00 00 00 00 30 40 " // top speed 16
            "00 00 00 00 00 00 D0 3F " // last lap top speed 0.25
            "FD FF "                   // laps -3
            "2C 01 00 00 "             // pit stops 300
            "00 00 00 00 00 00 F8 3F " // behind next 1.5
            "00 00 00 00 00 00 00 C0 " // x -2
            "00 00 00 00 00 00 00 00 " // y 0
            "00 00 00 00 00 00 08 40 " // z 3
            "33 22 11 80 "             // image colour 0x80112233
            "FF FF FF FF");            // text colour: none
    EXPECT_EQ(ConsolePeer::Encoded([&](uint8_t* b, std::size_t n) {
                  return EncodeRankingEntry(b, n, entry, 4000.0, 0x80112233u, kNoTextColor);
              }),
              expected);
    ASSERT_EQ(expected.size(), kRankingEntryMessageSize);

    // A category without an image colour sends the bytes FF 00 00 00.
    const Bytes none = ConsolePeer::Encoded([&](uint8_t* b, std::size_t n) {
        return EncodeRankingEntry(b, n, entry, 4000.0, kNoImageColor, kNoTextColor);
    });
    // The image colour begins at offset 250, since the two colours are the last 8 of 258 bytes.
    EXPECT_EQ(Bytes(none.begin() + 250, none.end()), Hex("FF 00 00 00 FF FF FF FF"));
}

TEST(ConsoleDatagrams, EnvironmentPathAndWidgetStatus) {
    // A path is always 1024 bytes, nothing of a longer earlier text after its end.
    uint8_t buffer[kEnvironmentPathMessageSize];
    // Filled beforehand so that a byte the encoder leaves unwritten shows up as X where a zero is
    // expected.
    std::memset(buffer, 'X', sizeof buffer);
    ASSERT_EQ(EncodeEnvironmentPath(buffer, sizeof buffer, "C:\\Sim\\x.JSON"),
              kEnvironmentPathMessageSize);
    EXPECT_EQ(Bytes(buffer, buffer + sizeof buffer),
              Hex("01 " + Text("C:\\Sim\\x.JSON", 800) + "z223"));
    const std::string longest(800, 'p'); // fills the field: no terminator inside it
    // The buffer still holds the previous message. Offset 0 is the type, so the 800 characters
    // take offsets 1 to 800 and the zeros begin at 801.
    EncodeEnvironmentPath(buffer, sizeof buffer, longest.c_str());
    EXPECT_EQ(buffer[800], 'p');
    EXPECT_EQ(buffer[801], 0);
    EXPECT_EQ(EncodeEnvironmentPath(buffer, 1000, "x"), 0u)
        << "1024 bytes never fit a 1000-byte buffer";

    // The first, a middle and the last of the 15 flags are set. After 06 and the count 0F they are
    // found at offsets 2, 10 and 16.
    bool shown[kRemoteWidgetCount] = {};
    shown[0] = true;
    shown[8] = true;
    shown[14] = true;
    EXPECT_EQ(ConsolePeer::Encoded(
                  [&](uint8_t* b, std::size_t n) { return EncodeWidgetStatus(b, n, shown); }),
              Hex("06 0F 01 00 00 00 00 00 00 00 01 00 00 00 00 00 01"));
}

TEST(ConsoleDatagrams, ABufferTooSmallGetsNothing) {
    struct Row {
        const char* name;
        std::size_t capacity;
        std::size_t (*encode)(uint8_t*, std::size_t);
    };
    // Each capacity is one byte short of its message, so a size check that is off by one shows.
    const Row rows[] = {
        {"ranking entry", kRankingEntryMessageSize - 1,
         [](uint8_t* b, std::size_t n) {
             return EncodeRankingEntry(b, n, DriverInfo(), 0.0, 0, 0);
         }},
        {"overtake", kOvertakeEventSize - 1,
         [](uint8_t* b, std::size_t n) { return EncodeOvertakeEvent(b, n, 0, 0, 0, "", ""); }},
        {"ranking header", kRankingHeaderMessageSize - 1,
         [](uint8_t* b, std::size_t n) { return EncodeRankingHeader(b, n, 0, ""); }},
        {"session event", 1,
         [](uint8_t* b, std::size_t n) {
             return EncodeSessionEvent(b, n, SessionEventValue::Ended);
         }},
    };
    for (const Row& row : rows) {
        // The encoder is told only the capacity; the 16 bytes beyond it catch an overrun without
        // touching other memory. Bytes inside the capacity are not checked.
        std::vector<uint8_t> buffer(row.capacity + 16, 0xEE);
        EXPECT_EQ(row.encode(buffer.data(), row.capacity), 0u) << row.name;
        for (std::size_t i = row.capacity; i < buffer.size(); ++i) {
            ASSERT_EQ(buffer[i], 0xEE) << row.name << ": written past the buffer at " << i;
        }
    }
    // A null buffer gives 0 even with a capacity that would do for the 2 bytes.
    EXPECT_EQ(EncodeSessionEvent(nullptr, 100, SessionEventValue::Ended), 0u);
}
