// The console's commands applied to a loaded plugin and its widgets, and the listener as
// the plugin runs it: across reloads, device resets and Shutdown, over loopback UDP.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CommandDatagram.h"
#include "ConsolePeer.h"
#include "PluginFolder.h"
#include "TestPictures.h"
#include "core/ui/WidgetCommon.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetBackground.h"
#include "widgets/events/WidgetReplay.h"
#include "widgets/events/WidgetSessionStatus.h"
#include "widgets/events/WidgetUIInfo.h"
#include "widgets/events/WidgetWeatherFull.h"
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/WidgetCuttingLineGap.h"
#include "widgets/standings/WidgetTower.h"

using orvane::ExampleInternalsPlugin;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// Hands encoded console datagrams to a plugin loaded from a prepared folder, then checks the state
// they change and the replies that reach a loopback peer. Most tests run a datagram at once on
// their own thread through Execute. The later ones send it over UDP to the plugin's listener,
// where a command waits in a queue and takes effect when the test's thread drains it. Both ports
// have to be in Orvane.ini before the plugin loads, so the fixture settles them first. Load
// replaces the whole plugin, so a pointer into it or its widgets does not outlive the next Load.
constexpr uint8_t kEnvironmentPathType = 1;
constexpr uint8_t kWidgetStatusType = 6;
// Widget numbers as SetWidgetVisible takes them. The status reply uses the same numbers: the flag
// for number n is byte 2 + n, so the tower, 8, is read at byte 10.
constexpr uint8_t kRemoteTower = 8;
constexpr uint8_t kRemoteDriverDetail = 0;
constexpr uint8_t kRemoteBanner = 2;
constexpr uint8_t kRemoteSessionStatus = 4;
constexpr uint8_t kRemoteCuttingLineGap = 11;
constexpr uint8_t kRemoteCompare3Driver = 7;
constexpr uint8_t kRemoteSpeedTrap = 9;
constexpr uint8_t kRemoteFastestLap = 12;
constexpr uint8_t kRemoteWinner = 14;
constexpr uint8_t kRemoteWeatherInfo = 3;
constexpr uint8_t kRemoteWeatherFull = 10;
constexpr uint8_t kRemoteOvertake = 6;
constexpr uint8_t kRemoteUIInfo = 5;
constexpr uint8_t kRemoteBackground = 13;
// Option numbers for DisplayOption. Option 1 (displayOnMonitor) and option 5 (gapToLeader) are
// written as plain numbers in the tests.
constexpr uint8_t kSelectNextCategory = 3;
constexpr uint8_t kSetTowerDataMode = 4;

// Three profiles; the panel and the tower are available and shown in all of them.
const char* const kUiFile = "[Profiles]\ncount=3\n"
                            "[UI Widgets]\nDriverPanel.ini=panel.ini\nTower.ini=tower.ini\n";

// Bypasses socket, listener and queue: the command has been carried out when this returns, so its
// effect can be checked on the next line.
void Execute(ExampleInternalsPlugin& plugin, const Bytes& datagram) {
    plugin.ExecuteConsoleDatagram(datagram.data(), datagram.size());
}

// A final newline adds no empty entry, because getline stops at the end of the text: "a\r\nb\n"
// gives "a" and "b". Empty text gives an empty list.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // The empty() test has to come first, since back() on an empty string is undefined.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back(); // Windows writes the log as text
        }
        lines.push_back(line);
    }
    return lines;
}

// A plugin loaded from a folder with both widgets, its console a loopback peer and its
// listener on a port that was free.
class ConsoleCommands : public testing::Test {
protected:
    // The console's port stays bound while a second one is looked for, so that the two differ. The
    // widget files have to be on disk before Load, which makes the plugin read them.
    void SetUp() override {
        ASSERT_TRUE(console.Open(0));
        listenPort = ConsolePeer::FreePort();
        ASSERT_NE(listenPort, 0) << "no free UDP port for the plugin's listener";
        folder.WriteFile("ui.ini", kUiFile);
        folder.WriteFile("panel.ini", "[Driver Panel]\navailable=1\n");
        folder.WriteFile("tower.ini", "[Tower]\navailable=1\n");
        Load(false);
    }

