/*
 * Exercises the debug log from two sides: through the whole plugin, where Orvane.ini decides
 * whether Orvane.log is written, and directly on a DebugLog that Configure gives a path and an
 * on/off flag. Every log lives in a temporary folder made for that test or table row, so no text
 * carries over. The results are read back from disk and compared with carriage returns removed.
 * Configure comes before the first write in the direct tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PluginFolder.h"
#include "TempFolder.h"
#include "core/log/DebugLog.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::DebugLog;
using orvane::ExampleInternalsPlugin;
using orvane::LogMode;

namespace {

// The log is opened in text mode, so on Windows its lines end in CR LF.
std::string WithoutCarriageReturns(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// A final newline adds no empty entry, because getline stops at the end of the stream: "a\nb\n"
// gives two lines and an empty text gives none. The exact count in the thread test depends on
// this.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(WithoutCarriageReturns(text));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(DebugLog, OnlyDebugModeOneWritesALog) {
    struct Row {
        const char* settings;
        bool logs;
    };
    const Row rows[] = {
        {"", false},
        {"[UI]\ndebugMode=0\n", false},
        {"[UI]\ndebugMode=2\n", false},
        {"[UI]\ndebugMode=on\n", false},
        {"[UI]\ndebugMode=1\n", true},
    };
    for (const Row& row : rows) {
        PluginFolder folder;
        folder.WriteFile("Orvane.ini", row.settings);
        // The old text lets both outcomes be told apart: a row that does not log must leave it as
        // it is, and the row that logs must have emptied it.
        folder.WriteFile("Orvane.log", "left by an earlier run\n");
        {
            // The inner block destroys the plugin before the log is read, so what is compared is
            // the state after shutdown.
            ExampleInternalsPlugin plugin;
            plugin.SetEnvironment(folder.Environment());
            plugin.StartSession();
        }
        const std::string log = folder.ReadFile("Orvane.log");
        if (row.logs) {
            const std::vector<std::string> lines = Lines(log);
            ASSERT_GE(lines.size(), 2u) << log;
            EXPECT_EQ(lines[0], "Orvane - v3.0.1") << "the earlier log is emptied first";
            EXPECT_EQ(lines[1], "---------- Load UI -------------");
        } else {
            EXPECT_EQ(WithoutCarriageReturns(log), "left by an earlier run\n") << row.settings;
        }
    }
}

TEST(DebugLog, LoadLinesComeInOrder) {
    PluginFolder folder;
    folder.WriteFile("Orvane.ini", "[UI]\ndebugMode=1\nini=ui.ini\n[Mapping]\ndriver.ini=d.ini\n");
    folder.WriteFile("ui.ini", "[Profiles]\ncount=2\n");
    ExampleInternalsPlugin plugin;
    plugin.SetEnvironment(folder.Environment());

    // No session is started here: SetEnvironment alone has to write these lines, and they must be
    // on disk while the plugin still exists.
    const std::vector<std::string> lines = Lines(folder.ReadFile("Orvane.log"));
    const std::string base = plugin.baseFolder;
    // The two vehicle mapping keys are missing from the settings, so their lines end with the bare
    // base folder.
    const std::vector<std::string> expected = {
        "Orvane - v3.0.1",
        "---------- Load UI -------------",
        "UI File: " + base + "ui.ini",
        "Driver Mapping File: " + base + "d.ini",
        "Vehicle Class Mapping File: " + base,
        "Vehicle Name Mapping File: " + base,
        "Number of profiles: 2",
        "Creating Widgets ....",
        "Widgets Created.",
    };
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    }
}

TEST(DebugLog, TextsAreArgumentsNeverFormats) {
    TempFolder temp;
    DebugLog log;
    log.Configure(temp.File("log.txt").c_str(), true);
    log.Line(LogMode::Truncate, "100% %s %d %n");
    // Line ends the text with a newline itself, while String and Int take theirs from the format.
    // The "%d" inside the value must come out as it went in.
    log.String(LogMode::Append, "Driver: %s\n", "50%d");
    log.Int(LogMode::Append, "Driver Slot Id: %d\n", -7);
    EXPECT_EQ(WithoutCarriageReturns(temp.Read("log.txt")),
              "100% %s %d %n\nDriver: 50%d\nDriver Slot Id: -7\n");
}

TEST(DebugLog, MissingFolderLosesTheLineAndTheNextOneTriesAgain) {
    TempFolder temp;
    DebugLog log;
    // The folder "later" does not exist yet, so the first write has no file to open. That line is
    // dropped, not queued, which is why the file holds just "kept".
    log.Configure(temp.File("later/log.txt").c_str(), true);
    log.Line(LogMode::Append, "lost");
    temp.MakeFolder("later");
    log.Line(LogMode::Append, "kept");
    EXPECT_EQ(WithoutCarriageReturns(temp.Read("later/log.txt")), "kept\n");
}

TEST(DebugLog, DisabledLogTouchesNoFile) {
    TempFolder temp;
    DebugLog log;
    log.Configure(temp.File("log.txt").c_str(), false);
    log.Line(LogMode::Truncate, "nothing");
    EXPECT_FALSE(temp.Exists("log.txt"));
}

TEST(DebugLog, TwoThreadsWriteOnlyWholeLines) {
    TempFolder temp;
    DebugLog log;
    log.Configure(temp.File("log.txt").c_str(), true);
    constexpr int kLinesPerThread = 300;
    // Each text repeats one letter, so a line mixed from both threads equals neither of them.
    const std::string first(120, 'a');
    const std::string second(120, 'b');
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < kLinesPerThread; ++i) {
            log.Line(LogMode::Append, text.c_str());
        }
    };
    std::thread one(writer, first);
    std::thread two(writer, second);
    one.join();
    two.join();

    const std::vector<std::string> lines = Lines(temp.Read("log.txt"));
    // 2 x 300 lines: the count shows lost or split lines, and the comparison below shows mixed
    // ones.
    ASSERT_EQ(lines.size(), 2u * kLinesPerThread);
    for (const std::string& line : lines) {
        EXPECT_TRUE(line == first || line == second) << line;
    }
}
