// Decoding the console's command datagrams: sizes, byte order, the radar picture's length
// and byte 0 values that name no command.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "CommandDatagram.h"
#include "console/ConsoleCommand.h"

using orvane::ConsoleCommand;
using orvane::ConsoleCommandType;
using orvane::DecodeConsoleCommand;

namespace {

using Bytes = std::vector<uint8_t>;

// Every field, so a failing row shows what differs.
std::string Fields(const ConsoleCommand& c) {
    std::ostringstream out;
    // int{...} makes the small integer fields print as numbers, since a stream writes an int8_t or
    // uint8_t as a character. The picture counts only by its length here, and doubles print with
    // six significant digits, enough for values such as 1.5 and -12.25.
    out << "type=" << static_cast<int>(c.type) << " slot=" << c.slotId << " camera=" << c.cameraType
        << " seconds=" << c.replaySeconds << " option=" << int{c.option}
        << " value=" << int{c.value} << " widget=" << int{c.widgetNumber}
        << " visible=" << int{c.visible} << " mode=" << c.cameraMode
        << " forced=" << c.forcedCameraType << " interval=" << c.cycleInterval
        << " raw=" << int{c.rawType} << " radar=" << c.radarImage.size();
    return out.str();
}

// Fields not set afterwards keep their defaults, so an expected command also states that decoding
// leaves the fields foreign to its type at their defaults.
ConsoleCommand Of(ConsoleCommandType type) {
    ConsoleCommand c;
    c.type = type;
    return c;
}

bool Decode(const Bytes& bytes, ConsoleCommand& out) {
    return DecodeConsoleCommand(bytes.data(), bytes.size(), out);
}

struct FixedRow {
    const char* name;
    // The test cuts one byte off this and adds ten to it, so a row with a spare byte of its own
    // would still decode when shortened.
    Bytes datagram; // exactly the command's size
    ConsoleCommand expected;
};

std::vector<FixedRow> FixedRows() {
    std::vector<FixedRow> rows;
    rows.push_back({"GetEnvironmentPath", command::GetEnvironmentPath(),
                    Of(ConsoleCommandType::GetEnvironmentPath)});

    // Written out by hand: slot 0x01020304, camera -2, 1.5 s (0x3FF8000000000000).
    ConsoleCommand replay = Of(ConsoleCommandType::StartReplay);
    // The four slot bytes all differ, so a swapped order cannot give the same number. In the
    // datagram below, byte 0 is the command, then come 4 bytes of slot, 4 of camera and 8 of
    // seconds, 17 in all.
    replay.slotId = 0x01020304;
    replay.cameraType = -2;
    replay.replaySeconds = 1.5;
    rows.push_back({"StartReplay",
                    {0x01, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0xF8, 0x3F},
                    replay});

    rows.push_back({"StopReplay", command::StopReplay(), Of(ConsoleCommandType::StopReplay)});

    ConsoleCommand view = Of(ConsoleCommandType::ViewVehicle);
    view.slotId = 17;
    view.cameraType = 4;
    rows.push_back({"ViewVehicle", command::ViewVehicle(17, 4), view});

    ConsoleCommand option = Of(ConsoleCommandType::DisplayOption);
    option.option = 4;
    // -128 travels as 0x80; read as an unsigned byte it would come out as 128 and the row would
    // differ.
    option.value = -128;
    rows.push_back({"DisplayOption", command::DisplayOption(4, -128), option});

    ConsoleCommand visible = Of(ConsoleCommandType::SetWidgetVisible);
    // 200 and 255 need an unsigned byte: read as signed they would become -56 and -1.
    visible.widgetNumber = 200;
    visible.visible = 255;
    rows.push_back({"SetWidgetVisible", command::SetWidgetVisible(200, 255), visible});

    ConsoleCommand mode = Of(ConsoleCommandType::SetCameraMode);
    mode.cameraMode = 3;
    mode.forcedCameraType = std::numeric_limits<int32_t>::min();
    mode.cycleInterval = -12.25;
    rows.push_back({"SetCameraMode",
                    command::SetCameraMode(3, std::numeric_limits<int32_t>::min(), -12.25), mode});

    rows.push_back(
        {"GetWidgetStatus", command::GetWidgetStatus(), Of(ConsoleCommandType::GetWidgetStatus)});
    // The expected command has only its type set: the number sent along shows up in none of the
    // compared fields.
    rows.push_back(
        {"StoreValue", command::StoreValue(0x7F00FF01), Of(ConsoleCommandType::StoreValue)});
    return rows;
}

} // namespace

TEST(ConsoleCommandDecode, FixedCommandsNeedTheirSizeAndIgnoreWhatFollows) {
    for (const FixedRow& row : FixedRows()) {
        SCOPED_TRACE(row.name);
        ConsoleCommand out;
        ASSERT_TRUE(Decode(row.datagram, out));
        EXPECT_EQ(Fields(out), Fields(row.expected));

        // A byte short: ignored (a command without payload has nothing left at all).
        const Bytes shorter(row.datagram.begin(), row.datagram.end() - 1);
        EXPECT_FALSE(Decode(shorter, out)) << shorter.size() << " bytes";

        // Ten stray bytes after the command change nothing.
        Bytes longer = row.datagram;
        // The filler is not zero, so bytes read past the command's end would show up in the
        // fields.
        longer.insert(longer.end(), 10, 0xA7);
        ConsoleCommand fromLonger;
        ASSERT_TRUE(Decode(longer, fromLonger));
        EXPECT_EQ(Fields(fromLonger), Fields(row.expected));
    }
}