    // replayActive is a global, not a member of the plugin, so a replay started in one test would
    // still be running in the next.
    void TearDown() override { orvane::replayActive = false; }

    // Can be called again within a test to start over with other settings. A failed ASSERT in here
    // leaves only this function; the calling test goes on.
    void Load(bool debugMode) {
        folder.WriteFile(
            "Orvane.ini",
            std::string("[UI]\nini=ui.ini\ndebugMode=") + (debugMode ? "1" : "0") +
                "\n[RemoteConsole]\nAddress=127.0.0.1\nPort=" + std::to_string(console.Port()) +
                "\n[Plugin.ConsoleListener]\nPort=" + std::to_string(listenPort) + "\n");
        // Destroying the old plugin first matters: a plain assignment would construct the new one
        // while the old one, with its listener on the same port, was still alive.
        plugin.reset();
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        ASSERT_TRUE(plugin->WidgetsExist());
        // As after the first frame: the widget status is sent only from then on.
        plugin->driverDetail->common.initialized = true;
        plugin->widgetTower->common.initialized = true;
    }

    // The next datagram of this type at the console; empty when none came.
    Bytes NextOfType(uint8_t type, int timeoutMilliseconds = 1000) {
        // Waits in slices of 50 ms, so it can overrun the deadline by about one slice. Datagrams
        // of other types are read and dropped, so a later call cannot find them any more.
        const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        Bytes datagram;
        while (Clock::now() < deadline) {
            // A UDP datagram may be empty, so its size is tested before the type byte is read.
            if (console.Receive(datagram, 50) && !datagram.empty() && datagram[0] == type) {
                return datagram;
            }
        }
        return {};
    }

    // Replaces the table but leaves activeCategoryIndex alone; a test that needs a known start
    // sets it itself.
    void AddCategories(int count) {
        plugin->categoryTimingTable.clear();
        for (int i = 0; i < count; ++i) {
            // The subscript alone creates the entry.
            plugin->categoryTimingTable["C" + std::to_string(i)];
        }
    }

    // Sends one datagram from the console to the listener.
    void SendCommand(const Bytes& datagram) {
        // Success means only that the datagram was sent. Whether the listener took it shows later,
        // through DrainUntil.
        ASSERT_TRUE(console.SendTo(listenPort, datagram.data(), datagram.size()));
    }

