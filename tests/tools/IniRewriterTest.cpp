// Setting one key of an INI text: the key's line is found as the profile reads find it,
// and every other line, comments included, stays as it was. Each result is also read back
// through the platform's profile read, so the rewriter and the reader agree.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "IniRewriter.h"
#include "TempFolder.h"
#include "win32/Win32.h"

namespace {

// Runs the rewriter on small INI texts and compares the whole result, so line ends and untouched
// lines count as much as the new value. Each row holds a text, the section and key to set, and the
// text expected after the value 6001 is written. The parameterized test then saves the result to a
// temporary folder and asks the profile API for the same key. A separate test goes through the
// file version, with its success and its error message.
struct RewriteCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::string expected;
};

// Test names, not bytes, in the listings.
void PrintTo(const RewriteCase& c, std::ostream* out) {
    *out << c.name;
}

class IniRewrite : public testing::TestWithParam<RewriteCase> {};

// The value is the same for all rows and appears in none of the input texts, so finding it proves
// that this call wrote it.
TEST_P(IniRewrite, SetsTheKeyAndKeepsTheRest) {
    const RewriteCase& c = GetParam();
    const std::string rewritten = IniRewriter::SetValue(c.text, c.section, c.key, "6001");
    EXPECT_EQ(rewritten, c.expected);

    TempFolder folder;
    folder.Write("Orvane.ini", rewritten);
    char value[32] = {};
    // The default "missing" tells a key that was not found from one found with a wrong value. The
    // path comes from the temporary folder because the API looks for a bare file name in the
    // Windows directory.
    GetPrivateProfileStringA(c.section, c.key, "missing", value, sizeof value,
                             folder.File("Orvane.ini").c_str());
    EXPECT_STREQ(value, "6001") << "the profile read finds the value written";
}

// Port stands in two sections with different values, so a search that ignored sections would
// change the wrong line or read back the wrong number.
const std::string kSample = "; Orvane settings\n"
                            "[RemoteConsole]\n"
                            "; Where the console listens\n"
                            "Address=10.0.0.5\n"
                            "Port=6668\n"
                            "send.ranking.every.ms=1000\n"
                            "\n"
                            "[Plugin.ConsoleListener]\n"
                            "; UDP port on which the plugin takes the console's commands.\n"
                            "Port=6670\n";

