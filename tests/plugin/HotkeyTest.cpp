// The operator's keyboard, frame by frame: digit keys that type a place, the camera type
// modifiers and the hotkeys. The keys are a table the plugin reads in place of the
// system's keyboard, so these cases run on both builds.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ConsolePeer.h"
#include "PluginFolder.h"
#include "ScoringScript.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/WidgetTower.h"

using orvane::ExampleInternalsPlugin;

namespace {

constexpr int kShift = 0x10;
constexpr int kCtrl = 0x11;
constexpr int kAlt = 0x12;
constexpr int kPin = 'P';
constexpr int kMonitor = 'M';
constexpr int kCategories = 'C';
constexpr int kTower = 'T'; // with Ctrl
constexpr int kProfiles = 'F';
constexpr int kReload = 'R';
constexpr uint8_t kWidgetStatusType = 6;
constexpr int kQuietMilliseconds = 50;

// The keyboard the plugin polls: which codes are down and which window has the focus.
std::array<bool, 256> keysDown{};
void* focusedWindow = nullptr;

bool TableKeyDown(int32_t code) {
    return code >= 0 && code < static_cast<int32_t>(keysDown.size()) &&
           keysDown[static_cast<std::size_t>(code)];
}

void* TableFocus() {
    return focusedWindow;
}

// The [Keyboard] lines of the usual settings; a case may replace or add to them.
const std::string kKeyboard = "toggleDisplayOnMonitor.key.virtualCode=77\n"
                              "cycleCategories.key.virtualCode=67\n"
                              "cycleTower.modifier.virtualCode=17\n"
                              "cycleTower.key.virtualCode=84\n"
                              "reloadUI.key.virtualCode=82\n";

// PinUnpin on P; the digits on their own keys, cockpit on Alt and swingman on Shift.
std::string OtherKeys() {
    std::string keys = "[Keyboard.DriverTiming]\nPinUnpin.key.virtualCode=80\n"
                       "[Keyboard.CameraControl]\n"
                       "camera.cockpit.modifier.virtualCode=18\n"
                       "camera.swingman.modifier.virtualCode=16\n";
    for (int digit = 0; digit < 10; ++digit) {
        keys += std::to_string(digit) + ".key.virtualCode=" + std::to_string('0' + digit) + "\n";
    }
    return keys;
}

// Profile 2 hides the Driver Panel, profile 3 the Tower.
std::string UiFile(int profileCount, const std::string& profile2 = "") {
    return "[Profiles]\ncount=" + std::to_string(profileCount) +
           "\ncycleProfiles.key.virtualCode=70\n"
           "[Profile.2]\nDriverPanel.hide=1\n" +
           profile2 + "[Profile.3]\nTower.hide=1\n";
}

// Some frames in which the same keys are down.
struct Step {
    std::vector<int> keys;
    double dt = 0.1;
    int frames = 1;
    bool focus = true;
};

struct Commit {
    int place;
    int frame; // index of the frame after which the place waited for the scoring update
    bool operator==(const Commit& other) const {
        return place == other.place && frame == other.frame;
    }
};

std::ostream& operator<<(std::ostream& out, const Commit& commit) {
    return out << "{" << commit.place << " after frame " << commit.frame << "}";
}

class Hotkeys : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(console.Open(0));
        Load(UiFile(3));
    }

    void TearDown() override {
        keysDown = {};
        focusedWindow = nullptr;
    }

    std::string Settings(const std::string& keyboard) const {
        return "[UI]\nini=ui.ini\n[RemoteConsole]\nAddress=127.0.0.1\nPort=" +
               std::to_string(console.Port()) + "\n[Keyboard]\n" + keyboard + OtherKeys();
    }

    // A new plugin in a session, its screen known and its widgets configured as the first
    // frame leaves them, reading the table keyboard.
    void Load(const std::string& ui, const std::string& keyboard = kKeyboard) {
        folder.WriteFile("Orvane.ini", Settings(keyboard));
        folder.WriteFile("ui.ini", ui);
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->keyDown = &TableKeyDown;
        plugin->focusWindow = &TableFocus;
        plugin->SetEnvironment(folder.Environment());
        plugin->StartSession();
        ScreenInfoV01 screen = {};
        screen.mAppWindow = &window;
        plugin->InitScreen(screen);
        plugin->driverDetail->common.initialized = true;
        plugin->widgetTower->common.initialized = true;
        Datagrams();
    }

    void Frame(const std::vector<int>& keys, double dt = 0.1, bool focus = true) {
        keysDown = {};
        for (int key : keys) {
            keysDown[static_cast<std::size_t>(key)] = true;
        }
        focusedWindow = focus ? &window : &otherWindow;
        plugin->UpdateHardware(dt);
    }

    // Runs the steps; each place handed to the scoring update is taken away as the
    // update would take it.
    std::vector<Commit> Run(const std::vector<Step>& steps) {
        std::vector<Commit> commits;
        int frame = 0;
        for (const Step& step : steps) {
            for (int i = 0; i < step.frames; ++i, ++frame) {
                Frame(step.keys, step.dt, step.focus);
                highestTyped = std::max(highestTyped, plugin->typedNumber);
                if (plugin->pendingPlace != 0) {
                    commits.push_back({plugin->pendingPlace, frame});
                    plugin->pendingPlace = 0;
                }
            }
        }
        return commits;
    }

    std::vector<std::vector<uint8_t>> Datagrams() { return console.ReceiveAll(kQuietMilliseconds); }

    std::vector<std::vector<uint8_t>> StatusDatagrams() {
        return console.ReceiveAllOfType(kWidgetStatusType, kQuietMilliseconds);
    }

    int32_t highestTyped = 0;
    int window = 0;
    int otherWindow = 0;
    ConsolePeer console;
    PluginFolder folder;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

