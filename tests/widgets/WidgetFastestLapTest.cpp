// The fastest-lap banner without drawing: its queue, how long each record shows, the
// texts it prepares when a record starts, and the records the scoring update hands it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "ScoringScript.h"
#include "TempFolder.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "core/ui/DrawingResources.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetFastestLap.h"

using orvane::CategoryTimingTable;
using orvane::DriverInfo;
using orvane::ExampleInternalsPlugin;

namespace {

// Any ordered comparison with this value is false, which is what the tests of the banner's end and
// of the lap text depend on.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every identity element and the lap time available.
std::string WidgetFile(const std::string& mainKeys = "") {
    // The extra keys go in before the first element section, since an ini key belongs to the
    // section above it. Each one has to bring its own line end.
    std::string text = "[FastestLap]\navailable=1\n" + mainKeys;
    for (const char* element :
         {"Number", "Name", "Place", "Team", "Category", "ClassName", "Laptime"}) {
        text += std::string("[FastestLap.") + element + "]\navailable=1\n";
    }
    return text;
}

// The group is always GT3, which the category table holds under the key C_GT3. Fields not set here
// keep the defaults of DriverInfo.
DriverInfo Record(int32_t slot, const std::string& name, double bestLap, uint8_t place = 2) {
    DriverInfo record;
    record.slotId = slot;
    record.place = place;
    record.bestLap = bestLap;
    orvane::CopyText(record.displayName, name.c_str());
    orvane::CopyText(record.categoryGroup, "GT3");
    return record;
}

// Feeds the widget by hand: OnFastestLap puts a record in the queue and Update, with a session
// time, starts or ends a banner. Nothing is drawn, so the screen stays zeroed and the resources
// are never loaded.
class FastestLap : public testing::Test {
protected:
    void SetUp() override { Build(WidgetFile()); }

    // Replaces the widget made by SetUp, queue and all. With initialize false the widget exists
    // but has not read its file.
    void Build(const std::string& widgetFile, bool initialize = true) {
        temp.Write("Orvane/ui.ini", "[UI Widgets]\nFastestLap.ini=fastest.ini\n");
        temp.Write("Orvane/fastest.ini", widgetFile);
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        widget = std::make_unique<orvane::WidgetFastestLap>(base.c_str(), ui.c_str());
        if (initialize) {
            widget->Initialize(screen, resources);
        }
    }

    void Update(double et) {
        ScoringInfoV01 info = {};
        info.mCurrentET = et;
        widget->Update(info, categories);
    }

    // The name on screen, "" while nothing shows.
    std::string Shown() const { return widget->displaying ? widget->identity.nameText : ""; }

    TempFolder temp;
    ScreenInfoV01 screen = {};
    orvane::DrawingResources resources;
    CategoryTimingTable categories;
    // Declared last so that it is destroyed before the resources and the category table it works
    // with.
    std::unique_ptr<orvane::WidgetFastestLap> widget;
};

} // namespace

// The queue holds fifteen records, and the one on screen keeps its place in it until its time is
// over.
TEST_F(FastestLap, SixteenRecordsShowFifteenInOrderAndDropTheLast) {
    for (int i = 1; i <= 16; ++i) {
        widget->OnFastestLap(Record(i, "Car " + std::to_string(i), 90.0 - i));
    }
    EXPECT_EQ(widget->queue.Count(), 15u);
    std::vector<std::string> shown;
    double et = 100.0;
    // Steps of 1.5 s pass the 4 s limit at the third step, 4.5 s after the start, and the next
    // record starts one update later. That is four updates a record and 60 for fifteen, so the
    // limit of 100 only stops a queue that never empties.
    for (int update = 0; update < 100 && !widget->queue.Empty(); ++update) {
        Update(et += 1.5);
        // A name is noted when it changes, not at each update it stays up. This works because all
        // the names differ.
        if (widget->displaying && (shown.empty() || shown.back() != Shown())) {
            shown.push_back(Shown());
        }
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 15; ++i) {
        expected.push_back("Car " + std::to_string(i));
    }
    EXPECT_EQ(shown, expected) << "the sixteenth, arriving at a full queue, is dropped";
    EXPECT_FALSE(widget->displaying);
}