    // Drains until the condition holds or two seconds pass.
    template <typename Condition> bool DrainUntil(Condition condition) {
        // Each round drains first and looks at the condition afterwards. A state that exists only
        // between two commands of the same drain is therefore missed.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < deadline) {
            plugin->DrainConsoleCommands();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Compares for equality, which suits tests that send one command at a time; under a steady
    // stream the index could step past the expected value.
    bool DrainUntilCategory(int32_t expected) {
        return DrainUntil([&] { return plugin->activeCategoryIndex == expected; });
    }

    // Members are destroyed in reverse order, so the plugin goes first, while its folder and the
    // console's socket still exist.
    ConsolePeer console;
    PluginFolder folder;
    uint16_t listenPort = 0;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

TEST_F(ConsoleCommands, SecondStartReplayKeepsTheLiveViewAndStopReturnsToIt) {
    // Car 7 on camera 3 is the live view. It has to be set before the first StartReplay, which is
    // the one that saves it.
    plugin->currentCameraType = 3;
    plugin->focusedSlotId = 7;
    Execute(*plugin, command::StartReplay(11, 1, 30.0));
    EXPECT_TRUE(orvane::replayActive);
    EXPECT_TRUE(plugin->replayRequest);
    EXPECT_EQ(plugin->replaySlotId, 11);
    EXPECT_EQ(plugin->replayCameraType, 1);
    EXPECT_EQ(plugin->replaySeconds, 30.0);

    // The replay now shows car 11; a second replay must not take that as the live view.
    plugin->currentCameraType = 1;
    plugin->focusedSlotId = 11;
    // Lowered by hand, so that the check after the second command shows that this command raised
    // it again.
    plugin->replayRequest = false;
    Execute(*plugin, command::StartReplay(12, 2, 10.0));
    // Still the view from before the first replay, although the current one was car 11 on camera 1
    // when the second command came.
    EXPECT_EQ(plugin->savedSlotId, 7);
    EXPECT_EQ(plugin->savedCameraType, 3);
    EXPECT_EQ(plugin->replaySlotId, 12);
    EXPECT_TRUE(plugin->replayRequest);

    plugin->replayRequest = false;
    Execute(*plugin, command::StopReplay());
    EXPECT_FALSE(orvane::replayActive);
    // Stopping goes through the same request as starting: it asks for the saved car and camera,
    // with -1.0 where a replay has its length in seconds.
    EXPECT_TRUE(plugin->replayRequest);
    EXPECT_EQ(plugin->replaySlotId, 7);
    EXPECT_EQ(plugin->replayCameraType, 3);
    EXPECT_EQ(plugin->replaySeconds, -1.0);
}

TEST_F(ConsoleCommands, ViewVehicleAsksForTheCarAndCameraAndNeedsItsNineBytes) {
    // Five of the nine bytes are passed first. A short command has to be dropped whole: no pending
    // switch, and both targets still at -1, not one of them filled in.
    const Bytes view = command::ViewVehicle(5, 2);
    Execute(*plugin, Bytes(view.begin(), view.begin() + 5));
    EXPECT_FALSE(plugin->switchCameraPending);
    EXPECT_EQ(plugin->targetSlotId, -1);
    EXPECT_EQ(plugin->requestedCameraType, -1);

    Execute(*plugin, command::ViewVehicle(5, 2));
    EXPECT_TRUE(plugin->switchCameraPending);
    EXPECT_EQ(plugin->targetSlotId, 5);
    EXPECT_EQ(plugin->requestedCameraType, 2);
}

TEST_F(ConsoleCommands, SelectNextCategoryReachesEveryCategoryAndWraps) {
    const struct {
        int categories;
        std::vector<int32_t> indices; // after each command, from 0
    } rows[] = {
        {0, {0, 0}},
        {1, {1, 0, 1}},
        {3, {1, 2, 3, 0}},
    };
    // With n categories the index runs from 0 to n, which makes n + 1 positions: with 3, the
    // fourth command leads from 3 back to 0. With none it stays at 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.categories);
        AddCategories(row.categories);
        // Needed for each row, because the one before may end elsewhere: the row with one category
        // ends at 1.
        plugin->activeCategoryIndex = 0;
        for (int32_t expected : row.indices) {
            Execute(*plugin, command::DisplayOption(kSelectNextCategory, 0));
            EXPECT_EQ(plugin->activeCategoryIndex, expected);
        }
    }
}

TEST_F(ConsoleCommands, SetTowerDataModeCyclesOrSelects) {
    const struct {
        int32_t from;
        int8_t value;
        int32_t to;
    } rows[] = {
        {5, 1, 0}, {-2, 1, -1}, {0, 1, 1},   {3, 2, 0},     {3, 3, 1},
        {3, 7, 5}, {3, 0, -2},  {3, -1, -3}, {0, 127, 125}, {0, -128, -130},
    };
    // The value 1 steps to the next mode, and 5 wraps to 0. Any other value in the table selects
    // value - 2 whatever the mode was: 7 gives 5 and 0 gives -2. The result is neither clamped nor
    // cut to a byte, so -128 gives -130.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " with " + std::to_string(row.value));
        plugin->widgetTower->dataMode = row.from;
        Execute(*plugin, command::DisplayOption(kSetTowerDataMode, row.value));
        EXPECT_EQ(plugin->widgetTower->dataMode, row.to);
    }
}

