// Profile reads as the plugin does them for its settings. The same table runs against the
// Linux stand-in and, in the Windows build under Wine, against the system's own calls, so
// a row that fails on one build only is a difference between the two builds.

#include "win32/Win32.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

namespace {

// Each row of the table becomes one test: its contents are written to a file, then the same key is
// read once as text and once as a number. The text read is checked for its characters, its
// returned count and the bytes it must leave alone. A separate test at the end rewrites and then
// removes one file between reads to show that each read goes back to the disk.
constexpr char kFileName[] = "Orvane/Orvane.ini";
// Must not be the terminator or occur where a row expects it to be overwritten, since a byte still
// holding it counts as unwritten.
constexpr char kFiller = '#';
// Upper limit for a row's size: the call is told it may write that many bytes, and the search for
// the terminator runs just as far.
constexpr DWORD kBufferSize = 64;
// No row's file holds 77, so getting it back means the default was used. That separates an empty
// value, which gives 77, from text without digits such as "zz", which gives 0.
constexpr INT kNumberDefault = 77;

struct ProfileCase {
    const char* name;
    const char* contents; // null: no file at all
    const char* section;
    const char* key;
    // Trailing spaces go before the cut to the buffer: "ab cd  " with size 4 becomes "ab cd", then
    // "ab " with count 3. Cutting first and stripping afterwards would leave "ab".
    const char* textDefault;
    // The size told to the call, not that of the real array, which lets a row ask for a cut or for
    // no writing at all. It affects the text read only.
    DWORD size;
    const char* expectedText; // null: nothing may be written
    // Characters stored without the terminator, so a value cut to size 7 counts 6.
    DWORD expectedCount;
    // Unsigned, as the call returns it: -5 is expected as 0xFFFFFFFB. Larger values keep their low
    // 32 bits, so 4294967298 minus 4294967296 leaves 2.
    UINT expectedNumber;
};

// GoogleTest finds this through the namespace of ProfileCase and uses it when it prints a
// parameter; otherwise it would dump the struct's raw bytes.
void PrintTo(const ProfileCase& row, std::ostream* out) {
    *out << row.name;
}

// Every row reads the key both ways: as text with the row's default and buffer size, and
// as a number with kNumberDefault.
const ProfileCase kCases[] = {
    {"SectionAndKeyIgnoreCase", "[display]\nWIDTH=640\n", "DISPLAY", "width", "x", 64, "640", 3,
     640},
    {"BlanksAroundKeyAndValue", "[Display]\n  Width \t=  640 \t\n", "Display", "Width", "x", 64,
     "640", 3, 640},
    {"SectionNameEndsAtLastBracket", "[Car [2024] #5]\nWidth=5\n", "Car [2024] #5", "Width", "x",
     64, "5", 1, 5},
    {"SectionNameWithInnerBracketIsNotItsStart", "[Car [2024] #5]\nWidth=5\n", "Car [2024", "Width",
     "fallback", 64, "fallback", 8, kNumberDefault},
    {"TextAfterLastBracketIsIgnored", "[Car] ; note\nWidth=5\n", "Car", "Width", "x", 64, "5", 1,
     5},
    {"BlanksAroundSectionName", "[ Display\t]\nWidth=640\n", "Display", "Width", "x", 64, "640", 3,
     640},
    {"DoubleQuotesKeepBlanks", "[Display]\nTitle=\"  Orvane \"\n", "Display", "Title", "x", 64,
     "  Orvane ", 9, 0},
    {"SingleQuotesKeepBlanks", "[Display]\nTitle=' Orvane  '\n", "Display", "Title", "x", 64,
     " Orvane  ", 9, 0},
    {"MismatchedQuotesStay", "[Display]\nTitle=\"Orvane'\n", "Display", "Title", "x", 64,
     "\"Orvane'", 8, 0},
    {"LoneQuoteStays", "[Display]\nTitle=\"\n", "Display", "Title", "x", 64, "\"", 1, 0},
    {"QuotesInsideValueStay", "[Display]\nTitle=a \"b\" c\n", "Display", "Title", "x", 64,
     "a \"b\" c", 7, 0},
    {"QuotedNumber", "[Display]\nWidth=\"  42\"\n", "Display", "Width", "x", 64, "  42", 4, 42},
    {"CommentLinesAreNotKeys", "[Display]\n;Width=1\n   ; Width=2\nWidth=3\n", "Display", "Width",
     "x", 64, "3", 1, 3},
    {"CommentedOutKeyGivesDefault", "[Display]\n; Width=1\n", "Display", "Width", "fallback", 64,
     "fallback", 8, kNumberDefault},
    {"LineWithoutEqualsIsNotKey", "[Display]\nHeight\nWidth=5\n", "Display", "Height", "fallback",
     64, "fallback", 8, kNumberDefault},
    {"FirstDuplicateKeyCounts", "[Display]\nWidth=1\nwidth=2\n", "Display", "Width", "x", 64, "1",
     1, 1},
    {"FirstDuplicateSectionCounts", "[Display]\nWidth=1\n[Other]\n[DISPLAY]\nWidth=2\n", "Display",
     "Width", "x", 64, "1", 1, 1},
    {"RepeatedSectionNotSearched", "[Display]\nWidth=1\n[Other]\n[display]\nHeight=2\n", "Display",
     "Height", "fallback", 64, "fallback", 8, kNumberDefault},
    {"MissingFile", nullptr, "Display", "Width", "fallback", 64, "fallback", 8, kNumberDefault},
    {"MissingSection", "[Other]\nWidth=1\n", "Display", "Width", "fallback", 64, "fallback", 8,
     kNumberDefault},
    {"KeyOfOtherSectionIsMissing", "[Other]\nWidth=1\n[Display]\nHeight=2\n", "Display", "Width",
     "fallback", 64, "fallback", 8, kNumberDefault},
    {"NullDefaultIsEmpty", "[Display]\n", "Display", "Width", nullptr, 64, "", 0, kNumberDefault},
    {"EmptyValueIsNotDefault", "[Display]\nWidth=\n", "Display", "Width", "fallback", 64, "", 0,
     kNumberDefault},
    {"BlankValueIsEmpty", "[Display]\nWidth=   \n", "Display", "Width", "fallback", 64, "", 0,
     kNumberDefault},
    {"Hexadecimal", "[Display]\nColour=0x1F\n", "Display", "Colour", "x", 64, "0x1F", 4, 31},
    // Hex digits in either case. "0X" is left out: Wine's own read gives 0 for "0XfFa" where
    // Windows (and the stand-in) give 0xFFA.
    {"HexadecimalDigitsInEitherCase", "[Display]\nColour=0xfFa\n", "Display", "Colour", "x", 64,
     "0xfFa", 5, 0xFFA},
    {"NegativeIsTwosComplement", "[Display]\nOffset=-5\n", "Display", "Offset", "x", 64, "-5", 2,
     0xFFFFFFFBu},
    {"NegativeHexadecimal", "[Display]\nOffset=-0x10\n", "Display", "Offset", "x", 64, "-0x10", 5,
     0xFFFFFFF0u},
    {"PlusSign", "[Display]\nOffset=+12\n", "Display", "Offset", "x", 64, "+12", 3, 12},
    {"StopsAtFirstNonDigit", "[Display]\nWidth=55zz\n", "Display", "Width", "x", 64, "55zz", 4, 55},
    {"NoDigitsIsZero", "[Display]\nWidth=zz\n", "Display", "Width", "x", 64, "zz", 2, 0},
    {"LargestUnsigned", "[Display]\nWidth=4294967295\n", "Display", "Width", "x", 64, "4294967295",
     10, 0xFFFFFFFFu},
    {"DecimalWrapsPast32Bits", "[Display]\nWidth=4294967298\n", "Display", "Width", "x", 64,
     "4294967298", 10, 2},
    {"HexadecimalWrapsPast32Bits", "[Display]\nWidth=0x123456789\n", "Display", "Width", "x", 64,
     "0x123456789", 11, 0x23456789u},
    {"ValueCutToBuffer", "[Display]\nTitle=Orvane Broadcast\n", "Display", "Title", "x", 7,
     "Orvane", 6, 0},
    {"DefaultCutToBuffer", "[Display]\n", "Display", "Title", "fallback", 5, "fall", 4,
     kNumberDefault},
    // The default loses its trailing spaces (a driver "Max " with no mapping is "Max"),
    // only spaces, and never its first character; measured against Wine's own read.
    {"DefaultLosesTrailingSpaces", "[Display]\n", "Display", "Title", "Max  ", 64, "Max", 3,
     kNumberDefault},
    {"DefaultOfMissingFileLosesTrailingSpaces", nullptr, "Display", "Title", "Max ", 64, "Max", 3,
     kNumberDefault},
    {"DefaultKeepsLeadingAndInnerBlanks", "[Display]\n", "Display", "Title", "  M  x ", 64,
     "  M  x", 6, kNumberDefault},
    {"DefaultKeepsTrailingTabs", "[Display]\n", "Display", "Title", "Max\t \t ", 64, "Max\t \t", 6,
     kNumberDefault},
    {"DefaultOfSpacesKeepsOne", "[Display]\n", "Display", "Title", "   ", 64, " ", 1,
     kNumberDefault},
    {"DefaultStrippedThenCut", "[Display]\n", "Display", "Title", "ab cd  ", 4, "ab ", 3,
     kNumberDefault},
    {"BufferOfOneHoldsTerminator", "[Display]\nTitle=Orvane\n", "Display", "Title", "x", 1, "", 0,
     0},
    {"BufferOfZeroIsUntouched", "[Display]\nTitle=Orvane\n", "Display", "Title", "x", 0, nullptr, 0,
     0},
    {"CarriageReturnLineFeed", "[Display]\r\nWidth=640\r\nHeight=480\r\n", "Display", "Width", "x",
     64, "640", 3, 640},
    {"CarriageReturnLineFeedLastLine", "[Display]\r\nWidth=640\r\nHeight=480\r\n", "Display",
     "Height", "x", 64, "480", 3, 480},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBF[Display]\r\nWidth=640\r\n", "Display", "Width", "x", 64,
     "640", 3, 640},
};

