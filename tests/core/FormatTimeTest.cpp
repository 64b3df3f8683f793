/*
 * Checks how FormatTime turns seconds into text, with one table of cases run through both of its
 * forms: the one that returns the text and the one that writes into a caller's field. The cases
 * cover rounding, carries into the next unit, signs and values that have no time text. A separate
 * test covers fields too small for the text.
 */
#include "core/ui/FormatTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace orvane {
namespace {

// The switches are passed to FormatTime in this order.
struct Pattern {
    // Shows the hours even when they are zero: 83.456 becomes "00:01:23.456" in kRaceTime but
    // "1:23.456" in kLapTime.
    bool forceHours;
    // Pads the first unit shown to two digits. Units after the first have two digits in any case,
    // as in "1:02.345".
    bool padLeading;
    // When false, the time is rounded to whole seconds rather than milliseconds, so 59.6 in kClock
    // gives "00:01:00".
    bool showFraction;
};

// The callers' patterns, and two that only the edge cases use.
constexpr Pattern kLapTime = {false, false, true};
constexpr Pattern kClock = {true, true, false};
constexpr Pattern kRaceTime = {true, true, true};
constexpr Pattern kPadOnly = {false, true, true};
constexpr Pattern kWhole = {false, false, false};

constexpr double kHour = 3600.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct TimeCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    Pattern pattern;
    double seconds;
    const char* text;
};

const TimeCase kCases[] = {
    {"LapSeconds", kLapTime, 23.456, "23.456"},
    {"LapMinutes", kLapTime, 83.456, "1:23.456"},
    {"LapHours", kLapTime, kHour + 2 * 60 + 3.456, "1:02:03.456"},
    {"LapMinuteWithZeroSeconds", kLapTime, 62.345, "1:02.345"},
    {"LapWholeSeconds", kLapTime, 5.0, "5.000"},
    {"LapFractionZeros", kLapTime, 0.05, "0.050"},
    {"LapTenMinutes", kLapTime, 600.0, "10:00.000"},
    {"LapCarriesIntoMinute", kLapTime, 59.9996, "1:00.000"},
    {"LapNegative", kLapTime, -1.5, "-1.500"},
    {"LapNegativeCarriesIntoMinute", kLapTime, -59.9996, "-1:00.000"},
    {"LapExactHourPadsBelow", kLapTime, kHour, "1:00:00.000"},
    {"LapRoundsToZeroWithoutSign", kLapTime, -0.0004, "0.000"},
    {"LapNegativeZeroWithoutSign", kLapTime, -0.0, "0.000"},
    // Hours are not cut to two digits.
    {"LapTenMillionSeconds", kLapTime, 1e7, "2777:46:40.000"},
    {"LapJustInsideTheLimit", kLapTime, 9999999999.0, "2777777:46:39.000"},
    // 1.0005 is stored as 1.000499999999999945..., but 1.0005 * 1000 rounds to exactly
    // 1000.5 in the product, so half up still gives 1001.
    {"LapHalfMillisecondProductRoundsUp", kLapTime, 1.0005, "1.001"},
    // 4.0005 is stored as 4.000499999999999723... and its product stays below 4000.5.
    {"LapHalfMillisecondProductStaysBelow", kLapTime, 4.0005, "4.000"},
    // Half up, not away from zero: -1000.5 + 0.5 floors to -1000.
    {"LapNegativeHalfRoundsTowardZero", kLapTime, -1.0005, "-1.000"},

    {"ClockHours", kClock, kHour + 2 * 60 + 3.4, "01:02:03"},
    {"ClockCarriesIntoMinute", kClock, 59.6, "00:01:00"},
    {"ClockRoundsHalfUp", kClock, 7.5, "00:00:08"},
    {"ClockZero", kClock, 0.0, "00:00:00"},
    {"ClockTenHours", kClock, 10 * kHour, "10:00:00"},
    {"ClockCarriesIntoHundredHours", kClock, 99 * kHour + 59 * 60 + 59.6, "100:00:00"},

    {"RaceTimeHours", kRaceTime, kHour + 2 * 60 + 3.456, "01:02:03.456"},
    {"RaceTimeMinutes", kRaceTime, 83.456, "00:01:23.456"},

    {"PadOnlyMinutes", kPadOnly, 65.4, "01:05.400"},
    {"PadOnlySeconds", kPadOnly, 5.4, "05.400"},

    {"WholeMinutes", kWhole, 100.0, "1:40"},
    {"WholeRoundsDown", kWhole, 65.4, "1:05"},

    {"NotANumber", kLapTime, kNaN, kNoTime},
    {"PlusInfinity", kLapTime, kInfinity, kNoTime},
    {"MinusInfinity", kLapTime, -kInfinity, kNoTime},
    {"AtTheLimit", kLapTime, 1e10, kNoTime},
    {"AtTheNegativeLimit", kLapTime, -1e10, kNoTime},
    {"ClockNotANumber", kClock, kNaN, kNoTime},
};

// Needs no members of its own; it only ties the cases to the test below.
class FormatTimeTable : public testing::TestWithParam<TimeCase> {};

TEST_P(FormatTimeTable, WritesText) {
    const TimeCase& c = GetParam();
    EXPECT_EQ(FormatTime(c.seconds, c.pattern.forceHours, c.pattern.padLeading,
                         c.pattern.showFraction, true),
              c.text);
    // The field form writes the same text, its length returned.
    char field[24];
    // The longest time in the table, "2777777:46:39.000", has 17 characters, so 24 bytes hold it
    // with its terminator and nothing is cut here.
    const std::size_t length = FormatTime(field, sizeof field, c.seconds, c.pattern.forceHours,
                                          c.pattern.padLeading, c.pattern.showFraction, true);
    EXPECT_STREQ(field, c.text);
    EXPECT_EQ(length, std::strlen(c.text));
}

INSTANTIATE_TEST_SUITE_P(FormatTime, FormatTimeTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TimeCase>& info) {
                             // Names each run after its case instead of its index, so a failure
                             // points straight to the table row.
                             return std::string(info.param.name);
                         });

// A field too small for the text keeps its start, terminated, and nothing past its end.
TEST(FormatTimeField, CutsToTheField) {
    char field[8];
    // The 'X' bytes make a write past the given size visible.
    std::memset(field, 'X', sizeof field);
    // The full text would be "46:17.250". A size of 5 leaves room for four characters and the
    // terminator, and the returned length counts what was written, not what was needed.
    EXPECT_EQ(FormatTime(field, 5, 2777.25, false, false, true, true), 4u);
    EXPECT_STREQ(field, "46:1");
    EXPECT_EQ(field[5], 'X');
    // A size of 1 has room for the terminator alone, giving an empty text of length 0.
    EXPECT_EQ(FormatTime(field, 1, 1.5, false, false, true, true), 0u);
    EXPECT_STREQ(field, "");
    // A size of 0 leaves no room even for a terminator; the field stays empty from the call
    // before.
    EXPECT_EQ(FormatTime(field, 0, 1.5, false, false, true, true), 0u);
    EXPECT_STREQ(field, "");
}

} // namespace
} // namespace orvane