TEST_F(Hotkeys, DigitsTypeThePlaceToFollow) {
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<Commit> commits;
        int cameraType = -1; // requestedCameraType at the end
    };
    const Row rows[] = {
        {"1 and 0.2 s later 4", {{{'1'}}, {{}}, {{'4'}}, {{}, 0.1, 6}}, {{14, 6}}},
        {"1, half a second, 4", {{{'1'}}, {{}, 0.1, 5}, {{'4'}}, {{}, 0.1, 5}}, {{1, 4}, {4, 10}}},
        // The pause is counted strictly: 0.375 s after the digit is still typing time.
        {"committed only past 0.375 s", {{{'5'}, 0.125}, {{}, 0.125, 4}}, {{5, 4}}},
        {"0 alone", {{{'0'}}, {{}, 0.1, 10}}, {}},
        {"2 then 0", {{{'2'}}, {{'0'}}, {{}, 0.1, 5}}, {{20, 5}}},
        {"0 then 7", {{{'0'}}, {{'7'}}, {{}, 0.1, 5}}, {{7, 5}}},
        {"3, release, 3", {{{'3'}}, {{}}, {{'3'}}, {{}, 0.1, 5}}, {{33, 6}}},
        {"3 held over frames", {{{'3'}, 0.1, 3}, {{}, 0.1, 5}}, {{3, 4}}},
        {"2 held while 5 goes down", {{{'2'}}, {{'2', '5'}}, {{}, 0.1, 5}}, {{25, 5}}},
        {"two digits in one frame: the lower", {{{'6', '4'}}, {{}, 0.1, 5}}, {{4, 4}}},
        {"255 is a place", {{{'2'}}, {{'5'}}, {{}}, {{'5'}}, {{}, 0.1, 5}}, {{255, 7}}},
        {"256 is none", {{{'2'}}, {{'5'}}, {{'6'}}, {{}, 0.1, 10}}, {}},
        // Once the number is no place, further digits are not taken and cannot overflow
        // it; after it is dropped a new number starts.
        {"eleven digits, then a new number",
         {{{'1'}}, {{'0'}}, {{}}, {{'0'}}, {{}},          {{'0'}}, {{}},        {{'0'}},
          {{}},    {{'0'}}, {{}}, {{'0'}}, {{}},          {{'0'}}, {{}},        {{'0'}},
          {{}},    {{'0'}}, {{}}, {{'0'}}, {{}, 0.1, 10}, {{'8'}}, {{}, 0.1, 5}},
         {{8, 34}}},
        {"focus lost after the digit: committed all the same",
         {{{'9'}}, {{}, 0.1, 5, false}},
         {{9, 4}}},
        {"digit without focus", {{{'9'}, 0.1, 1, false}, {{}, 0.1, 5}}, {}},
        {"swingman held with the first digit only",
         {{{kShift, '3'}}, {{}}, {{'4'}}, {{}, 0.1, 5}},
         {{34, 6}},
         3},
        {"cockpit and swingman: the lower type",
         {{{kShift, kAlt, '3'}}, {{}, 0.1, 5}},
         {{3, 4}},
         1},
        // A modifier counts only in the frame a digit registers.
        {"modifier after the digit", {{{'3'}}, {{'3', kShift}}, {{}, 0.1, 5}}, {{3, 4}}},
    };
    for (const Row& row : rows) {
        Load(UiFile(3));
        highestTyped = 0;
        EXPECT_EQ(Run(row.steps), row.commits) << row.name;
        EXPECT_EQ(plugin->requestedCameraType, row.cameraType) << row.name;
        // A number past 255 takes no further digit, so it never grows past four digits.
        EXPECT_LE(highestTyped, 2559) << row.name;
    }
}