// The record is altered between the handover and the update that prepares the texts, so a queue
// keeping a reference would show the other driver and 99 s.
TEST_F(FastestLap, QueuedRecordsAreCopies) {
    DriverInfo record = Record(3, "Lena Marsh", 83.456);
    widget->OnFastestLap(record);
    // The car's own record moves on: a new driver in the car, a slower best.
    orvane::CopyText(record.displayName, "Other Driver");
    record.bestLap = 99.0;
    Update(10.0);
    EXPECT_STREQ(widget->identity.nameText, "Lena Marsh");
    EXPECT_STREQ(widget->laptimeText, "1:23.456");
}

TEST_F(FastestLap, EachRecordShowsUntilMoreThanItsDurationHasPassed) {
    struct Step {
        double et;
        const char* shown; // "" nothing on screen
    };
    struct Row {
        const char* label;
        std::string mainKeys;
        std::vector<Step> steps;
    };
    // A banner ends when the time passed is greater than the duration, and that update shows
    // nothing; the next record starts with the following one. In the first row B starts at 14.2,
    // is 3.8 s old at 18.0 and ends at 18.4 with 4.2 s. With duration 0 a standing clock gives 0 >
    // 0, which is false, so the banner stays; with -5 it gives 0 > -5, which ends it at once.
    const Row rows[] = {
        {"default 4 s: exactly 4 s past stays, the next one starts an update after the end",
         "",
         {{10.0, "A"},
          {12.0, "A"},
          {14.0, "A"},
          {14.001, ""},
          {14.2, "B"},
          {18.0, "B"},
          {18.4, ""},
          {18.6, ""}}},
        {"a frozen clock keeps it up",
         "",
         {{10.0, "A"}, {10.0, "A"}, {10.0, "A"}, {10.0, "A"}, {14.0, "A"}, {14.5, ""}}},
        {"2 s from the file", "display.duration=2\n", {{10.0, "A"}, {12.0, "A"}, {12.5, ""}}},
        {"0 s: up while the clock stands, down as soon as it moves",
         "display.duration=0\n",
         {{10.0, "A"}, {10.0, "A"}, {10.1, ""}, {10.1, "B"}, {10.1, "B"}}},
        {"negative: down at the first update after it started, even on a frozen clock",
         "display.duration=-5\n",
         {{10.0, "A"}, {10.0, ""}, {10.0, "B"}, {10.0, ""}, {10.0, ""}}},
    };
    for (const Row& row : rows) {
        Build(WidgetFile(row.mainKeys));
        widget->OnFastestLap(Record(1, "A", 80.0));
        widget->OnFastestLap(Record(2, "B", 79.0));
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            Update(row.steps[i].et);
            EXPECT_EQ(Shown(), row.steps[i].shown) << row.label << ", update " << i;
        }
    }
}

// A session time or a duration that is not a number must not keep a banner up for good.
TEST_F(FastestLap, NotANumberEndsTheRecordAtTheNextUpdate) {
    struct Row {
        const char* label;
        double duration;
        double startEt;
        double nextEt;
    };
    // Each row makes the time passed or the limit not a number, so a plain "passed > duration"
    // would be false at every update. The banner must end whenever it cannot be shown to be within
    // its time.
    const Row rows[] = {
        {"duration not a number", kNaN, 10.0, 10.0},
        {"started at a time not a number", 4.0, kNaN, 11.0},
        {"a time not a number while up", 4.0, 10.0, kNaN},
    };
    for (const Row& row : rows) {
        Build(WidgetFile());
        // Written to the member after Build, so that reading the file cannot replace it.
        widget->displayDuration = row.duration;
        widget->OnFastestLap(Record(1, "A", 80.0));
        // A start time that is not a number does not stop the record from starting; it only ends
        // it at the next update.
        Update(row.startEt);
        EXPECT_EQ(Shown(), "A") << row.label;
        Update(row.nextEt);
        EXPECT_EQ(Shown(), "") << row.label;
        EXPECT_TRUE(widget->queue.Empty()) << row.label;
    }
}

