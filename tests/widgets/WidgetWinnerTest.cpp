// The winner's banner without drawing: its time, distance and speed texts, how long it
// shows, and the once-per-session hand-over from the scoring update.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PluginFolder.h"
#include "ScoringScript.h"
#include "TempFolder.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "core/ui/DrawingResources.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetWinner.h"

using orvane::CategoryTimingTable;
using orvane::DriverInfo;
using orvane::ExampleInternalsPlugin;

namespace {

// Not a number compares false with everything, itself included, so a row holding it shows which
// way a comparison in the widget falls.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Builds the widget's settings text with the main section and all eleven elements switched on. The
// extra keys are added before the first element's section, so they belong to [Winner]; they must
// end with a newline, or the next section header would join their last line.
std::string WidgetFile(const std::string& mainKeys = "") {
    std::string text = "[Winner]\navailable=1\n" + mainKeys;
    for (const char* element : {"Number", "Name", "Place", "FirstAllCat", "FirstInCat", "Team",
                                "Category", "ClassName", "Time", "Distance", "MaxSpeed"}) {
        text += std::string("[Winner.") + element + "]\navailable=1\n";
    }
    return text;
}

// The values are picked so that each text can be worked out by hand: 83.456 s is 1:23.456, 60000
// becomes 60.000 km and 80.5 x 3.6 becomes 289.800 km/h. Slot 4 and group GT3 are what the
// category test matches against its table.
DriverInfo Winner() {
    DriverInfo winner;
    winner.slotId = 4;
    winner.place = 1;
    winner.bestLap = 83.456;
    winner.distance = 60000.0;
    winner.topSpeed = 80.5;
    orvane::CopyText(winner.displayName, "Lena Marsh");
    orvane::CopyText(winner.categoryGroup, "GT3");
    return winner;
}

// Drives the widget directly, without the plugin. Each test starts with a configured widget that
// has no winner yet, calls Win to hand it one, and then reads its fields; a test that needs other
// settings calls Build again.
class WinnerBanner : public testing::Test {
protected:
    void SetUp() override { Build(WidgetFile()); }

    // Writes both settings files first and then replaces the widget, so whatever an earlier call
    // left in the old one is gone. With initialize false the widget is only constructed, the state
    // it has before its first configuration.
    void Build(const std::string& widgetFile, bool initialize = true) {
        temp.Write("Orvane/ui.ini", "[UI Widgets]\nWinner.ini=winner.ini\n");
        temp.Write("Orvane/winner.ini", widgetFile);
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        widget = std::make_unique<orvane::WidgetWinner>(base.c_str(), ui.c_str());
        if (initialize) {
            widget->Initialize(screen, resources);
        }
    }

    // All of the scoring info but the clock and the session is zero. The default session 10 is one
    // that shows race time. The fixture's own category table is passed, so a test fills it before
    // calling this.
    void Win(double et, int32_t session = 10, const DriverInfo& winner = Winner()) {
        ScoringInfoV01 info = {};
        info.mCurrentET = et;
        info.mSession = session;
        widget->OnWinner(info, winner, categories);
    }

    // Members are destroyed in reverse order, so with the widget declared last, the folder,
    // resources and table outlive it.
    TempFolder temp;
    ScreenInfoV01 screen = {};
    orvane::DrawingResources resources;
    CategoryTimingTable categories;
    std::unique_ptr<orvane::WidgetWinner> widget;
};

} // namespace

// Rows 10, 11 and 13 take the clock and show hours, minutes and seconds: 3723.456 is 1 x 3600 + 2
// x 60 + 3.456. Rows 9, 14, 0 and -1 sit outside that range and show the best lap of 83.456 s,
// without hours and without a leading zero.
TEST_F(WinnerBanner, RaceTimeInRacesBestLapOtherwise) {
    struct Row {
        int32_t session;
        double et;
        const char* text;
    };
    const Row rows[] = {
        {10, 3723.456, "01:02:03.456"}, {10, 125.5, "00:02:05.500"}, {13, 125.5, "00:02:05.500"},
        {11, 0.0, "00:00:00.000"},      {9, 125.5, "1:23.456"},      {14, 125.5, "1:23.456"},
        {0, 125.5, "1:23.456"},         {-1, 125.5, "1:23.456"},
    };
    for (const Row& row : rows) {
        Win(row.et, row.session);
        EXPECT_STREQ(widget->timeText, row.text) << "session " << row.session;
    }
}