TEST_F(ConsoleCommands, DisplayOnMonitorAndGapToLeaderTakeOnlyOneAsOn) {
    const struct {
        uint8_t option;
        int8_t value;
        bool on;
    } rows[] = {{1, 1, true}, {1, 0, false}, {1, 2, false}, {1, -1, false},
                {5, 1, true}, {5, 0, false}, {5, 2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.option) + " = " + std::to_string(row.value));
        // The flags start out opposite to the expected result; a command that did nothing would
        // fail the row.
        plugin->displayOnMonitor = !row.on;
        plugin->widgetTower->gapToLeader = !row.on;
        plugin->widgetCuttingLineGap->gapToLeader = !row.on;
        Execute(*plugin, command::DisplayOption(row.option, row.value));
        const bool changed =
            row.option == 1 ? plugin->displayOnMonitor : plugin->widgetTower->gapToLeader;
        EXPECT_EQ(changed, row.on);
        // Option 5 has to set two flags, one in the tower and one in the cutting line gap, or the
        // two widgets would disagree.
        if (row.option == 5) {
            EXPECT_EQ(plugin->widgetCuttingLineGap->gapToLeader, row.on) << "the board follows";
        }
    }
}

TEST_F(ConsoleCommands, SetWidgetVisibleChangesTheActiveProfileOnlyAndTheStatusSaysSo) {
    plugin->activeProfile = 1;
    Execute(*plugin, command::SetWidgetVisible(kRemoteTower, 0));
    EXPECT_TRUE(plugin->widgetTower->common.profiles[1].hide);
    EXPECT_FALSE(plugin->widgetTower->common.profiles[0].hide);
    EXPECT_FALSE(plugin->widgetTower->common.profiles[2].hide);
    EXPECT_FALSE(plugin->driverDetail->common.profiles[1].hide);

    Execute(*plugin, command::GetWidgetStatus());
    Bytes status = NextOfType(kWidgetStatusType);
    // One type byte, the count 15, and a flag for each of the numbers 0 to 14.
    ASSERT_EQ(status.size(), 17u);
    EXPECT_EQ(status[1], 15);
    EXPECT_EQ(status[2 + kRemoteTower], 0);
    EXPECT_EQ(status[2 + kRemoteDriverDetail], 1);

    // Numbers past the table, widgets not built and profiles outside the ten change
    // nothing.
    Execute(*plugin, command::SetWidgetVisible(15, 1));
    Execute(*plugin, command::SetWidgetVisible(255, 1));
    Execute(*plugin, command::SetWidgetVisible(1, 0));
    // A profile number past the last one must not be used as an index into the hide flags, so the
    // request to show the tower has no effect.
    plugin->activeProfile = 12;
    Execute(*plugin, command::SetWidgetVisible(kRemoteTower, 1));
    // Back to the profile in which the tower was hidden: the status reports the active profile,
    // and its tower flag must still be 0.
    plugin->activeProfile = 1;
    Execute(*plugin, command::GetWidgetStatus());
    status = NextOfType(kWidgetStatusType);
    ASSERT_EQ(status.size(), 17u);
    // Two flags keep this 0: number 1, which is not built, and the tower, 8, which is hidden in
    // profile 1.
    Bytes expected(17, 0);
    expected[0] = kWidgetStatusType;
    expected[1] = 15;
    expected[2 + kRemoteDriverDetail] = 1;
    expected[2 + kRemoteBanner] = 1;         // built, and no profile hides it
    expected[2 + kRemoteSessionStatus] = 1;  // likewise
    expected[2 + kRemoteCuttingLineGap] = 1; // built, never hidden
    expected[2 + kRemoteCompare3Driver] = 1;
    expected[2 + kRemoteSpeedTrap] = 1;
    expected[2 + kRemoteFastestLap] = 1;
    expected[2 + kRemoteWinner] = 1;
    expected[2 + kRemoteWeatherInfo] = 1;
    expected[2 + kRemoteWeatherFull] = 1;
    expected[2 + kRemoteOvertake] = 1;
    expected[2 + kRemoteUIInfo] = 1;
    expected[2 + kRemoteBackground] = 1;
    EXPECT_EQ(status, expected);

    // These two widgets have no entry in ui.ini, yet they can be hidden as well, again in profile
    // 1 alone.
    Execute(*plugin, command::SetWidgetVisible(kRemoteCuttingLineGap, 0));
    EXPECT_TRUE(plugin->widgetCuttingLineGap->common.profiles[1].hide);
    EXPECT_FALSE(plugin->widgetCuttingLineGap->common.profiles[0].hide);
    Execute(*plugin, command::SetWidgetVisible(kRemoteSessionStatus, 0));
    EXPECT_TRUE(plugin->widgetSessionStatus->common.profiles[1].hide);
    EXPECT_FALSE(plugin->widgetSessionStatus->common.profiles[0].hide);

    Execute(*plugin, command::SetWidgetVisible(kRemoteTower, 7));
    EXPECT_FALSE(plugin->widgetTower->common.profiles[1].hide) << "any visible but 0 shows";
}