TEST_F(FastestLap, LapTimeTexts) {
    struct Row {
        double bestLap;
        const char* text;
    };
    // Minutes and hours appear only when needed: 3723.456 is 1 h, 2 min and 3.456 s, while 59.123
    // has seconds alone. A value that is not a number, or one as large as 1e30, gives the dashes.
    const Row rows[] = {
        {83.456, "1:23.456"}, {59.123, "59.123"},  {3723.456, "1:02:03.456"},
        {0.5, "0.500"},       {kNaN, "--:--.---"}, {1e30, "--:--.---"},
    };
    for (const Row& row : rows) {
        widget->OnFastestLap(Record(1, "A", row.bestLap));
        Update(10.0);
        EXPECT_STREQ(widget->laptimeText, row.text) << row.bestLap;
        // Drops the record on screen. The clock stays at 10.0 for all rows, so otherwise the first
        // banner would stay up and the next lap would only wait behind it.
        widget->StartSession();
    }
}

// The place is the one the car had when its lap was handed over; whether it leads its
// category is asked when its banner starts, in the table as it stands then.
TEST_F(FastestLap, PlaceAtTheLapLeaderAtTheStart) {
    struct Row {
        const char* label;
        bool entry;
        int32_t leader;
        int32_t slot;
        bool leads;
    };
    // The last row has -1 on both sides: two unset slots are equal as numbers, but that must not
    // make the car a leader.
    const Row rows[] = {
        {"leads at the start", true, 7, 7, true},
        {"another car leads at the start", true, 8, 7, false},
        // Regression: a car whose category has no entry was taken as its leader.
        {"no entry for its category", false, 7, 7, false},
        {"an entry without a leader, a record without a slot", true, -1, -1, false},
    };
    for (const Row& row : rows) {
        categories.clear();
        if (row.entry) {
            // Filled in before the record is queued and still the same when its banner starts, as
            // the lookup takes place in Update.
            categories["C_GT3"].leaderSlotId = row.leader;
        }
        // Looking up a missing key with the map's index operator would add an entry, and the size
        // would give that away.
        const std::size_t entries = categories.size();
        widget->OnFastestLap(Record(row.slot, "A", 80.0, 5));
        Update(10.0);
        EXPECT_EQ(widget->identity.firstInCategory, row.leads) << row.label;
        EXPECT_STREQ(widget->identity.placeText, "5") << row.label;
        EXPECT_EQ(categories.size(), entries) << row.label << ": the lookup inserts nothing";
        widget->StartSession();
    }
}

TEST_F(FastestLap, TextsAreWholeAndTerminated) {
    // The longest values: a name of 32 characters and 255, the largest place a uint8_t can hold.
    DriverInfo record = Record(1, std::string(32, 'N'), 80.0, 255);
    // Source fields that lost their terminators: the copy reads no further than them.
    std::memset(record.team, 'T', sizeof record.team);
    std::memset(record.carNumber, '9', sizeof record.carNumber);
    widget->OnFastestLap(record);
    Update(10.0);
    EXPECT_EQ(std::string(widget->identity.nameText), std::string(32, 'N'));
    // The terminator comes after all 32 characters, so the text buffer needs room for at least 33.
    EXPECT_EQ(widget->identity.nameText[32], '\0');
    EXPECT_EQ(std::string(widget->identity.teamText), std::string(32, 'T'));
    EXPECT_EQ(std::string(widget->identity.numberText), "99999");
    EXPECT_STREQ(widget->identity.placeText, "255");
}