// Distance is divided by 1000 and speed multiplied by 3.6, both rounded to three decimals:
// 1234.5678 gives 1.2345678, shown as 1.235, and 27.7777778 gives 100.000. Negative input keeps
// its sign and is not clamped to zero.
TEST_F(WinnerBanner, DistanceAndTopSpeedTexts) {
    struct Row {
        double distance;
        double topSpeed;
        const char* distanceText;
        const char* speedText;
    };
    const Row rows[] = {
        {60000.0, 80.5, "60.000 km", "289.800 km/h"},
        {0.0, 0.0, "0.000 km", "0.000 km/h"},
        {1234.5678, 27.7777778, "1.235 km", "100.000 km/h"},
        {-500.0, -10.0, "-0.500 km", "-36.000 km/h"},
    };
    for (const Row& row : rows) {
        DriverInfo winner = Winner();
        winner.distance = row.distance;
        winner.topSpeed = row.topSpeed;
        Win(100.0, 10, winner);
        EXPECT_STREQ(widget->distanceText, row.distanceText) << row.distance;
        EXPECT_STREQ(widget->maxSpeedText, row.speedText) << row.topSpeed;
    }
}

// Regression: the texts were written unbounded, so a time, distance or speed of 1e30
// (or one beyond any session) ran past its field.
TEST_F(WinnerBanner, AnyValueStaysInsideItsField) {
    const double values[] = {0.0,        -0.0, -1.0,  -1e30, kNaN,          kInfinity,
                             -kInfinity, 1e30, 1e300, 9.9e9, 2.7e6 * 3600.0};
    for (double value : values) {
        DriverInfo winner = Winner();
        winner.distance = value;
        winner.topSpeed = value;
        winner.bestLap = value;
        // The value goes in both as the clock and as the best lap, so the time text has to cope
        // with it whichever of the two the session selects.
        for (int32_t session : {10, 5}) {
            // A new widget for each pass, so that a text left by the previous value cannot pass
            // for this one's.
            Build(WidgetFile());
            Win(value, session, winner);
            const std::string label =
                "value " + std::to_string(value) + ", session " + std::to_string(session);
            // A length below the array's size means that the terminator lies inside the field as
            // well.
            EXPECT_LT(std::strlen(widget->timeText), sizeof widget->timeText) << label;
            EXPECT_LT(std::strlen(widget->distanceText), sizeof widget->distanceText) << label;
            EXPECT_LT(std::strlen(widget->maxSpeedText), sizeof widget->maxSpeedText) << label;
            // What fits is the start of the whole text: cut, never garbled.
            char whole[512];
            // The reference text needs room for the longest value: 1e300 x 3.6 prints 301 digits
            // before the point, well within 512.
            std::snprintf(whole, sizeof whole, "%.3f km", value / 1000.0);
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the whole text begins with the field's text.
            EXPECT_EQ(std::string(whole).rfind(widget->distanceText, 0), 0u) << label;
            std::snprintf(whole, sizeof whole, "%.3f km/h", value * 3.6);
            EXPECT_EQ(std::string(whole).rfind(widget->maxSpeedText, 0), 0u) << label;
        }
    }
    // Not a number and values beyond any session have no time to show.
    DriverInfo winner = Winner();
    // The first call takes its time from the clock of 1e30, the second from a best lap that is not
    // a number, so both sources are seen to end in the same placeholder.
    winner.bestLap = kNaN;
    Win(1e30, 10, winner);
    EXPECT_STREQ(widget->timeText, "--:--.---");
    Win(1e30, 5, winner);
    EXPECT_STREQ(widget->timeText, "--:--.---");
}

// Each row's banner goes up at 100 s and is then ticked at the listed times. At 115.0 exactly 15 s
// have passed, which is not more than the duration, so it stays; at 115.001 it goes. In the rows
// with not a number a plain "elapsed > duration" test would be false and leave the banner up, yet
// they expect it down.
TEST_F(WinnerBanner, ShowsUntilMoreThanItsDurationHasPassed) {
    struct Row {
        const char* label;
        std::string mainKeys;
        double duration; // set after reading when not a number is wanted
        std::vector<std::pair<double, bool>> ticks;
    };
    const Row rows[] = {
        {"default 15 s, strictly more",
         "",
         15.0,
         {{100.0, true}, {110.0, true}, {115.0, true}, {115.001, false}}},
        {"a frozen clock keeps it up", "", 15.0, {{100.0, true}, {100.0, true}, {100.0, true}}},
        {"3 s from the file", "display.duration=3\n", 3.0, {{103.0, true}, {103.5, false}}},
        {"0 s", "display.duration=0\n", 0.0, {{100.0, true}, {100.2, false}}},
        {"negative: gone at the first tick", "display.duration=-1\n", -1.0, {{100.0, false}}},
        {"not a number: gone at the first tick", "", kNaN, {{100.0, false}}},
        {"a clock not a number ends it", "", 15.0, {{kNaN, false}}},
    };
    for (const Row& row : rows) {
        Build(WidgetFile(row.mainKeys));
        // Has to follow Build, which makes a new widget, and come before the first tick.
        widget->displayDuration = row.duration;
        Win(100.0);
        // Without this, a banner that never went up would satisfy the ticks that expect it down.
        ASSERT_TRUE(widget->displaying) << row.label;
        for (const auto& tick : row.ticks) {
            widget->Tick(tick.first);
            EXPECT_EQ(widget->displaying, tick.second) << row.label << ", at " << tick.first;
        }
        // Once down it stays down.
        widget->Tick(100.0);
        // The clock is back at the start with 0 s elapsed, which must not revive a banner that was
        // taken down. In the frozen-clock row the last tick left it up, so there it is expected to
        // be up still.
        EXPECT_EQ(widget->displaying, row.ticks.back().second) << row.label;
    }
}