// UI Info and the background answer to their numbers, in the active profile only; the
// replay marker has no number and no profile to hide it.
TEST_F(ConsoleCommands, UIInfoAndBackgroundAreShownAndHiddenByTheirNumbers) {
    const struct {
        uint8_t number;
        // Points into a widget of the loaded plugin, which holds as long as the test does not
        // reload.
        orvane::WidgetCommon* widget;
    } rows[] = {{kRemoteUIInfo, &plugin->widgetUIInfo->common},
                {kRemoteBackground, &plugin->widgetBackground->common}};
    plugin->activeProfile = 2;
    for (const auto& row : rows) {
        // Without the cast the uint8_t would be printed as a character.
        SCOPED_TRACE(static_cast<int>(row.number));
        EXPECT_EQ(plugin->RemoteWidget(row.number), row.widget);
        Execute(*plugin, command::SetWidgetVisible(row.number, 0));
        EXPECT_TRUE(row.widget->profiles[2].hide);
        EXPECT_FALSE(row.widget->profiles[1].hide);
        Execute(*plugin, command::GetWidgetStatus());
        Bytes status = NextOfType(kWidgetStatusType);
        ASSERT_EQ(status.size(), 17u);
        EXPECT_EQ(status[2 + row.number], 0);
        // The panel serves as a control: hiding one number must not clear the flag of another.
        EXPECT_EQ(status[2 + kRemoteDriverDetail], 1);

        Execute(*plugin, command::SetWidgetVisible(row.number, 1));
        EXPECT_FALSE(row.widget->profiles[2].hide);
        Execute(*plugin, command::GetWidgetStatus());
        status = NextOfType(kWidgetStatusType);
        ASSERT_EQ(status.size(), 17u);
        EXPECT_EQ(status[2 + row.number], 1);
    }
    // Covers every number the status has a flag for, so a table entry that led to the replay
    // marker by mistake would be found.
    for (int number = 0; number < 15; ++number) {
        EXPECT_NE(plugin->RemoteWidget(number), &plugin->widgetReplay->common) << number;
    }
}

TEST_F(ConsoleCommands, EnvironmentPathIsSentOnRequest) {
    Execute(*plugin, command::GetEnvironmentPath());
    const Bytes path = NextOfType(kEnvironmentPathType);
    // The reply has a fixed size, however long the path is; the text begins behind the type byte.
    ASSERT_EQ(path.size(), 1024u);
    EXPECT_EQ(ConsolePeer::ReadText(path, 1, 800), folder.HostPath());
}

TEST_F(ConsoleCommands, CameraModeIntervalThatIsNoDurationMeansEveryCall) {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN needs a row of its own because it compares false with everything: a check for "less than
    // 0" would catch -5.0 but let NaN through.
    const struct {
        double sent;
        double kept;
    } rows[] = {{std::nan(""), 0.0}, {-5.0, 0.0}, {inf, 0.0}, {-inf, 0.0}, {0.0, 0.0}, {2.5, 2.5}};
    double clock = 10.0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sent);
        // The clock differs in each row, 10.0, then 11.5 and so on, so lastCameraSwitch can match
        // only if this very command restarted the interval.
        plugin->pluginClock = clock;
        Execute(*plugin, command::SetCameraMode(2, 4, row.sent));
        EXPECT_EQ(plugin->cameraMode, 2);
        EXPECT_EQ(plugin->forcedCameraType, 4);
        EXPECT_EQ(plugin->cameraCycleInterval, row.kept);
        EXPECT_EQ(plugin->lastCameraSwitch, clock);
        clock += 1.5;
    }
}