TEST_F(FastestLap, StartingValues) {
    // Never initialized, so these are the values the members have from construction, including the
    // 4 s used when the file gives no duration.
    const orvane::WidgetFastestLap fresh(temp.Path().c_str(), "");
    EXPECT_FALSE(fresh.displaying);
    EXPECT_TRUE(fresh.queue.Empty());
    EXPECT_EQ(fresh.displayStart, 0.0);
    EXPECT_EQ(fresh.displayDuration, 4.0);
    EXPECT_STREQ(fresh.laptimeText, "");
    EXPECT_STREQ(fresh.identity.nameText, "");
    EXPECT_FALSE(fresh.identity.firstInCategory);
    EXPECT_EQ(fresh.identity.configuredAvatarId, -1);
    EXPECT_EQ(fresh.identity.configuredLogoId, -1);
}

// Texts prepared before the file is read would follow element flags that are all off.
TEST_F(FastestLap, NoRecordStartsBeforeTheWidgetIsConfigured) {
    Build(WidgetFile(), false);
    widget->OnFastestLap(Record(1, "Lena Marsh", 80.0));
    Update(10.0);
    EXPECT_FALSE(widget->displaying);
    // The record waited in the queue and was not lost: the first update after Initialize starts
    // it.
    widget->Initialize(screen, resources);
    Update(11.0);
    EXPECT_EQ(Shown(), "Lena Marsh");
}

TEST_F(FastestLap, NotAvailableQueuesButNeverShows) {
    Build("[FastestLap]\navailable=0\n");
    widget->OnFastestLap(Record(1, "A", 80.0));
    // Twenty updates, far beyond the 4 s of a banner. The record must neither show nor leave the
    // queue, since only a banner that ran would remove it.
    for (double et = 10.0; et < 30.0; et += 1.0) {
        Update(et);
    }
    EXPECT_FALSE(widget->displaying);
    EXPECT_EQ(widget->queue.Count(), 1u);
}

namespace {

// The plugin with the banner available; two classes in two categories.
class FastestLapScoring : public testing::Test {
protected:
    void SetUp() override {
        folder.WriteFile("Orvane.ini",
                         "[UI]\nini=ui.ini\n[Mapping]\nvehicleClass.ini=classes.ini\n");
        folder.WriteFile("classes.ini", "[GT3]\ncategory.name=GT3\n[LMP]\ncategory.name=LMP\n");
        folder.WriteFile("ui.ini", "[UI Widgets]\nFastestLap.ini=fastest.ini\n");
        folder.WriteFile("fastest.ini", WidgetFile());
        plugin = std::make_unique<ExampleInternalsPlugin>();
        // The ini files have to be in the folder before this call, after which the widgets are
        // expected to exist.
        plugin->SetEnvironment(folder.Environment());
        ASSERT_TRUE(plugin->WidgetsExist());
        ScreenInfoV01 screen = {};
        // The banner is configured here by hand, because it starts no record before Initialize.
        plugin->widgetFastestLap->Initialize(screen, plugin->resources);
        ASSERT_TRUE(plugin->widgetFastestLap->common.available);
        script.Car(1, "Fast Prototype").Place(1).VehicleClass("LMP");
        script.Car(2, "Quick Gt").Place(2).VehicleClass("GT3");
        script.Car(3, "Slow Gt").Place(3).VehicleClass("GT3");
        // A first update with all three cars and no best laps, so the laps the tests set later are
        // the first to be compared.
        Update();
    }

    // Each call moves the clock by 0.2 s, the first one to 10.2. Steps this short keep a handful
    // of updates well within one banner of 4 s.
    void Update() { plugin->UpdateScoring(script.Time(time += 0.2).Info()); }

