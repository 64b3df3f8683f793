// The Scrolling Banner's strip and pages over a clock the test advances, and its restart
// when the operator changes the category. Nothing here reads what was drawn, so these
// cases run on both builds: without loaded fonts an item is as wide as its texts'
// rectangles say.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CommandDatagram.h"
#include "PluginFolder.h"
#include "ScoringScript.h"
#include "TempFolder.h"
#include "core/model/DriverTables.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/WidgetScrollingBanner.h"

using orvane::ByPlaceTable;
using orvane::CategoryTimingTable;
using orvane::ExampleInternalsPlugin;
using orvane::WidgetScrollingBanner;

namespace {

// Steps the banner through frames at chosen clocks and checks its scroll position and page, first
// on the widget alone, then inside a whole plugin. BannerMotion builds the widget from files and
// hands it the car count through Update before the first Render; the position, page and last clock
// carry over from frame to frame, so the order of the clocks matters. BannerRestart reaches the
// banner through the hotkey and the console datagrams, with key and focus functions of its own,
// and checks which parts of that state each route resets.
constexpr int32_t kScreenWidth = 1920;
// Each item: its number in 0..99, then the gap of 10: 110 pixels.
const char* const kPlace =
    "[Scrolling Banner.Place]\navailable=1\ntext.left=0\ntext.right=99\ntext.bottom=40\n";

class BannerMotion : public testing::Test {
protected:
    BannerMotion() : byPlace(std::make_unique<ByPlaceTable>()) {
        screen.mWidth = kScreenWidth;
        screen.mHeight = 1080;
    }

    // The flag is global; clearing it here keeps a test that stops early from leaving a replay
    // running for the next one.
    void TearDown() override { orvane::replayActive = false; }

    // Profile 2 hides the banner.
    void Build(const std::string& mainKeys, int cars) {
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini", "[Profiles]\ncount=2\n[Profile.2]\nScrollingBanner.hide=1\n"
                                    "[UI Widgets]\nScrollingBanner.ini=banner.ini\n");
        // mainKeys belong to the main section because kPlace opens the next one. The newline
        // between them lets a caller leave its last key without one.
        temp.Write("Orvane/banner.ini",
                   "[Scrolling Banner]\navailable=1\n" + mainKeys + "\n" + kPlace);
        // A new widget each time, so a row of a table starts without the scroll position, page or
        // clock of the row before.
        banner =
            std::make_unique<WidgetScrollingBanner>((temp.Path() + "/Orvane/").c_str(), ui.c_str());
        banner->Initialize(screen, resources);
        *byPlace = ByPlaceTable();
        for (int p = 0; p < cars && p < orvane::kPlaceCount; ++p) {
            (*byPlace)[static_cast<std::size_t>(p)].slotId = p + 1;
        }
        ScoringInfoV01 info = {};
        info.mNumVehicles = cars;
        banner->Update(info, *byPlace);
    }

    void Frame(double clock, int32_t profile = 0) {
        banner->Render(profile, screen, false, resources, *byPlace, categories, 0, clock);
    }

    TempFolder temp;
    orvane::DrawingResources resources;
    ScreenInfoV01 screen = {};
    std::unique_ptr<ByPlaceTable> byPlace;
    CategoryTimingTable categories;
    std::unique_ptr<WidgetScrollingBanner> banner;
};

} // namespace