TEST_F(ConsoleCommands, UnknownCommandsAreLoggedInDebugModeOnly) {
    for (bool debugMode : {false, true}) {
        SCOPED_TRACE(debugMode ? "debug mode" : "quiet");
        Load(debugMode);
        // Loading may write to the log too, and both rounds share the folder. Only the text behind
        // this mark belongs to the two commands.
        const std::size_t mark =
            folder.HasFile("Orvane.log") ? folder.ReadFile("Orvane.log").size() : 0;
        // The braces make one byte with the value 9; parentheses would make nine zero bytes.
        Execute(*plugin, Bytes{9});
        // The log shows the type byte as a signed number, so 0x80 appears as -128.
        Execute(*plugin, Bytes{0x80});
        const std::vector<std::string> logged =
            folder.HasFile("Orvane.log") ? Lines(folder.ReadFile("Orvane.log").substr(mark))
                                         : std::vector<std::string>{};
        if (debugMode) {
            EXPECT_EQ(logged, (std::vector<std::string>{"Unknown command received: buf[0]=9",
                                                        "Unknown command received: buf[0]=-128"}));
        } else {
            EXPECT_TRUE(logged.empty());
        }
    }
}

TEST_F(ConsoleCommands, StoreValueAndRadarPictureBeforeWeatherFullIsConfiguredChangeNothing) {
    plugin->activeProfile = 0;
    // Load marks only the panel and the tower as initialized, so WeatherFull has to refuse both
    // the four-byte picture and the empty one that would otherwise clear it.
    Execute(*plugin, command::StoreValue(1));
    Execute(*plugin, command::RadarImage(4, 4));
    Execute(*plugin, command::RadarImage(0, 0));
    EXPECT_FALSE(plugin->widgetWeatherFull->radarReloadPending);
    EXPECT_EQ(plugin->widgetWeatherFull->radarImageSize, 0);
    Execute(*plugin, command::GetWidgetStatus());
    const Bytes status = NextOfType(kWidgetStatusType);
    ASSERT_EQ(status.size(), 17u);
    // StoreValue is accepted without touching visibility: both widgets are still reported as
    // shown.
    EXPECT_EQ(status[2 + kRemoteTower], 1);
    EXPECT_EQ(status[2 + kRemoteDriverDetail], 1);
}

// The picture crosses from the listener's thread in the queued command: WeatherFull holds
// exactly the bytes sent, and only once it is configured.
TEST_F(ConsoleCommands, RadarPictureOverUdpReachesWeatherFullOnceConfigured) {
    const std::string file = Bitmap(30, 20, 0, 0, 200);
    const Bytes picture(file.begin(), file.end());
    const Bytes whole = command::RadarPicture(picture);
    orvane::WidgetWeatherFull& radar = *plugin->widgetWeatherFull;

    SendCommand(whole);
    // Sent after the picture from the same socket. Once its effect is seen, the picture has had
    // its turn as well, so a size of 0 means refused, not late.
    SendCommand(command::DisplayOption(kSelectNextCategory, 0)); // a marker behind it
    // The marker needs categories to move through: with an empty table the index would stay at 0
    // and the wait would time out.
    AddCategories(3);
    ASSERT_TRUE(DrainUntilCategory(1));
    EXPECT_EQ(radar.radarImageSize, 0) << "WeatherFull not configured yet";

    // This flag is what makes WeatherFull count as configured; the same datagram is now accepted.
    radar.common.initialized = true;
    SendCommand(whole);
    ASSERT_TRUE(DrainUntil([&] { return radar.radarReloadPending; }));
    EXPECT_EQ(Bytes(radar.radarImage, radar.radarImage + radar.radarImageSize), picture);

    // 0 bytes clear the radar; a length past the datagram is not a picture.
    radar.radarReloadPending = false;
    // Claims one byte more than it carries. The clearing command follows it, so the size must be 0
    // once a reload is pending.
    SendCommand(command::RadarImage(static_cast<int32_t>(picture.size()) + 1, picture.size()));
    SendCommand(command::RadarImage(0, 0));
    ASSERT_TRUE(DrainUntil([&] { return radar.radarReloadPending; }));
    EXPECT_EQ(radar.radarImageSize, 0);
}