TEST(ConsoleCommandDecode, NumbersAreLittleEndian) {
    ConsoleCommand out;
    ASSERT_TRUE(Decode(command::ViewVehicle(0x01020304, 0x7FFFFFFF), out));
    EXPECT_EQ(out.slotId, 0x01020304);
    EXPECT_EQ(out.cameraType, 0x7FFFFFFF);

    // The bytes of a double as the console sends it: 01 02 ... 08 is 0x0807060504030201.
    Bytes bytes = CommandDatagram(6).I32(1).I32(2);
    // Byte 0 is 6 and the two integers fill the 8 bytes after it, so these eight land in
    // cycleInterval, the last field of the camera mode command.
    for (uint8_t b = 1; b <= 8; ++b) {
        bytes.push_back(b);
    }
    ASSERT_TRUE(Decode(bytes, out));
    uint64_t bits = 0;
    std::memcpy(&bits, &out.cycleInterval, sizeof bits);
    EXPECT_EQ(bits, 0x0807060504030201u);

    // Not-a-number and infinities come through as sent; the plugin decides what they mean.
    ASSERT_TRUE(Decode(command::StartReplay(1, 2, std::numeric_limits<double>::quiet_NaN()), out));
    EXPECT_TRUE(std::isnan(out.replaySeconds));
}

TEST(ConsoleCommandDecode, RadarPictureLengthMustFitTheDatagram) {
    constexpr std::size_t kPayload = 8; // a datagram of 13 bytes
    struct Row {
        const char* name;
        Bytes datagram;
        bool decoded;
        std::size_t pictureBytes;
    };
    // The first argument is the length written into the head, the second the number of picture
    // bytes really attached. With 8 attached, 9 is refused and 3 accepted. The two limits of
    // int32_t catch a check that adds the 5 head bytes in 32 bits or forgets the sign.
    const Row rows[] = {
        {"length -1", command::RadarImage(-1, kPayload), false, 0},
        {"length one past the datagram", command::RadarImage(kPayload + 1, kPayload), false, 0},
        {"length of the whole rest", command::RadarImage(kPayload, kPayload), true, kPayload},
        {"length 0 clears", command::RadarImage(0, kPayload), true, 0},
        {"shorter length, rest ignored", command::RadarImage(3, kPayload), true, 3},
        {"largest length", command::RadarImage(std::numeric_limits<int32_t>::max(), kPayload),
         false, 0},
        {"smallest length", command::RadarImage(std::numeric_limits<int32_t>::min(), kPayload),
         false, 0},
        {"head cut short", Bytes{0xFF, 0x00, 0x00, 0x00}, false, 0},
        {"head only, length 0", command::RadarImage(0, 0), true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConsoleCommand out;
        ASSERT_EQ(Decode(row.datagram, out), row.decoded);
        if (row.decoded) {
            EXPECT_EQ(out.type, ConsoleCommandType::RadarImage);
            // The picture starts at offset 5, after byte 0 and the four length bytes. For length 3
            // it is offsets 5 to 7, and the other five bytes must not be copied.
            EXPECT_EQ(out.radarImage,
                      Bytes(row.datagram.begin() + 5, row.datagram.begin() + 5 + row.pictureBytes));
        }
    }
}

TEST(ConsoleCommandDecode, OtherFirstBytesAreUnknownWithTheirSignedValue) {
    // Bytes from 0x80 up turn negative by subtracting 256: 0xFE is 254 - 256 = -2.
    const struct {
        uint8_t byte;
        int8_t value;
    } rows[] = {{9, 9}, {0x80, -128}, {0x7F, 127}, {0xFE, -2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.byte});
        // One byte is enough: an unknown command has no size to fall short of.
        ConsoleCommand out;
        ASSERT_TRUE(Decode(Bytes{row.byte}, out));
        EXPECT_EQ(out.type, ConsoleCommandType::Unknown);
        EXPECT_EQ(out.rawType, row.value);
    }
}

TEST(ConsoleCommandDecode, EmptyDatagramIsIgnored) {
    ConsoleCommand out;
    // With no bytes the pointer may be null, so the size has to be tested before byte 0 is read.
    EXPECT_FALSE(DecodeConsoleCommand(nullptr, 0, out));
    const uint8_t byte = 3;
    EXPECT_FALSE(DecodeConsoleCommand(&byte, 0, out)) << "only bytes of the datagram count";
}

TEST(ConsoleCommandDecode, AReusedCommandKeepsNothingOfThePreviousOne) {
    ConsoleCommand out;
    // The first command leaves four picture bytes in out. The second has no picture, so they must
    // go, or a handler given the reused command would still see the old picture.
    ASSERT_TRUE(Decode(command::RadarImage(4, 4), out));
    ASSERT_TRUE(Decode(command::SetWidgetVisible(1, 1), out));
    EXPECT_TRUE(out.radarImage.empty());
    EXPECT_EQ(out.slotId, 0);
}