// GoogleTest builds a new fixture object for each row, so every row works with its own TempFolder
// object.
class ProfileReadTest : public testing::TestWithParam<ProfileCase> {
protected:
    // Backslashes as the plugin builds its paths; on Linux they must be mapped.
    std::string IniPath() const { return folder.Path() + "\\Orvane\\Orvane.ini"; }

    TempFolder folder;
};

TEST_P(ProfileReadTest, ReadsTextAndNumber) {
    const ProfileCase& row = GetParam();
    // With null contents nothing is written, and the path passed below names a file that was never
    // made.
    if (row.contents != nullptr) {
        folder.Write(kFileName, row.contents);
    }

    char buffer[kBufferSize];
    // Filled before the call so that every byte the call touches beyond its result shows up
    // afterwards.
    std::memset(buffer, kFiller, sizeof buffer);
    // The string returned by IniPath() is a temporary that lives until the end of this full
    // statement, so its c_str() stays valid during the call.
    const DWORD count = GetPrivateProfileStringA(row.section, row.key, row.textDefault, buffer,
                                                 row.size, IniPath().c_str());
    EXPECT_EQ(count, row.expectedCount);
    if (row.expectedText != nullptr) {
        // The search stops at row.size, so a missing terminator gives a text that is too long and
        // a failed comparison, not a read past the array.
        EXPECT_EQ(std::string(buffer, std::find(buffer, buffer + row.size, '\0')),
                  row.expectedText);
    }
    // Nothing past the terminator (or at all, for an empty buffer) may be written.
    const DWORD firstUntouched = row.expectedText != nullptr ? row.expectedCount + 1 : 0;
    // For "Orvane" in a buffer of 7 the check covers bytes 7 to 63; for size 0 it starts at byte
    // 0.
    for (DWORD i = firstUntouched; i < kBufferSize; ++i) {
        // ASSERT ends the test at the first overwritten byte, so one overrun is not reported
        // dozens of times; the number check below is then skipped.
        ASSERT_EQ(buffer[i], kFiller) << "byte " << i;
    }

    EXPECT_EQ(GetPrivateProfileIntA(row.section, row.key, kNumberDefault, IniPath().c_str()),
              row.expectedNumber);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileReadTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProfileCase>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores here, so a new row's name must keep to that.
                             return std::string(info.param.name);
                         });

TEST(ProfileReadNoCacheTest, LaterCallSeesChangedFile) {
    TempFolder folder;
    // Mixes both separators on purpose: the forward slash and the backslash must lead to the same
    // file that kFileName names.
    const std::string path = folder.Path() + "/Orvane\\Orvane.ini";
    char buffer[kBufferSize];

    folder.Write(kFileName, "[Display]\nWidth=1\n");
    EXPECT_EQ(GetPrivateProfileIntA("Display", "Width", -1, path.c_str()), 1u);

    // Changes the value and adds a key under the same path; a remembered first read would still
    // give 1 and find no Title.
    folder.Write(kFileName, "[Display]\nWidth=222\nTitle=new\n");
    EXPECT_EQ(GetPrivateProfileIntA("Display", "Width", -1, path.c_str()), 222u);
    EXPECT_EQ(GetPrivateProfileStringA("Display", "Title", "", buffer, kBufferSize, path.c_str()),
              3u);
    EXPECT_STREQ(buffer, "new");

    folder.Remove(kFileName);
    // The default -1 comes back as the unsigned 4294967295, and the cast turns it into -1 again
    // for a signed comparison.
    EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("Display", "Width", -1, path.c_str())), -1);
}

} // namespace