TEST_F(Hotkeys, DigitsWaitForTheScreenAndSurviveNoSessionRestart) {
    // Before InitScreen the simulation's window is not known: a null focus (another
    // program in front) must not count as the simulation's.
    plugin = std::make_unique<ExampleInternalsPlugin>();
    plugin->keyDown = &TableKeyDown;
    plugin->focusWindow = &TableFocus;
    plugin->SetEnvironment(folder.Environment());
    plugin->StartSession();
    keysDown['4'] = true;
    focusedWindow = nullptr;
    plugin->UpdateHardware(0.1);
    EXPECT_EQ(plugin->typedNumber, 0);
    EXPECT_EQ(plugin->lastKey, 0);

    // A number typed just before a session restart is not committed in the new session
    // (the restarted clock would otherwise hold it back for seconds, then commit it).
    Load(UiFile(3));
    EXPECT_EQ(Run({{{'1'}, 5.0}, {{}}}), std::vector<Commit>{});
    plugin->StartSession();
    EXPECT_EQ(Run({{{}, 0.1, 60}}), std::vector<Commit>{});
    EXPECT_EQ(Run({{{'2'}}, {{}, 0.1, 5}}), (std::vector<Commit>{{2, 4}}));
}

TEST_F(Hotkeys, AHotkeyActsOncePerPressAfterAnEmptyFrame) {
    struct Row {
        const char* name;
        std::vector<Step> steps;
        bool displayOnMonitor;
        int towerMode;
        int typedNumber = 0;
    };
    const Row rows[] = {
        // lastKey starts at 0: the digit 0 counts as held until a frame without keys.
        {"first frames of the object", {{{kMonitor}, 0.1, 3}}, true, 0},
        {"after an empty frame", {{{}}, {{kMonitor}}}, false, 0},
        {"held for many frames", {{{}}, {{kMonitor}, 0.1, 10}}, false, 0},
        {"pressed twice", {{{}}, {{kMonitor}}, {{}}, {{kMonitor}}}, true, 0},
        {"cycleTower with its modifier", {{{}}, {{kCtrl, kTower}}}, true, 1},
        {"cycleTower without its modifier", {{{}}, {{kTower}}}, true, 0},
        {"modifier pressed after the key", {{{}}, {{kTower}}, {{kTower, kCtrl}, 0.1, 3}}, true, 0},
        // PinUnpin comes first and holds the frame, with or without its widget.
        {"PinUnpin and the monitor key held", {{{}}, {{kPin, kMonitor}, 0.1, 3}}, true, 0},
        {"the monitor key and cycleTower held", {{{}}, {{kMonitor, kCtrl, kTower}}}, false, 0},
        {"a second hotkey while the first is held",
         {{{}}, {{kMonitor}}, {{kMonitor, kCtrl, kTower}}},
         false,
         0},
        {"a held digit masks the hotkeys",
         {{{}}, {{'1'}}, {{'1', kMonitor}}, {{kMonitor}}},
         true,
         0,
         1},
        {"a digit pressed while a hotkey is held",
         {{{}}, {{kMonitor}}, {{kMonitor, '2'}}},
         false,
         0,
         2},
        {"without focus", {{{}}, {{kMonitor}, 0.1, 1, false}}, true, 0},
        {"held through a loss of focus",
         {{{}}, {{kMonitor}}, {{kMonitor}, 0.1, 2, false}, {{kMonitor}}},
         false,
         0},
        {"released without focus, pressed again",
         {{{}}, {{kMonitor}}, {{}, 0.1, 1, false}, {{kMonitor}}},
         false,
         0},
    };
    for (const Row& row : rows) {
        Load(UiFile(3));
        Run(row.steps);
        EXPECT_EQ(plugin->displayOnMonitor, row.displayOnMonitor) << row.name;
        EXPECT_EQ(plugin->widgetTower->dataMode, row.towerMode) << row.name;
        EXPECT_EQ(plugin->typedNumber, row.typedNumber) << row.name;
    }
}

