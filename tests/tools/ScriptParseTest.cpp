// orvane-sim's key and console scripts: what good lines give, in time order, and that a
// bad line stops the run with its own line number.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ConsoleScript.h"
#include "KeyScript.h"
#include "TempFolder.h"

namespace {

// One row of the good-script table. The suite's last argument makes name the test's name, so it
// must be unique in the table and hold only letters, digits and underscores. expected is compared
// by position, so its events stand in time order, even where the script's lines do not.
struct KeyCase {
    const char* name;
    std::string script;
    std::vector<KeyScript::Event> expected;
};

// Test names, not bytes, in the listings.
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyScriptGood : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyScriptGood, GivesTheEventsInTimeOrder) {
    std::vector<KeyScript::Event> events;
    std::string error;
    ASSERT_TRUE(KeyScript::Parse(GetParam().script, events, error)) << error;
    // This has to stop the test on a mismatch, because the loop below uses the index of an event
    // to read expected and would run past its end if Parse gave too many.
    ASSERT_EQ(events.size(), GetParam().expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const KeyScript::Event& want = GetParam().expected[i];
        // The up time of a press is a sum, such as 3 + 0.1, which may differ from the literal 3.1
        // in the last bits. This comparison allows for that rounding, where plain equality would
        // not.
        EXPECT_DOUBLE_EQ(events[i].seconds, want.seconds) << "event " << i;
        EXPECT_EQ(events[i].virtualKey, want.virtualKey) << "event " << i;
        EXPECT_EQ(events[i].down, want.down) << "event " << i;
    }
}