// The first frame puts the strip at the right edge, 1920; each later one subtracts speed times
// elapsed seconds, so 1 s at 100 gives 1820. Leaving is checked before moving: 27.5 gives 1820 -
// 2150 = -330, where the right end is at 0, and 27.51 still moves on to -331. Only the frame after
// that goes back to 1920, without moving. A last clock of 0 counts as no earlier frame, which is
// why the frame at 1.0 after one at 0.0 stands still.
TEST_F(BannerMotion, StripMovesAtItsSpeedAndStartsAgainOnceItHasLeft) {
    struct Step {
        double clock;
        double scrollX; // after the frame
    };
    struct Row {
        const char* label;
        const char* keys;
        std::vector<Step> frames;
    };
    // Three items: the strip is 330 pixels long, its last gap included.
    const Row rows[] = {
        {"one second at the default 100", "", {{5.0, 1920.0}, {6.0, 1820.0}, {6.5, 1770.0}}},
        {"speed 50", "scrolling.speed=50", {{5.0, 1920.0}, {7.0, 1820.0}}},
        {"speed 0 keeps the strip still", "scrolling.speed=0", {{5.0, 1920.0}, {60.0, 1920.0}}},
        // A strip moving right would never leave the screen, so never start again.
        {"a negative speed is the default", "scrolling.speed=-100", {{5.0, 1920.0}, {6.0, 1820.0}}},
        {"a clock that goes back moves nothing on that frame",
         "",
         {{5.0, 1920.0}, {6.0, 1820.0}, {2.0, 1820.0}, {3.0, 1720.0}}},
        {"a clock back at 0 is a fresh start",
         "",
         {{5.0, 1920.0}, {6.0, 1820.0}, {0.0, 1820.0}, {1.0, 1820.0}, {2.0, 1720.0}}},
        {"the right end at 0 still moves, left of 0 starts again",
         "",
         {{5.0, 1920.0},
          {6.0, 1820.0},
          {27.5, -330.0},
          {27.51, -331.0},
          {27.52, 1920.0},
          {28.52, 1820.0}}},
        {"the first frame after a long pause moves by the whole pause",
         "",
         {{5.0, 1920.0}, {10005.0, 1920.0 - 1000000.0}, {10005.5, 1920.0}}},
    };
    for (const Row& row : rows) {
        Build(row.keys, 3);
        for (const Step& frame : row.frames) {
            Frame(frame.clock);
            // Steps such as 27.51 - 27.5 have no exact binary value, so the position is compared
            // with a tolerance.
            EXPECT_NEAR(banner->scrollX, frame.scrollX, 1e-6)
                << row.label << ", clock " << frame.clock;
        }
    }
}

// A frame that is not drawn leaves both the position and the last clock alone. After 1820 at 6.0,
// two skipped frames keep 1820, and the frame at 9.0 moves by 3 s at once, to 1520. Drawn frames
// get there in steps: 1720, 1620, 1520.
TEST_F(BannerMotion, TimeNotDrawnCountsAsElapsed) {
    struct Row {
        const char* label;
        bool displayedInReplay;
        bool replay;        // else hidden by the profile
        double duringPause; // scrollX after the frames at 7 and 8
    };
    // The last row shows that displayedInReplay lifts only the replay's ban; a profile that hides
    // the banner still does.
    const Row rows[] = {
        {"replay, not shown in replays", false, true, 1820.0},
        {"replay, shown in replays", true, true, 1620.0},
        {"hidden in the profile", false, false, 1820.0},
        {"hidden in the profile, shown in replays", true, false, 1820.0},
    };
    for (const Row& row : rows) {
        Build(row.displayedInReplay ? "displayedInReplay=1" : "", 3);
        EXPECT_EQ(banner->displayedInReplay, row.displayedInReplay) << row.label;
        Frame(5.0);
        Frame(6.0);
        orvane::replayActive = row.replay;
        // Index 1 is [Profile.2], the one that hides the banner.
        const int32_t profile = row.replay ? 0 : 1;
        Frame(7.0, profile);
        Frame(8.0, profile);
        EXPECT_DOUBLE_EQ(banner->scrollX, row.duringPause) << row.label;
        orvane::replayActive = false;
        Frame(9.0);
        EXPECT_DOUBLE_EQ(banner->scrollX, 1520.0) << row.label << ": the whole time is made up";
    }
}