TEST_F(Hotkeys, AModifierOfZeroAllowsANegativeOneNever) {
    struct Row {
        int modifier;
        std::vector<int> keys;
        bool acts;
    };
    const Row rows[] = {
        {0, {kMonitor}, true},      {0, {kMonitor, kCtrl}, true},
        {kCtrl, {kMonitor}, false}, {kCtrl, {kCtrl, kMonitor}, true},
        {-1, {kMonitor}, false},    {-17, {kMonitor, kCtrl}, false},
    };
    for (const Row& row : rows) {
        Load(UiFile(3), kKeyboard + "toggleDisplayOnMonitor.modifier.virtualCode=" +
                            std::to_string(row.modifier) + "\n");
        Run({{{}}, {row.keys}});
        EXPECT_EQ(plugin->displayOnMonitor, !row.acts) << row.modifier;
    }
}

TEST_F(Hotkeys, CameraControlOffInTheProfileLeavesTheDigitsToTheHotkeys) {
    // The 5 key is both the digit 5 and the cycleTower key (no modifier).
    Load(UiFile(3, "disable.camera.control=1\n"), "cycleTower.key.virtualCode=53\n");
    ASSERT_TRUE(plugin->cameraControlProfiles[1].disableCameraControl);

    plugin->activeProfile = 1;
    EXPECT_EQ(Run({{{}}, {{'5'}}, {{}, 0.1, 5}}), std::vector<Commit>{});
    EXPECT_EQ(plugin->widgetTower->dataMode, 1);

    plugin->activeProfile = 0;
    EXPECT_EQ(Run({{{}}, {{'5'}}, {{}, 0.1, 5}}), (std::vector<Commit>{{5, 5}}));
    EXPECT_EQ(plugin->widgetTower->dataMode, 1);

    // A profile index outside the core's ten counts as camera control on.
    plugin->activeProfile = 10;
    EXPECT_EQ(Run({{{}}, {{'5'}}, {{}, 0.1, 5}}), (std::vector<Commit>{{5, 5}}));
}