TEST(ConsoleCommandsWithoutWidgets, OnlyTheCategoryMovesAndNothingBreaks) {
    // SetEnvironment is not called, so no ini file is read and no widgets are built. The commands
    // have to cope with null widgets.
    ExampleInternalsPlugin plugin;
    plugin.categoryTimingTable["GT3"];
    plugin.categoryTimingTable["LMP2"];
    const Bytes commands[] = {
        command::DisplayOption(2, 1),
        command::DisplayOption(kSetTowerDataMode, 1),
        command::DisplayOption(kSetTowerDataMode, 5),
        command::DisplayOption(5, 1),
        command::SetWidgetVisible(kRemoteTower, 0),
        command::SetWidgetVisible(0, 0),
        command::GetWidgetStatus(),
        command::GetEnvironmentPath(),
        command::RadarImage(2, 2),
    };
    for (const Bytes& datagram : commands) {
        Execute(plugin, datagram);
    }
    // None of the nine commands moves the index, so the next one has to lead from 0 to 1.
    EXPECT_EQ(plugin.activeCategoryIndex, 0);
    Execute(plugin, command::DisplayOption(kSelectNextCategory, 0));
    EXPECT_EQ(plugin.activeCategoryIndex, 1);
}

// Each reload stops the listener it started before: one that lived on would hold the
// port, so the new one could not bind and the old one would keep applying commands.
TEST_F(ConsoleCommands, AfterManyReloadsExactlyOneListenerAnswers) {
    // Ten categories keep a repeated command visible: applied twice, it would give 2 and not wrap
    // to a value that looks right.
    AddCategories(10);
    for (int i = 0; i < 100; ++i) {
        plugin->LoadUI();
    }
    SendCommand(command::DisplayOption(kSelectNextCategory, 0));
    ASSERT_TRUE(DrainUntilCategory(1)) << "the command sent after the reloads never came";
    // Gives a late duplicate time to reach the queue before the last drain.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    plugin->DrainConsoleCommands();
    EXPECT_EQ(plugin->activeCategoryIndex, 1) << "the command was applied more than once";

    // A changed port takes effect at the reload.
    const uint16_t oldPort = listenPort;
    listenPort = ConsolePeer::FreePort();
    ASSERT_NE(listenPort, 0);
    // The new file has no [UI] section. That does not matter here, since the category index moves
    // without widgets.
    folder.WriteFile("Orvane.ini",
                     "[RemoteConsole]\nAddress=127.0.0.1\nPort=" + std::to_string(console.Port()) +
                         "\n[Plugin.ConsoleListener]\nPort=" + std::to_string(listenPort) + "\n");
    plugin->LoadUI();
    SendCommand(command::DisplayOption(kSelectNextCategory, 0));
    // The index goes on from 1, so both it and the category table outlast the reload.
    EXPECT_TRUE(DrainUntilCategory(2));
    ConsolePeer previousPort;
    EXPECT_TRUE(previousPort.Open(oldPort)) << "the old port is still held";
}

