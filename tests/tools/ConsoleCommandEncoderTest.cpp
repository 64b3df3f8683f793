// The console's commands as the simulation stand-in sends them: the bytes of each, laid
// out by hand here (command byte, then little-endian payload), and what is refused.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ConsoleCommandEncoder.h"
#include "TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Puts the pieces end to end in the order given. A literal piece such as {1} is one byte of value
// 1, not a vector of size 1, so a command byte can stand in front of the named numbers.
Bytes Join(std::initializer_list<Bytes> pieces) {
    Bytes joined;
    for (const Bytes& piece : pieces) {
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    return joined;
}

// Numbers as their little-endian bytes.
const Bytes kInt7 = {7, 0, 0, 0};
const Bytes kIntMinus1 = {0xFF, 0xFF, 0xFF, 0xFF};
const Bytes kInt1 = {1, 0, 0, 0};
const Bytes kInt3 = {3, 0, 0, 0};
// Four different bytes, so a wrong byte order shows, which it would not with -1.
const Bytes kInt0x01020304 = {4, 3, 2, 1};
const Bytes kIntLowest = {0, 0, 0, 0x80};
// 35.0 is 1.09375 x 2^5: the exponent field is 1023 + 5 = 0x404 and the fraction starts with 0x18,
// giving 0x4041800000000000, stored here lowest byte first.
const Bytes kDouble35 = {0, 0, 0, 0, 0, 0x80, 0x41, 0x40};
const Bytes kDouble0 = {0, 0, 0, 0, 0, 0, 0, 0};
const Bytes kDouble8 = {0, 0, 0, 0, 0, 0, 0x20, 0x40};
const Bytes kDouble12_5 = {0, 0, 0, 0, 0, 0, 0x29, 0x40};
// The sign bit turns the top byte from 0x40 into 0xC0.
const Bytes kDoubleMinus2_25 = {0, 0, 0, 0, 0, 0, 0x02, 0xC0};

// One accepted command and its exact datagram. The name also becomes part of the test's name, so
// it must be unique in the list and free of spaces and punctuation.
struct EncodeCase {
    const char* name;
    std::vector<std::string> words;
    Bytes expected;
};

// Test names, not bytes, in the listings.
void PrintTo(const EncodeCase& c, std::ostream* out) {
    *out << c.name;
}

class ConsoleCommandBytes : public testing::TestWithParam<EncodeCase> {};

TEST_P(ConsoleCommandBytes, AreLaidOutAsTheListenerReadsThem) {
    Bytes datagram = {0xAA}; // replaced, not appended to
    std::string error;
    // The folder is empty because none of these commands names a file. ASSERT stops before the
    // comparison, which would mean nothing after a refused command.
    ASSERT_TRUE(ConsoleCommandEncoder::Encode(GetParam().words, "", datagram, error)) << error;
    EXPECT_EQ(datagram, GetParam().expected);
}

// The cases fix the payload widths: start-replay takes 1 + 4 + 4 + 8 = 17 bytes, view 1 + 4 + 4 =
// 9, and display-option a command byte and two single bytes. Edge values are among them: the
// lowest 32-bit slot, hexadecimal words, and -128 sent as 0x80.
INSTANTIATE_TEST_SUITE_P(
    Commands, ConsoleCommandBytes,
    testing::Values(
        EncodeCase{"EnvironmentPath", {"environment-path"}, {0}},
        EncodeCase{"StartReplay",
                   {"start-replay", "7", "-1", "35.0"},
                   Join({{1}, kInt7, kIntMinus1, kDouble35})},
        EncodeCase{"StopReplay", {"stop-replay"}, {2}},
        EncodeCase{"View", {"view", "7", "-1"}, Join({{3}, kInt7, kIntMinus1})},
        EncodeCase{"ViewLowestSlotHexCamera",
                   {"view", "-2147483648", "0x3"},
                   Join({{3}, kIntLowest, kInt3})},
        EncodeCase{"DisplayOption", {"display-option", "4", "1"}, {4, 4, 1}},
        EncodeCase{"DisplayOptionNegativeValue", {"display-option", "255", "-128"}, {4, 255, 0x80}},
        EncodeCase{"WidgetVisible", {"widget-visible", "8", "0"}, {5, 8, 0}},
        EncodeCase{"CameraModeFollowTheLeader",
                   {"camera-mode", "1", "-1", "0"},
                   Join({{6}, kInt1, kIntMinus1, kDouble0})},
        EncodeCase{"CameraModeCycleLeaders",
                   {"camera-mode", "3", "-1", "8"},
                   Join({{6}, kInt3, kIntMinus1, kDouble8})},
        EncodeCase{"CameraModeFractionalAndNegative",
                   {"camera-mode", "0x01020304", "3", "-2.25"},
                   Join({{6}, kInt0x01020304, kInt3, kDoubleMinus2_25})},
        EncodeCase{"StartReplayFraction",
                   {"start-replay", "1", "3", "12.5"},
                   Join({{1}, kInt1, kInt3, kDouble12_5})},
        EncodeCase{"WidgetStatus", {"widget-status"}, {7}},
        EncodeCase{"Store", {"store", "1", "2", "3", "0xFF"}, {8, 1, 2, 3, 255}}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return info.param.name; });

TEST(ConsoleCommandEncoder, RadarSendsTheFileBytesAfterTheirCount) {
    TempFolder folder;
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // zero byte and lose the last two bytes.
    const std::string picture("\x89PNG\r\n\0\xFF", 8);
    folder.Write("radar.png", picture);
    Bytes datagram;
    std::string error;
    ASSERT_TRUE(
        ConsoleCommandEncoder::Encode({"radar", "radar.png"}, folder.Path(), datagram, error))
        << error;
    EXPECT_EQ(datagram, Join({{0xFF, 8, 0, 0, 0}, Bytes(picture.begin(), picture.end())}));

    // An absolute path does not go through the folder.
    ASSERT_TRUE(ConsoleCommandEncoder::Encode({"radar", folder.File("radar.png")}, "/nowhere",
                                              datagram, error))
        << error;
    // One command byte and four count bytes come before the picture: 5 + 8 = 13.
    EXPECT_EQ(datagram.size(), 5u + picture.size());

    // An empty file is accepted and sent with a count of 0. The vector held 13 bytes before, so
    // the comparison also shows that it was replaced.
    folder.Write("empty.png", "");
    ASSERT_TRUE(
        ConsoleCommandEncoder::Encode({"radar", "empty.png"}, folder.Path(), datagram, error))
        << error;
    EXPECT_EQ(datagram, (Bytes{0xFF, 0, 0, 0, 0}));
}

TEST(ConsoleCommandEncoder, RadarPictureLargerThanADatagramIsRefused) {
    TempFolder folder;
    folder.Write("fits.png", std::string(ConsoleCommandEncoder::kLargestRadarPicture, 'x'));
    folder.Write("big.png", std::string(ConsoleCommandEncoder::kLargestRadarPicture + 1, 'x'));
    Bytes datagram;
    std::string error;
    ASSERT_TRUE(
        ConsoleCommandEncoder::Encode({"radar", "fits.png"}, folder.Path(), datagram, error))
        << error;
    // The largest UDP payload over IPv4: 65535 less 20 bytes of IP header and 8 of UDP header.
    // Command and count take five of these bytes, which leaves 65502 for the picture.
    EXPECT_EQ(datagram.size(), 65507u);
    EXPECT_FALSE(
        ConsoleCommandEncoder::Encode({"radar", "big.png"}, folder.Path(), datagram, error));
    EXPECT_NE(error.find("more than one datagram holds"), std::string::npos) << error;
}

struct RefusedCase {
    std::vector<std::string> words;
    std::string expectedError;
};

TEST(ConsoleCommandEncoder, RefusesWordsThatMakeNoCommand) {
    // Several numbers sit just outside their range: 2147483648 is one above the highest 32-bit
    // integer, 128 one above a signed byte, 256 and 0x100 one above an unsigned byte. "View" shows
    // that command words are case-sensitive, and "inf" and "1e999" that a number must be finite.
    const RefusedCase cases[] = {
        {{}, "no command"},
        {{"rewind"}, "unknown command \"rewind\""},
        {{"View", "1", "2"}, "unknown command \"View\""},
        {{"stop-replay", "now"}, "usage: stop-replay"},
        {{"view", "7"}, "usage: view SLOT CAMERA"},
        {{"camera-mode", "1", "-1", "0", "0"}, "usage: camera-mode MODE CAMERA INTERVAL"},
        {{"view", "2147483648", "0"}, "view: \"2147483648\" is not a 32-bit integer"},
        {{"view", "7.5", "0"}, "view: \"7.5\" is not a 32-bit integer"},
        {{"display-option", "-1", "0"}, "display-option: \"-1\" is not a number from 0 to 255"},
        {{"display-option", "4", "128"}, "display-option: \"128\" is not a number from -128"},
        {{"widget-visible", "256", "1"}, "widget-visible: \"256\" is not a number from 0 to 255"},
        {{"store", "1", "2", "3", "0x100"}, "store: \"0x100\" is not a number from 0 to 255"},
        {{"camera-mode", "3", "-1", "eight"}, "camera-mode: \"eight\" is not a number"},
        {{"camera-mode", "3", "-1", "inf"}, "camera-mode: \"inf\" is not a number"},
        {{"start-replay", "7", "-1", "1e999"}, "start-replay: \"1e999\" is not a number"},
        {{"radar"}, "usage: radar FILE"},
        {{"radar", "missing.png"}, "cannot read"},
    };
    // Nothing is written here, so missing.png cannot exist in it.
    TempFolder folder;
    for (const RefusedCase& refused : cases) {
        Bytes datagram = {0xAA};
        std::string error;
        EXPECT_FALSE(ConsoleCommandEncoder::Encode(refused.words, folder.Path(), datagram, error))
            << refused.expectedError;
        // Only the start is compared, so a case can leave out the tail of a message, such as the
        // upper limit after "from -128".
        EXPECT_EQ(error.substr(0, refused.expectedError.size()), refused.expectedError);
        EXPECT_EQ(datagram, Bytes{0xAA}) << "a refused command leaves the datagram alone";
    }
}

} // namespace