    // The best laps of the records queued, oldest first.
    std::vector<double> Queued() const {
        std::vector<double> laps;
        // The queue includes the record on screen, so a lap already showing is counted as well.
        const auto& queue = plugin->widgetFastestLap->queue;
        for (std::size_t i = 0; i < queue.Count(); ++i) {
            laps.push_back(queue.At(i).bestLap);
        }
        return laps;
    }

    PluginFolder folder;
    ScoringScript script;
    double time = 10.0;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

// The first record goes up with the first lap, and the seven updates after it take 1.4 s. No
// banner ends in that time, so the queue still holds every lap handed over.
TEST_F(FastestLapScoring, HandedOverWhenTheFieldsOrTheCategorysBestFalls) {
    // The first lap beats both unset records: queued once.
    script.Car(1, "Fast Prototype").Best(30.0, 60.0, 80.0);
    Update();
    EXPECT_EQ(Queued(), std::vector<double>({80.0})) << "both records fell: once";
    // The GT3's first lap is slower than the field's: its category's best still falls.
    script.Car(2, "Quick Gt").Best(31.0, 62.0, 90.0);
    Update();
    EXPECT_EQ(Queued(), std::vector<double>({80.0, 90.0})) << "the category's best fell";
    // Slower than both records.
    script.Car(3, "Slow Gt").Best(32.0, 63.0, 91.0);
    Update();
    EXPECT_EQ(Queued(), std::vector<double>({80.0, 90.0})) << "no record fell";
    // Equal to the category's best: the earlier holder keeps it.
    script.Car(3, "Slow Gt").Best(32.0, 63.0, 90.0);
    Update();
    // Only a lap strictly below the record counts: 90.0 against 90.0 adds nothing.
    EXPECT_EQ(Queued(), std::vector<double>({80.0, 90.0})) << "an equal lap";
    // The same car twice: each record holds its own time.
    script.Car(2, "Quick Gt").Best(31.0, 62.0, 89.0);
    Update();
    // 89.0 and 88.5 are handed over in separate updates, and both stay in the queue with their own
    // times, so the second does not overwrite the first.
    script.Car(2, "Quick Gt").Best(31.0, 62.0, 88.5);
    Update();
    EXPECT_EQ(Queued(), std::vector<double>({80.0, 90.0, 89.0, 88.5}));
    // A best that stands is not offered again.
    Update();
    Update();
    EXPECT_EQ(plugin->widgetFastestLap->queue.Count(), 4u);
    const auto& queue = plugin->widgetFastestLap->queue;
    EXPECT_STREQ(queue.At(2).displayName, "Quick Gt");
    // The copy is taken after the car's bests have moved on: the record has 88.5 as its best and
    // 89.0 as the one before.
    EXPECT_EQ(queue.At(3).previousBestLap, 89.0) << "handed over with the new best stored";
}

TEST_F(FastestLapScoring, ShownAfterThePassesAndGoneWithTheSession) {
    script.Car(2, "Quick Gt").Best(31.0, 62.0, 90.0);
    Update();
    // Started by the update that handed it over.
    EXPECT_TRUE(plugin->widgetFastestLap->displaying);
    EXPECT_STREQ(plugin->widgetFastestLap->identity.nameText, "Quick Gt");
    EXPECT_STREQ(plugin->widgetFastestLap->identity.placeText, "2");
    // The car is second in the field behind the LMP, but first among the GT3 cars.
    EXPECT_TRUE(plugin->widgetFastestLap->identity.firstInCategory) << "leads the GT3 cars";
    script.Car(3, "Slow Gt").Best(31.0, 62.0, 89.0);
    Update();
    // One record on screen and one waiting behind it, so the new session has both to clear.
    EXPECT_EQ(plugin->widgetFastestLap->queue.Count(), 2u);

    plugin->StartSession();
    EXPECT_FALSE(plugin->widgetFastestLap->displaying);
    EXPECT_TRUE(plugin->widgetFastestLap->queue.Empty());
}