// The replaced line is written anew as key=value in the caller's spelling: "  PORT  =  6668  "
// becomes "Port=6001", while the header "[ remoteconsole ]" keeps its own. An added section gets a
// blank line before it unless the text is empty. In the last row the header lacks its closing
// bracket, so it opens no section; Port.x=2 still belongs to RemoteConsole, and the new key goes
// after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRewrite,
    testing::Values(
        RewriteCase{"ReplacesTheKeyOfItsSectionOnly", kSample, "Plugin.ConsoleListener", "Port",
                    "; Orvane settings\n[RemoteConsole]\n; Where the console listens\n"
                    "Address=10.0.0.5\nPort=6668\nsend.ranking.every.ms=1000\n\n"
                    "[Plugin.ConsoleListener]\n"
                    "; UDP port on which the plugin takes the console's commands.\nPort=6001\n"},
        RewriteCase{"ReplacesInTheFirstSection", kSample, "RemoteConsole", "Port",
                    "; Orvane settings\n[RemoteConsole]\n; Where the console listens\n"
                    "Address=10.0.0.5\nPort=6001\nsend.ranking.every.ms=1000\n\n"
                    "[Plugin.ConsoleListener]\n"
                    "; UDP port on which the plugin takes the console's commands.\nPort=6670\n"},
        RewriteCase{"NamesWithoutRegardToCaseAndBlanks",
                    "[ remoteconsole ]\n  PORT  =  6668  \nx=1\n", "RemoteConsole", "Port",
                    "[ remoteconsole ]\nPort=6001\nx=1\n"},
        // A commented-out key is not the key: the key goes after the section's last key.
        RewriteCase{"CommentedKeyIsNotTheKey",
                    "[RemoteConsole]\n;Port=1\nAddress=a\n\n; next\n[Other]\nPort=2\n",
                    "RemoteConsole", "Port",
                    "[RemoteConsole]\n;Port=1\nAddress=a\nPort=6001\n\n; next\n[Other]\nPort=2\n"},
        RewriteCase{"MissingKeyOfAnEmptySectionGoesUnderItsHeader",
                    "[Plugin.ConsoleListener]\n[UI]\nini=a.ini\n", "Plugin.ConsoleListener", "Port",
                    "[Plugin.ConsoleListener]\nPort=6001\n[UI]\nini=a.ini\n"},
        RewriteCase{"MissingSectionIsAddedAtTheEnd", "[UI]\nini=a.ini\n", "Plugin.ConsoleListener",
                    "Port", "[UI]\nini=a.ini\n\n[Plugin.ConsoleListener]\nPort=6001\n"},
        RewriteCase{"MissingSectionAfterATextWithoutFinalLineEnd", "[UI]\nini=a.ini",
                    "RemoteConsole", "Port", "[UI]\nini=a.ini\n\n[RemoteConsole]\nPort=6001\n"},
        RewriteCase{"EmptyText", "", "RemoteConsole", "Port", "[RemoteConsole]\nPort=6001\n"},
        RewriteCase{"LastLineWithoutLineEnd", "[RemoteConsole]\nPort=6668", "RemoteConsole", "Port",
                    "[RemoteConsole]\nPort=6001"},
        RewriteCase{"CarriageReturnsKept", "[UI]\r\nini=a.ini\r\n[RemoteConsole]\r\nPort=1\r\n",
                    "RemoteConsole", "Port",
                    "[UI]\r\nini=a.ini\r\n[RemoteConsole]\r\nPort=6001\r\n"},
        RewriteCase{"CarriageReturnsInAddedLines", "[UI]\r\nini=a.ini\r\n", "RemoteConsole", "Port",
                    "[UI]\r\nini=a.ini\r\n\r\n[RemoteConsole]\r\nPort=6001\r\n"},
        // Only the first section of a name and the first line of a key are read.
        RewriteCase{"RepeatedSectionAndKey",
                    "[RemoteConsole]\nPort=1\nPort=2\n[RemoteConsole]\nPort=3\n", "RemoteConsole",
                    "Port", "[RemoteConsole]\nPort=6001\nPort=2\n[RemoteConsole]\nPort=3\n"},
        RewriteCase{"KeyMissingFromTheFirstOfTwoSections",
                    "[RemoteConsole]\nAddress=a\n[RemoteConsole]\nPort=3\n", "RemoteConsole",
                    "Port", "[RemoteConsole]\nAddress=a\nPort=6001\n[RemoteConsole]\nPort=3\n"},
        RewriteCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[RemoteConsole]\nPort=1\n", "RemoteConsole",
                    "Port", "\xEF\xBB\xBF[RemoteConsole]\nPort=6001\n"},
        // A key whose name only starts like the wanted one, and a header left open.
        RewriteCase{"SimilarNamesAreOtherKeys",
                    "[RemoteConsole]\nPortable=1\n[RemoteConsole.Extra\nPort.x=2\n",
                    "RemoteConsole", "Port",
                    "[RemoteConsole]\nPortable=1\n[RemoteConsole.Extra\nPort.x=2\nPort=6001\n"}),
    [](const testing::TestParamInfo<RewriteCase>& info) { return info.param.name; });

TEST(IniRewriter, RewritesAFileInPlace) {
    TempFolder folder;
    folder.Write("Orvane.ini", kSample);
    std::string error;
    ASSERT_TRUE(IniRewriter::SetValueInFile(folder.File("Orvane.ini"), "RemoteConsole", "Port",
                                            "50123", error))
        << error;
    // The default of 0 cannot be mistaken for the new port.
    EXPECT_EQ(GetPrivateProfileIntA("RemoteConsole", "Port", 0, folder.File("Orvane.ini").c_str()),
              50123u);
    // The Port of the other section must still be the sample's 6670 after the file is written
    // back.
    EXPECT_EQ(GetPrivateProfileIntA("Plugin.ConsoleListener", "Port", 0,
                                    folder.File("Orvane.ini").c_str()),
              6670u);

    // The folder "missing" was never created, so the read fails first; the call must return false
    // and put the reason into the error string.
    EXPECT_FALSE(IniRewriter::SetValueInFile(folder.File("missing/Orvane.ini"), "RemoteConsole",
                                             "Port", "1", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

} // namespace