TEST_F(WinnerBanner, StartSessionTakesItDown) {
    Win(100.0);
    widget->StartSession();
    EXPECT_FALSE(widget->displaying);
}

// The winner is in slot 4 with group GT3, and the table is keyed "C_GT3". The winner leads only if
// that entry exists and holds slot 4; a leader of -1 matches no car here.
TEST_F(WinnerBanner, LeaderOfItsCategoryOnlyWithAnEntryNamingIt) {
    struct Row {
        const char* label;
        bool entry;
        int32_t leader;
        bool leads;
    };
    const Row rows[] = {
        {"named", true, 4, true},
        {"another car", true, 9, false},
        {"no leader yet", true, -1, false},
        // Regression: a winner whose category has no entry was taken as its leader.
        {"no entry", false, 4, false},
    };
    for (const Row& row : rows) {
        categories.clear();
        if (row.entry) {
            // Writing through the brackets creates the entry, so the row without one must skip
            // this line altogether.
            categories["C_GT3"].leaderSlotId = row.leader;
        }
        // Counted before the winner is handed over, because a lookup through the same brackets
        // would add the missing entry and go unnoticed otherwise.
        const std::size_t entries = categories.size();
        Win(100.0);
        EXPECT_EQ(widget->identity.firstInCategory, row.leads) << row.label;
        EXPECT_EQ(categories.size(), entries) << row.label << ": the lookup inserts nothing";
    }
}

TEST_F(WinnerBanner, TextsAreWholeAndTerminated) {
    DriverInfo winner = Winner();
    orvane::CopyText(winner.displayName, std::string(32, 'W').c_str());
    // Fills the array to its last byte and leaves no terminator, so the widget has to bound its
    // read by the array's size.
    std::memset(winner.team, 'T', sizeof winner.team);
    Win(100.0, 10, winner);
    EXPECT_EQ(std::string(widget->identity.nameText), std::string(32, 'W'));
    EXPECT_EQ(std::string(widget->identity.teamText), std::string(32, 'T'));
    EXPECT_STREQ(widget->identity.placeText, "1");
}

TEST_F(WinnerBanner, StartingValues) {
    // Constructed but never initialized, so these are the values that construction alone leaves.
    const orvane::WidgetWinner fresh(temp.Path().c_str(), "");
    EXPECT_FALSE(fresh.displaying);
    EXPECT_EQ(fresh.displayStart, 0.0);
    EXPECT_EQ(fresh.displayDuration, 15.0);
    EXPECT_STREQ(fresh.timeText, "");
    EXPECT_STREQ(fresh.distanceText, "");
    EXPECT_STREQ(fresh.maxSpeedText, "");
    EXPECT_STREQ(fresh.identity.nameText, "");
}

// A winner met before the first configuration still shows its name once the file is read.
TEST_F(WinnerBanner, WinnerBeforeTheFirstConfigurationIsPreparedAfterIt) {
    // The order is the point here: the winner arrives while no element is configured, and
    // Initialize alone, with no second Win, must then produce the texts from what was kept.
    Build(WidgetFile(), false);
    Win(100.0);
    EXPECT_TRUE(widget->displaying);
    EXPECT_STREQ(widget->identity.nameText, "") << "no element known yet";
    widget->Initialize(screen, resources);
    EXPECT_STREQ(widget->identity.nameText, "Lena Marsh");
    EXPECT_STREQ(widget->timeText, "00:01:40.000");
}

TEST_F(WinnerBanner, NotAvailableShowsNothing) {
    Build("[Winner]\navailable=0\n");
    Win(100.0);
    EXPECT_FALSE(widget->displaying);
}