TEST_F(Hotkeys, ProfileCycleStaysInsideTheUsableProfilesAndReports) {
    struct Row {
        int profileCount;
        int startProfile;
        std::vector<int> profiles; // after each press
    };
    const Row rows[] = {
        {0, 0, {0, 0}},       {1, 0, {0, 0}},
        {3, 0, {1, 2, 0, 1}}, {12, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {-1, 0, {0, 0}},      {3, 7, {0, 1}},
        {3, -4, {0, 1}},
    };
    for (const Row& row : rows) {
        Load(UiFile(row.profileCount));
        plugin->activeProfile = row.startProfile;
        Frame({});
        for (int expected : row.profiles) {
            Frame({kProfiles});
            Frame({});
            EXPECT_EQ(plugin->activeProfile, expected) << row.profileCount;
            const auto status = StatusDatagrams();
            ASSERT_EQ(status.size(), 1u) << row.profileCount;
            // Profile 2 (index 1) hides the panel, profile 3 (index 2) the Tower, both only
            // where the file has those profiles.
            const bool panelShown = !(expected == 1 && row.profileCount >= 2);
            const bool towerShown = !(expected == 2 && row.profileCount >= 3);
            EXPECT_EQ(status[0][2], panelShown ? 1 : 0) << row.profileCount << " " << expected;
            EXPECT_EQ(status[0][10], towerShown ? 1 : 0) << row.profileCount << " " << expected;
        }
    }
}

TEST_F(Hotkeys, TowerColumnWrapsAfterTheSixth) {
    plugin->widgetTower->dataMode = 5;
    Run({{{}}, {{kCtrl, kTower}}});
    EXPECT_EQ(plugin->widgetTower->dataMode, 0);
}

TEST_F(Hotkeys, CategoryCycleReachesEveryCategoryAndAll) {
    struct Row {
        std::vector<std::string> classes;
        std::vector<int> indexes; // after each press
    };
    const Row rows[] = {
        {{}, {0, 0}},
        {{"GT3"}, {1, 0, 1}},
        {{"GT3", "LMP", "GTE"}, {1, 2, 3, 0, 1}},
    };
    for (const Row& row : rows) {
        Load(UiFile(3));
        if (!row.classes.empty()) {
            ScoringScript script;
            int slot = 1;
            for (const std::string& vehicleClass : row.classes) {
                script.Car(slot, "Driver " + std::to_string(slot)).VehicleClass(vehicleClass);
                ++slot;
            }
            plugin->UpdateScoring(script.Info());
        }
        ASSERT_EQ(plugin->categoryTimingTable.size(), row.classes.size());
        for (int expected : row.indexes) {
            Run({{{}}, {{kCategories}}});
            EXPECT_EQ(plugin->activeCategoryIndex, expected) << row.classes.size();
        }
    }
}

TEST_F(Hotkeys, ReloadReadsTheKeysAgainAndForgetsTheDrivers) {
    ScoringScript script;
    script.Car(4, "Lena Marsh").Player(true).VehicleClass("GT3");
    script.Car(6, "Ole Brink").VehicleClass("LMP");
    plugin->UpdateScoring(script.Info());
    ASSERT_NE(plugin->focusedDriver, nullptr);
    plugin->activeProfile = 2;
    plugin->activeCategoryIndex = 1;

    // The monitor key moves from M to N.
    folder.WriteFile(
        "Orvane.ini",
        Settings("toggleDisplayOnMonitor.key.virtualCode=78\nreloadUI.key.virtualCode=82\n"));
    Run({{{}}, {{kReload}}});

    EXPECT_EQ(plugin->focusedDriver, nullptr);
    EXPECT_TRUE(plugin->driverInfoTable.empty());
    EXPECT_EQ(plugin->toggleDisplayOnMonitorKey, 'N');
    EXPECT_EQ(plugin->categoryTimingTable.size(), 2u);
    ASSERT_NE(plugin->overallTiming, nullptr);
    EXPECT_EQ(plugin->activeProfile, 2);
    EXPECT_EQ(plugin->activeCategoryIndex, 1);

    Run({{{}}, {{kMonitor}}});
    EXPECT_TRUE(plugin->displayOnMonitor);
    Run({{{}}, {{'N'}}});
    EXPECT_FALSE(plugin->displayOnMonitor);

    // The next scoring update finds the focused car again.
    plugin->UpdateScoring(script.Info());
    ASSERT_NE(plugin->focusedDriver, nullptr);
    EXPECT_EQ(plugin->focusedDriver->slotId, 4);
}