// With the default of 5 s, a first frame at 1 makes turns due at 6, 11 and 16, however late the
// frames come: a turn at 6.9 is still followed by one at 11.1. At 17 after a pause three turns are
// due, and each frame takes one, giving 1, 2, 0 and then rest. 12 cars at 5 a page make three
// pages; 30 make exactly six, with no empty seventh.
TEST_F(BannerMotion, PagesTurnOnAFixedGridAndWrapOverAllCars) {
    struct Row {
        const char* label;
        int cars;
        std::string keys;
        std::vector<double> clocks;
        std::vector<int32_t> pages; // after each frame
    };
    const std::string paged = "display.mode=1\n";
    const Row rows[] = {
        {"12 cars, 5 a page", 12, paged, {1, 5.9, 6, 11, 16, 21}, {0, 0, 1, 2, 0, 1}},
        {"30 cars, 5 a page", 30, paged, {1, 6, 11, 16, 21, 26, 31}, {0, 1, 2, 3, 4, 5, 0}},
        {"late frames: the next page comes sooner", 12, paged, {1, 6.9, 11.1, 16}, {0, 1, 2, 0}},
        {"after a pause one page a frame until the grid is met",
         12,
         paged,
         {1, 17, 17, 17, 17},
         {0, 1, 2, 0, 0}},
        {"duration 2000", 12, paged + "pagination.duration=2000\n", {1, 3, 5}, {0, 1, 2}},
        // No duration would turn the page on every frame, for ever.
        {"duration 0 is the default",
         12,
         paged + "pagination.duration=0\n",
         {1, 1.1, 1.2, 6},
         {0, 0, 0, 1}},
        {"negative duration is the default",
         12,
         paged + "pagination.duration=-5000\n",
         {1, 1.1, 6},
         {0, 0, 1}},
        // No items per page: no page at all, and no counter that grows for ever.
        {"0 a page", 12, paged + "pagination.nb.driver=0\n", {1, 6, 11, 16}, {0, 0, 0, 0}},
        {"negative a page", 12, paged + "pagination.nb.driver=-3\n", {1, 6, 11}, {0, 0, 0}},
        {"huge a page: one page, no overflow",
         12,
         paged + "pagination.nb.driver=2147483647\n",
         {1, 6, 11},
         {0, 0, 0}},
        {"no cars", 0, paged, {1, 6, 11}, {0, 0, 0}},
        {"scroll mode keeps page 0", 12, "", {1, 6, 11}, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        Build(row.keys, row.cars);
        // The loop below indexes pages by the position in clocks, so a row of unequal lists must
        // stop here.
        ASSERT_EQ(row.clocks.size(), row.pages.size()) << row.label;
        for (std::size_t i = 0; i < row.clocks.size(); ++i) {
            Frame(row.clocks[i]);
            EXPECT_EQ(banner->page, row.pages[i]) << row.label << ", clock " << row.clocks[i];
        }
        // The scroll mode row is left out because its strip does move.
        if (banner->displayMode == 1) {
            EXPECT_EQ(banner->scrollX, 0.0) << row.label << ": pages are drawn from x 0";
        }
    }
}

TEST_F(BannerMotion, PageCounterStaysWithinTheRowsAWalkCanShow) {
    // A host count beyond the table: the pages after the 255th row are all empty, so
    // the counter wraps there instead of climbing towards an overflow.
    Build("display.mode=1\npagination.nb.driver=1\npagination.duration=1000", 0);
    ScoringInfoV01 info = {};
    // Only the count is huge; the table stays as Build left it, empty, so any limit on the pages
    // has to come from the rows and not from the count.
    info.mNumVehicles = INT32_MAX;
    banner->Update(info, *byPlace);
    int32_t highest = 0;
    bool wrapped = false;
    // One frame a second with a page duration of 1 s turns one page a frame after the first. Page
    // 254 is reached at second 255 and the wrap comes at 256, so 300 frames are enough to see
    // both.
    for (int second = 1; second <= 300; ++second) {
        const int32_t before = banner->page;
        Frame(static_cast<double>(second));
        highest = std::max(highest, banner->page);
        // Counts only a return from a later page; the page 0 of the opening frame is no wrap.
        wrapped = wrapped || (before > 0 && banner->page == 0);
    }
    EXPECT_EQ(highest, orvane::kPlaceCount - 1);
    EXPECT_TRUE(wrapped);
}

namespace {

// 'C' is 67, the virtual code that SetUp writes to the ini; the two have to change together.
constexpr int kCycleKey = 'C';
// Kept outside the fixture because TableKeyDown is a free function that is given nothing but a key
// code.
std::array<bool, 256> keysDown{};
// Only its address matters: it serves as the window handle for both the screen and the focus, so
// the plugin's window appears to have the keyboard.
int window = 0;

bool TableKeyDown(int32_t code) {
    // The range is tested before the index is used, so a code of -1 or 256 reads as a key that is
    // up.
    return code >= 0 && code < 256 && keysDown[static_cast<std::size_t>(code)];
}
void* TableFocus() {
    return &window;
}

// A plugin with the banner in its layout and the category hotkey on C.
class BannerRestart : public testing::Test {
protected:
    void SetUp() override {
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n[Keyboard]\n"
                                       "cycleCategories.key.virtualCode=67\n");
        folder.WriteFile("ui.ini", "[UI Widgets]\nScrollingBanner.ini=banner.ini\n");
        folder.WriteFile("banner.ini", std::string("[Scrolling Banner]\navailable=1\n") + kPlace);
        plugin = std::make_unique<ExampleInternalsPlugin>();
        // Set before the plugin runs its first hardware update, so the keys and focus come from
        // the test and not from the machine it runs on.
        plugin->keyDown = &TableKeyDown;
        plugin->focusWindow = &TableFocus;
        plugin->SetEnvironment(folder.Environment());
        plugin->StartSession();
        ScreenInfoV01 screen = {};
        screen.mAppWindow = &window;
        plugin->InitScreen(screen);
        ASSERT_TRUE(plugin->WidgetsExist());
        ASSERT_NE(plugin->widgetScrollingBanner, nullptr);
    }

    // The key table outlives the fixture, so a key left down would reach the next test.
    void TearDown() override { keysDown = {}; }

    void Categories(int count) {
        ScoringScript script;
        // One car to a class, so the number of categories equals count; 0 sends a field with no
        // cars.
        for (int slot = 1; slot <= count; ++slot) {
            script.Car(slot, "Driver " + std::to_string(slot))
                .VehicleClass("Class " + std::to_string(slot));
        }
        plugin->UpdateScoring(script.Info());
        ASSERT_EQ(plugin->categoryTimingTable.size(), static_cast<std::size_t>(count));
    }

    // A press of the category key: a frame without it, then one with it.
    void PressCycle() {
        keysDown = {};
        plugin->UpdateHardware(0.1);
        keysDown[kCycleKey] = true;
        plugin->UpdateHardware(0.1);
        keysDown = {};
    }

    WidgetScrollingBanner& Banner() { return *plugin->widgetScrollingBanner; }

    // Values that a restart would not leave behind, so a field that was reset can be told from one
    // left alone.
    void MarkBanner() {
        Banner().scrollX = 500.0;
        Banner().page = 3;
        Banner().lastTime = 2.0;
    }

    PluginFolder folder;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

TEST_F(BannerRestart, HotkeySendsTheStripOffScreenWhenTheCategoryChanges) {
    struct Row {
        int categories;
        int32_t from;
        bool restarts;
    };
    const Row rows[] = {
        {0, 0, false}, // no category: the index stays 0
        {2, 0, true},
        {2, 2, true}, // wraps to all cars
        {2, 7, true}, // an index left from a larger field starts over
    };
    for (const Row& row : rows) {
        // GoogleTest has already run SetUp once; calling it again gives each row a fresh plugin,
        // with no category index or key state from the last.
        SetUp();
        Categories(row.categories);
        plugin->activeCategoryIndex = row.from;
        MarkBanner();
        PressCycle();
        const std::string label =
            std::to_string(row.categories) + " categories from " + std::to_string(row.from);
        EXPECT_EQ(Banner().scrollX, row.restarts ? WidgetScrollingBanner::kRestartX : 500.0)
            << label;
        // The hotkey leaves the pages and their clock alone.
        EXPECT_EQ(Banner().page, 3) << label;
        EXPECT_EQ(Banner().lastTime, 2.0) << label;
    }
}

// Unlike the hotkey, the console restarts the banner even with no category to change to. The last
// clock becomes the plugin's current one, 42.5, so the next frame does not count the time before
// the restart as movement.
TEST_F(BannerRestart, ConsoleAlwaysRestartsStripPagesAndClockAndSetsTheGapMode) {
    for (const int categories : {0, 3}) {
        SetUp();
        Categories(categories);
        plugin->pluginClock = 42.5;
        MarkBanner();
        const std::vector<uint8_t> next = command::DisplayOption(3, 0);
        plugin->ExecuteConsoleDatagram(next.data(), next.size());
        EXPECT_EQ(Banner().scrollX, WidgetScrollingBanner::kRestartX) << categories;
        EXPECT_EQ(Banner().page, 0) << categories;
        EXPECT_EQ(Banner().lastTime, 42.5) << categories;
    }
    // Only 1 turns the gap to the leader on; 2 switches it off again, and the closing 1 shows that
    // it can come back.
    for (const int8_t value : {0, 1, 2, 1}) {
        const std::vector<uint8_t> gap = command::DisplayOption(5, value);
        plugin->ExecuteConsoleDatagram(gap.data(), gap.size());
        EXPECT_EQ(Banner().gapToLeader, value == 1) << static_cast<int>(value);
    }
}

TEST_F(BannerRestart, ConsoleShowsAndHidesItAsWidgetTwo) {
    // The command acts on the active profile, so this fixes which hide flag the checks below have
    // to read.
    plugin->activeProfile = 0;
    const std::vector<uint8_t> hide = command::SetWidgetVisible(2, 0);
    plugin->ExecuteConsoleDatagram(hide.data(), hide.size());
    EXPECT_TRUE(Banner().common.profiles[0].hide);
    // Compares addresses: number 2 must lead to this banner's own settings, not to an equal copy.
    EXPECT_EQ(plugin->RemoteWidget(2), &Banner().common);
    const std::vector<uint8_t> show = command::SetWidgetVisible(2, 1);
    plugin->ExecuteConsoleDatagram(show.data(), show.size());
    EXPECT_FALSE(Banner().common.profiles[0].hide);
}