TEST_F(ConsoleCommands, NoListenerWithoutAConsole) {
    // The name cannot resolve, because .invalid is reserved. The listener's port is still set, so
    // only the bad console address can keep the listener from starting.
    folder.WriteFile("Orvane.ini", "[RemoteConsole]\nAddress=no.such.host.invalid\n"
                                   "[Plugin.ConsoleListener]\nPort=" +
                                       std::to_string(listenPort) + "\n");
    plugin->LoadUI();
    ASSERT_FALSE(plugin->consoleAddressValid);
    // SetUp's load had a listener on this port. Binding it works only if the reload closed that
    // one and opened no other.
    ConsolePeer sameport;
    EXPECT_TRUE(sameport.Open(listenPort)) << "a listener still holds the port";
}

// A command that arrives during Shutdown must never be applied: the widgets it could
// reach are about to go.
TEST_F(ConsoleCommands, ShutdownDuringABurstEndsTheListenerAndAppliesNothingMore) {
    // Enough categories to rule out a wrap: at one command per millisecond, 10000 last for about
    // ten seconds. The index only grows, so an unchanged value means that nothing was applied.
    AddCategories(10000);
    // Atomic because the sender's thread reads it while this one writes it.
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        ConsolePeer from;
        // The console's address is 127.0.0.1, so any loopback socket speaks for it.
        if (!from.Open(0)) {
            return;
        }
        const Bytes next = command::DisplayOption(kSelectNextCategory, 0);
        while (sending) {
            from.SendTo(listenPort, next.data(), next.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Five applied commands show that the burst is flowing before Shutdown is called. The test is
    // >= because one drain may apply several.
    ASSERT_TRUE(DrainUntil([&] { return plugin->activeCategoryIndex >= 5; }));

    const Clock::time_point begun = Clock::now();
    plugin->Shutdown();
    // Stopping must not take long even while datagrams keep arriving.
    EXPECT_LT(Clock::now() - begun, std::chrono::seconds(1));
    // Read after Shutdown has returned: commands applied up to then count, later ones do not.
    const int32_t reached = plugin->activeCategoryIndex;

    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The sender is still at work here, so both an explicit drain and a frame get the chance to
    // apply something late.
    plugin->DrainConsoleCommands();
    plugin->UpdateHardware(0.016);
    sending = false;
    // The lambda refers to locals of this test, so the thread has to end before they do;
    // destroying a std::thread that was not joined would end the program.
    sender.join();
    EXPECT_EQ(plugin->activeCategoryIndex, reached);
    ConsolePeer samePort;
    EXPECT_TRUE(samePort.Open(listenPort)) << "the listener's socket outlived Shutdown";
}

// PreReset deletes and rebuilds the widgets while commands that reach them keep coming:
// the listener must never touch a widget (run under the address and thread checkers).
TEST_F(ConsoleCommands, DeviceResetsDuringACommandBurstAreClean) {
    AddCategories(3);
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        ConsolePeer from;
        if (!from.Open(0)) {
            return;
        }
        // Four of the six kinds change a widget and one reads them all for the status; the
        // category step needs none.
        const Bytes burst[] = {command::DisplayOption(kSetTowerDataMode, 1),
                               command::SetWidgetVisible(kRemoteTower, 0),
                               command::SetWidgetVisible(kRemoteDriverDetail, 1),
                               command::GetWidgetStatus(),
                               command::DisplayOption(kSelectNextCategory, 0),
                               command::DisplayOption(5, 1)};
        for (std::size_t i = 0; sending; ++i) {
            // The division gives the number of entries, 6, so i = 7 picks the second one again.
            const Bytes& next = burst[i % (sizeof burst / sizeof burst[0])];
            from.SendTo(listenPort, next.data(), next.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ScreenInfoV01 screen = {};
    for (int i = 0; i < 30; ++i) {
        plugin->PreReset(screen);
        plugin->PostReset(screen);
        // Three frames with pauses of 5 ms leave about 15 ms between resets, time for a dozen or
        // so commands to arrive and be applied to the rebuilt widgets.
        for (int frame = 0; frame < 3; ++frame) {
            plugin->UpdateHardware(0.016);
            plugin->RenderScreenAfterOverlays(screen);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    sending = false;
    sender.join();
    EXPECT_TRUE(plugin->WidgetsExist());
    plugin->Shutdown();
}