// In PressInterleaves the first key goes up at 1 + 2 = 3, and the second, with the default hold,
// at 2 + 0.1 = 2.1, so the second press lies wholly inside the first. Two downs at time 1 must
// keep their script order, which needs a stable sort. A key is hexadecimal only after 0x, so 010
// is ten and not eight. 254 is the highest key accepted, as the bad table refuses 0xFF. A last
// line needs no newline, and an empty script succeeds with no events.
INSTANTIATE_TEST_SUITE_P(
    Lines, KeyScriptGood,
    testing::Values(
        KeyCase{"DownAndUp",
                "12.5 down 0x31\n12.6 up 0x31\n",
                {{12.5, 0x31, true}, {12.6, 0x31, false}}},
        KeyCase{"PressWithHold", "3 press 0x41 0.25", {{3.0, 0x41, true}, {3.25, 0x41, false}}},
        KeyCase{"PressHoldsATenthByDefault", "3 press 65", {{3.0, 65, true}, {3.1, 65, false}}},
        // The up of a long press comes after a later key's down.
        KeyCase{"PressInterleaves",
                "1 press 0x11 2\n2 press 0x43\n",
                {{1.0, 0x11, true}, {2.0, 0x43, true}, {2.1, 0x43, false}, {3.0, 0x11, false}}},
        KeyCase{"LinesOutOfOrderAreSortedSameTimesKeepTheirOrder",
                "5 down 0x32\n1 down 0x11\n1 down 0x31\n",
                {{1.0, 0x11, true}, {1.0, 0x31, true}, {5.0, 0x32, true}}},
        KeyCase{"CommentsBlankLinesCarriageReturnsAndTabs",
                "# keys for the demo\r\n\r\n   \t\n\t0\tdown\t254\r\n  # indented comment\n",
                {{0.0, 254, true}}},
        KeyCase{"DecimalLeadingZeroIsNotOctal", "1 down 010", {{1.0, 10, true}}},
        KeyCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// A script that must fail, used by both the key table and the console test's loop. Since
// expectedError is only a prefix, a row can pin the line number and the quoted word without fixing
// the rest of the wording.
struct BadCase {
    const char* name;
    std::string script;
    std::string expectedError; // the start of the message
};

// Test names, not bytes, in the listings.
void PrintTo(const BadCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyScriptBad : public testing::TestWithParam<BadCase> {};

TEST_P(KeyScriptBad, NamesTheLine) {
    // The list starts with one event so that a parser that clears it, or adds the good lines
    // before it meets the bad one, is caught by the size check.
    std::vector<KeyScript::Event> events = {{9.0, 1, true}};
    std::string error;
    EXPECT_FALSE(KeyScript::Parse(GetParam().script, events, error));
    // substr stops at the end of a shorter message, so an empty or cut-off error fails the
    // comparison instead of throwing.
    EXPECT_EQ(error.substr(0, GetParam().expectedError.size()), GetParam().expectedError) << error;
    EXPECT_EQ(events.size(), 1u) << "a bad script leaves the events alone";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, KeyScriptBad,
    testing::Values(BadCase{"NoTime", "# fine\ndown 0x31\n",
                            "line 2: \"down\" is not a session time"},
                    BadCase{"NegativeTime", "1 down 1\n\n-1 down 1", "line 3: \"-1\""},
                    BadCase{"TimeWithUnit", "1s down 1", "line 1: \"1s\""},
                    BadCase{"TimeNotANumber", "nan down 1", "line 1: \"nan\""},
                    BadCase{"TimeOnly", "1 down 1\n2\n", "line 2: nothing to do"},
                    BadCase{"UnknownAction", "1 hold 0x31", "line 1: unknown action \"hold\""},
                    BadCase{"DownWithoutKey", "1 down", "line 1: down takes one key"},
                    BadCase{"DownWithHold", "1 down 0x31 0.1", "line 1: down takes one key"},
                    BadCase{"PressTooLong", "1 press 1 0.1 0.2", "line 1: press takes"},
                    BadCase{"KeyZero", "1 up 0", "line 1: \"0\" is not a key code"},
                    BadCase{"KeyTooHigh", "1 up 0xFF", "line 1: \"0xFF\" is not a key code"},
                    BadCase{"KeyWithJunk", "1 up 0x31x", "line 1: \"0x31x\" is not a key code"},
                    BadCase{"KeyNotHexDigits", "1 up 0x", "line 1: \"0x\" is not a key code"},
                    BadCase{"KeyLetter", "1 up A", "line 1: \"A\" is not a key code"},
                    BadCase{"HoldZero", "1 press 1 0", "line 1: \"0\" is not a hold"},
                    BadCase{"HoldNegative", "1 press 1 -0.1", "line 1: \"-0.1\" is not a hold"}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST(ConsoleScript, GivesEachCommandWithItsTimeTextAndBytesInTimeOrder) {
    // The line for 60 comes first and the two for 30 follow, so the sorted order is camera-mode 1,
    // stop-replay, camera-mode 3. The doubled spaces and the carriage return must be gone from the
    // text that Parse gives back.
    const std::string script = "# the demo's camera\n"
                               "60   camera-mode  3 -1 8\n"
                               "\n"
                               "30 camera-mode 1 -1 0\r\n"
                               "30 stop-replay\n";
    std::vector<ConsoleScript::Command> commands;
    std::string error;
    ASSERT_TRUE(ConsoleScript::Parse(script, "", commands, error)) << error;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_DOUBLE_EQ(commands[0].seconds, 30.0);
    EXPECT_EQ(commands[0].text, "camera-mode 1 -1 0");
    EXPECT_EQ(commands[0].datagram.size(), 17u);
    EXPECT_EQ(commands[1].text, "stop-replay");
    // This command has no arguments, and its whole datagram is one byte.
    EXPECT_EQ(commands[1].datagram, std::vector<uint8_t>{2});
    EXPECT_DOUBLE_EQ(commands[2].seconds, 60.0);
    EXPECT_EQ(commands[2].text, "camera-mode 3 -1 8");
    ASSERT_EQ(commands[2].datagram.size(), 17u);
    EXPECT_EQ(commands[2].datagram[0], 6);
}

TEST(ConsoleScript, FindsTheRadarPictureBesideTheScript) {
    TempFolder folder;
    // The length is given because the data holds a null: 3 + 1 + 4 = 8 bytes. Without it the
    // string would end after PNG.
    folder.Write("scripts/radar.png", std::string("PNG\0data", 8));
    std::vector<ConsoleScript::Command> commands;
    std::string error;
    ASSERT_TRUE(
        ConsoleScript::Parse("25 radar radar.png\n", folder.File("scripts"), commands, error))
        << error;
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].text, "radar radar.png");
    // All 8 bytes of the file follow 5 others. Reading the picture as a C string would give 5 + 3.
    EXPECT_EQ(commands[0].datagram.size(), 5u + 8u);
}

TEST(ConsoleScript, BadLinesNameTheirNumber) {
    const BadCase cases[] = {
        {"UnknownCommand", "# ok\n10 view 7 -1\n11 zoom 2\n", "line 3: unknown command \"zoom\""},
        {"MissingArgument", "10 view 7\n", "line 1: usage: view SLOT CAMERA"},
        {"ArgumentOutOfRange", "\n\n10 widget-visible 256 0\n", "line 3: widget-visible: \"256\""},
        {"BadTime", "ten camera-mode 1 -1 0\n", "line 1: \"ten\" is not a session time"},
        {"MissingRadarPicture", "5 radar no-such-file.png\n", "line 1: cannot read"},
    };
    // Nothing is written into this folder, so the radar row's picture cannot be found.
    TempFolder folder;
    for (const BadCase& bad : cases) {
        // Fresh for each row, so that an earlier row's message cannot satisfy a later one.
        std::vector<ConsoleScript::Command> commands;
        std::string error;
        EXPECT_FALSE(ConsoleScript::Parse(bad.script, folder.Path(), commands, error)) << bad.name;
        EXPECT_EQ(error.substr(0, bad.expectedError.size()), bad.expectedError)
            << bad.name << ": " << error;
    }
}

} // namespace