namespace {

// The plugin with the banner available, fed a race to its finish.
class WinnerScoring : public testing::Test {
protected:
    // The files are written before the plugin is pointed at the folder. WidgetsExist must succeed
    // before Configure, which uses widgetWinner. The closing update, at 600.2 s, lets the plugin
    // see both cars unfinished, so that a finish set by a test is a change.
    void SetUp() override {
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n");
        folder.WriteFile("ui.ini", "[UI Widgets]\nWinner.ini=winner.ini\n");
        folder.WriteFile("winner.ini", WidgetFile());
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        ASSERT_TRUE(plugin->WidgetsExist());
        Configure();
        script.Session(10);
        script.Car(1, "Lena Marsh").Place(1).Laps(9);
        script.Car(2, "Tom Reyes").Place(2).Laps(9);
        Update();
    }

    // Also run after a device reset. The check on available matters because several tests expect
    // the banner down, which a switched-off one would satisfy for the wrong reason.
    void Configure() {
        ScreenInfoV01 screen = {};
        plugin->widgetWinner->Initialize(screen, plugin->resources);
        ASSERT_TRUE(plugin->widgetWinner->common.available);
    }

    // Moves the session clock forward before sending the script's state, so each call is one
    // scoring update at a later time. Changes to the script reach the plugin only through this.
    void Update(double step = 0.2) { plugin->UpdateScoring(script.Time(time += step).Info()); }

    PluginFolder folder;
    ScoringScript script;
    double time = 600.0;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

TEST_F(WinnerScoring, TheFirstToFinishInFirstPlaceOncePerSession) {
    script.Car(2, "Tom Reyes").Finish(1); // finished, but second
    Update();
    EXPECT_FALSE(plugin->widgetWinner->displaying);
    script.Car(1, "Lena Marsh").Finish(1).Laps(10);
    Update();
    // Bound to the widget of this moment. The checks after the device reset go through the plugin
    // again instead.
    const orvane::WidgetWinner& winner = *plugin->widgetWinner;
    ASSERT_TRUE(winner.displaying);
    EXPECT_STREQ(winner.identity.nameText, "Lena Marsh");
    // The clock started at 600.0 and has had three steps of 0.2, one of them in SetUp: 600.6 s is
    // 10 minutes and 0.6 s.
    EXPECT_STREQ(winner.timeText, "00:10:00.600");
    // Called before this update's pass names the category leaders.
    EXPECT_FALSE(winner.identity.firstInCategory) << "FirstInCat never shows for the winner";

    // Its time runs out after 15 s of session time, not before.
    Update(15.0);
    // Up since 600.6, and now at 615.6: exactly 15 s, so it still shows. The next 0.1 s takes it
    // over.
    EXPECT_TRUE(plugin->widgetWinner->displaying);
    Update(0.1);
    EXPECT_FALSE(plugin->widgetWinner->displaying);

    // A status that comes back to finished, after a reload or a device reset, shows nothing.
    script.Car(1, "Lena Marsh").Finish(0);
    // The unfinished status needs an update of its own; set back to 1 before one was sent, the
    // plugin would never see the change.
    Update();
    script.Car(1, "Lena Marsh").Finish(1);
    Update();
    EXPECT_FALSE(plugin->widgetWinner->displaying) << "after a change back";
    ScreenInfoV01 screen = {};
    // Goes through the same steps as SetUp afterwards, but within the same session: that the
    // winner was already shown has to outlast the reset.
    plugin->PreReset(screen);
    ASSERT_TRUE(plugin->WidgetsExist());
    Configure();
    script.Car(1, "Lena Marsh").Finish(0);
    Update();
    script.Car(1, "Lena Marsh").Finish(1);
    Update();
    EXPECT_FALSE(plugin->widgetWinner->displaying) << "after a device reset";
    // A new driver in the car rebuilds its record: the finish is met again.
    script.Car(1, "Ann Other").Finish(1);
    Update();
    EXPECT_FALSE(plugin->widgetWinner->displaying) << "after a driver change";

    // The next session shows its own winner.
    plugin->StartSession();
    // Sent unfinished first, as in SetUp, so the finish that follows is a change within the new
    // session.
    script.Car(1, "Ann Other").Finish(0);
    Update();
    script.Car(1, "Ann Other").Finish(1);
    Update();
    EXPECT_TRUE(plugin->widgetWinner->displaying);
    EXPECT_STREQ(plugin->widgetWinner->identity.nameText, "Ann Other");
}

// The finish comes from second-long-running leader in place 1, and the plugin has to pass its own
// session start on to the widget.
TEST_F(WinnerScoring, StartSessionTakesTheBannerDown) {
    script.Car(1, "Lena Marsh").Finish(1);
    Update();
    ASSERT_TRUE(plugin->widgetWinner->displaying);
    plugin->StartSession();
    EXPECT_FALSE(plugin->widgetWinner->displaying);
}
