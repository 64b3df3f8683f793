// The Driver Timing panel's state: the splits, the gap and the lap time the followed car
// shows live, in the window after the line and once it has finished; the pin the
// operator sets by key or from the console. No drawing, so these run on both builds.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CommandDatagram.h"
#include "PluginFolder.h"
#include "ScoringScript.h"
#include "StandingsLayouts.h"
#include "TempFolder.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/FormatTime.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/DriverTiming.h"

using orvane::DriverInfo;
using orvane::ExampleInternalsPlugin;
using orvane::TimingInfo;
using Variant = orvane::DriverTiming::Variant;

namespace {

// The followed car. The only requirement on kOtherSlot is that it differs, so that a record held
// there belongs to someone else.
constexpr int32_t kSlot = 7;
constexpr int32_t kOtherSlot = 9;
// The text of a time that is not available. The gap uses an empty string instead.
constexpr const char* kNone = "--:--.---";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Which of a value group's variants is active: "Better", "Worst", "Best" or "".
std::string ActiveOf(std::initializer_list<std::pair<const char*, const Variant*>> variants) {
    std::string active;
    for (const auto& [name, variant] : variants) {
        if (variant->active) {
            // Two variants active at once give "Better+Worst", which matches no expected value, so
            // a flag left on from an earlier state fails the test.
            active += active.empty() ? name : std::string("+") + name;
        }
    }
    return active;
}

// Feeds the panel hand-made records directly, without the plugin or the code that computes the
// best times. The fixture shares its name with the widget, so the widget is written as
// orvane::DriverTiming throughout.
class DriverTiming : public testing::Test {
protected:
    // Tests with several rows call this again at the start of a row, to get a new panel and fresh
    // inputs instead of the state the row before left.
    void SetUp() override { Build(DriverTimingLayout()); }

    // Renews the panel and its records together, because the panel remembers the followed account
    // and would otherwise treat the next row as a continuation.
    void Build(const std::string& widgetFile) {
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini", "[UI Widgets]\nDriverTiming.ini=timing.ini\n");
        temp.Write("Orvane/timing.ini", widgetFile);
        timing = std::make_unique<orvane::DriverTiming>(base.c_str(), ui.c_str());
        timing->Initialize(screen, resources);
        vehicle = {};
        driver = DriverInfo();
        overall = TimingInfo();
        category = TimingInfo();
        orvane::CopyText(driver.accountName, "lena.marsh");
        driver.slotId = kSlot;
        vehicle.mID = kSlot;
        // A lap start of 0 means that no lap has started, which blanks the running time, so the
        // default car gets a start above 0.
        vehicle.mLapStartET = 100.0;
        // The record is zeroed first, and the times that do not exist yet are then set to -1, the
        // value the rows below use for "none".
        vehicle.mCurSector1 = -1.0;
        vehicle.mCurSector2 = -1.0;
        vehicle.mLastLapTime = -1.0;
        vehicle.mBestLapTime = -1.0;
    }

    // The car 30 s into a lap: the focus change of the first update is behind it.
    void Settle() {
        // Both times are needed. The one in the vehicle record decides on the window after the
        // line, the one in the driver record supplies the running time that is displayed. At 30 s
        // the window is long over, so one update both notices the new account name and drops the
        // focus flag again.
        vehicle.mTimeIntoLap = 30.0;
        driver.timeIntoLap = 30.0;
        Update();
        // A failed ASSERT in a helper leaves only the helper, so the calling test still runs on
        // after it.
        ASSERT_FALSE(timing->focusChanged);
    }

    // The field's record comes before the category's. Both have the same type, so swapping them
    // would compile and show up only in the tags, the lap time variant and the leader best.
    void Update() { timing->Update(scoring, vehicle, driver, overall, category); }

    std::string S3() const {
        return ActiveOf({{"Better", &timing->s3ValueBetter}, {"Worst", &timing->s3ValueWorst}});
    }
    std::string Gap() const {
        return ActiveOf({{"Better", &timing->gapBetter}, {"Worst", &timing->gapWorst}});
    }
    std::string Laptime() const {
        return ActiveOf({{"Best", &timing->laptimeBest},
                         {"Better", &timing->laptimeBetter},
                         {"Worst", &timing->laptimeWorst}});
    }

    // Members are destroyed in reverse order, so the panel goes before the resources and the
    // folder it was built with.
    TempFolder temp;
    orvane::DrawingResources resources;
    ScreenInfoV01 screen = {};
    ScoringInfoV01 scoring = {};
    VehicleScoringInfoV01 vehicle = {};
    DriverInfo driver;
    TimingInfo overall;
    TimingInfo category;
    std::unique_ptr<orvane::DriverTiming> timing;
};

} // namespace

// Reads each member straight after construction, so one without an initialiser would show as a
// stray value. An id of -1 stands for none, and focusedInField is the one flag here that starts
// true.
TEST_F(DriverTiming, EveryFieldStartsAsDocumented) {
    // Built from no widget file at all: unavailable, and nothing left unset.
    const orvane::DriverTiming fresh("", "");
    EXPECT_FALSE(fresh.common.available);
    EXPECT_FALSE(fresh.common.initialized);
    EXPECT_FALSE(fresh.pinned);
    EXPECT_EQ(fresh.displayDurationUnpinned, 10);
    EXPECT_FALSE(fresh.lapCompleteShown);
    EXPECT_FALSE(fresh.focusChanged);
    EXPECT_TRUE(fresh.focusedInField);
    EXPECT_EQ(std::string(fresh.focusedAccountName), "");
    EXPECT_EQ(fresh.mainImage.imageId, -1);
    EXPECT_EQ(fresh.mainImage.colorId, -1);
    // Bases and variants share the WidgetElement part, so one loop covers them. The list is kept
    // by hand: a new element has to be added here, and a variant also in the list of active flags
    // below.
    const orvane::WidgetElement* const elements[] = {
        &fresh.s1Tag,      &fresh.s1TagIfBestInCat, &fresh.s1TagIfBestAllCat,
        &fresh.s1Value,    &fresh.s1ValueBetter,    &fresh.s1ValueWorst,
        &fresh.s2Tag,      &fresh.s2TagIfBestInCat, &fresh.s2TagIfBestAllCat,
        &fresh.s2Value,    &fresh.s2ValueBetter,    &fresh.s2ValueWorst,
        &fresh.s3Tag,      &fresh.s3TagIfBestInCat, &fresh.s3TagIfBestAllCat,
        &fresh.s3Value,    &fresh.s3ValueBetter,    &fresh.s3ValueWorst,
        &fresh.gap,        &fresh.gapBetter,        &fresh.gapWorst,
        &fresh.laptime,    &fresh.laptimeBetter,    &fresh.laptimeWorst,
        &fresh.laptimeBest};
    for (const orvane::WidgetElement* element : elements) {
        EXPECT_FALSE(element->available);
        EXPECT_EQ(element->text.fontId, -1);
        EXPECT_EQ(element->text.fontColorId, -1);
        EXPECT_EQ(element->image.imageId, -1);
        EXPECT_EQ(element->image.colorId, -1);
    }
    for (const Variant* variant :
         {&fresh.s1TagIfBestInCat, &fresh.s1TagIfBestAllCat, &fresh.s1ValueBetter,
          &fresh.s1ValueWorst, &fresh.s2TagIfBestInCat, &fresh.s2TagIfBestAllCat,
          &fresh.s2ValueBetter, &fresh.s2ValueWorst, &fresh.s3TagIfBestInCat,
          &fresh.s3TagIfBestAllCat, &fresh.s3ValueBetter, &fresh.s3ValueWorst, &fresh.gapBetter,
          &fresh.gapWorst, &fresh.laptimeBetter, &fresh.laptimeWorst, &fresh.laptimeBest}) {
        EXPECT_FALSE(variant->active);
    }
    for (const char* text : {fresh.s1Value.valueText, fresh.s2Value.valueText,
                             fresh.s3Value.valueText, fresh.gap.valueText, fresh.laptime.valueText,
                             fresh.selfBest.valueText, fresh.leaderBest.valueText}) {
        EXPECT_EQ(std::string(text), "");
    }
    // The two best texts are checked apart from the elements above, whose loop also expects
    // picture ids.
    EXPECT_FALSE(fresh.selfBest.available);
    EXPECT_EQ(fresh.selfBest.text.fontId, -1);
    EXPECT_FALSE(fresh.leaderBest.available);
}

TEST_F(DriverTiming, TheWindowAfterTheLineComparesTheLapWithTheBest) {
    struct Row {
        const char* name;
        double lap;          // mLastLapTime
        double best;         // the record's bestLap, as the best times left it
        double previousBest; // the record's previousBestLap
        bool overallHolder;  // the field's best lap is this car's, at this time
        const char* s3;
        const char* gapText;
        const char* gap;
        const char* laptime;
    };
    const Row rows[] = {
        // The first best sets previousBestLap to the same time: no gap.
        {"first timed lap", 91.0, 91.0, 91.0, true, "Better", "0.000", "", ""},
        {"new best, the field's best", 90.2, 90.2, 91.0, true, "Better", "-0.800", "Better",
         "Best"},
        {"new best, not the field's", 90.2, 90.2, 91.0, false, "Better", "-0.800", "Better",
         "Better"},
        {"1.5 s slower", 92.5, 91.0, 91.0, true, "Worst", "+1.500", "Worst", "Worst"},
        {"equal to the best, not a new one", 91.0, 91.0, 92.0, false, "Better", "-1.000", "Better",
         "Better"},
        // Regression: a last lap with no best behind it (a lap the host did not count)
        // read the unset previous best of -1 and showed the lap plus a second as a loss.
        {"a lap but no best", 91.0, -1.0, -1.0, false, "Better", "0.000", "", ""},
        {"a best but no previous best", 91.0, 91.0, -1.0, false, "Better", "0.000", "", ""},
    };
    for (const Row& row : rows) {
        SetUp();
        // Needed before the lap ends, because an update that still counts as a focus change would
        // keep the window shut.
        Settle();
        driver.bestLap = row.best;
        driver.previousBestLap = row.previousBest;
        // A rival gets 80.0, faster than any lap in the table. When this car is the holder the
        // field's best is set to the lap just driven, even in the slower row, where "Worst" alone
        // is expected: losing to the car's own best outranks holding the field's.
        overall.bestLapSlotId = row.overallHolder ? kSlot : kOtherSlot;
        overall.bestLap = row.overallHolder ? row.lap : 80.0;
        vehicle.mLastLapTime = row.lap;
        // The new lap has just begun: no first split yet and 0.4 s on the clock, which is what
        // opens the window.
        vehicle.mCurSector1 = -1.0;
        vehicle.mTimeIntoLap = 0.4;
        driver.timeIntoLap = 0.4;
        Update();
        EXPECT_TRUE(timing->lapCompleteShown) << row.name;
        EXPECT_EQ(S3(), row.s3) << row.name;
        // The third split's value is the time of the whole lap, as splits count from the line, so
        // it must equal the lap time text checked below.
        EXPECT_EQ(std::string(timing->s3Value.valueText),
                  orvane::FormatTime(row.lap, false, false, true, true))
            << row.name;
        EXPECT_EQ(std::string(timing->gap.valueText), row.gapText) << row.name;
        EXPECT_EQ(Gap(), row.gap) << row.name;
        EXPECT_EQ(Laptime(), row.laptime) << row.name;
        EXPECT_EQ(std::string(timing->laptime.valueText), std::string(timing->s3Value.valueText))
            << row.name;
    }
}

// Four conditions appear in the rows: a last lap above 0, no first split yet, no fresh focus
// change, and a time into the lap below the duration. The last comparison is strict, so 9.9 is
// inside a 10 s window and 10.0 is not. With duration 0 only a negative time such as -0.1 passes,
// and a NaN fails because comparing it yields false.
TEST_F(DriverTiming, TheWindowOpensAndClosesOnTheHostsTimeIntoTheLap) {
    struct Row {
        const char* name;
        int duration;
        double timeIntoLap;
        double sector1;
        double lastLap;
        bool focusChanged;
        bool shown;
    };
    const Row rows[] = {
        {"just after the line", 10, 0.2, -1.0, 91.0, false, true},
        {"9.9 s into the lap", 10, 9.9, -1.0, 91.0, false, true},
        {"10 s into the lap", 10, 10.0, -1.0, 91.0, false, false},
        {"first split done", 10, 5.0, 30.0, 91.0, false, false},
        {"no lap completed yet", 10, 0.2, -1.0, -1.0, false, false},
        {"a last lap of 0", 10, 0.2, -1.0, 0.0, false, false},
        {"the focus just changed", 10, 0.2, -1.0, 91.0, true, false},
        {"duration 0, just after the line", 0, 0.2, -1.0, 91.0, false, false},
        {"duration 0, a negative time into the lap", 0, -0.1, -1.0, 91.0, false, true},
        {"duration 5 at 4.9 s", 5, 4.9, -1.0, 91.0, false, true},
        {"a time into the lap that is no number", 10, kNaN, -1.0, 91.0, false, false},
    };
    for (const Row& row : rows) {
        // Build rather than SetUp, since the duration comes from the widget file and differs
        // between rows.
        Build(DriverTimingLayout(row.duration));
        Settle();
        // Only the host's value moves; driver.timeIntoLap stays at the 30 s set by Settle. A
        // window that followed the driver record would stay shut in the rows that expect it open.
        vehicle.mTimeIntoLap = row.timeIntoLap;
        vehicle.mCurSector1 = row.sector1;
        vehicle.mLastLapTime = row.lastLap;
        driver.bestLap = 90.0;
        driver.previousBestLap = 90.0;
        // Another account name is what the panel takes for a change of focus; the slot id stays
        // the same here.
        if (row.focusChanged) {
            orvane::CopyText(driver.accountName, "ole.brink");
        }
        Update();
        EXPECT_EQ(timing->lapCompleteShown, row.shown) << row.name;
        EXPECT_EQ(timing->focusChanged, row.focusChanged) << row.name;
    }
}

// The running time appears in the first split not yet done and in the lap time. It counts from the
// line, so the second split shows 15.250 and not the time since the first. The gap belongs to the
// latest split: S1 at 30.2 against 30.0 is +0.200, then S2 at 61.0 against 62.0 replaces it with
// -1.000. An equal split gets no variant, while a split with no best to compare gets "Better" and
// a gap of 0.000.
TEST_F(DriverTiming, LiveSplitsAgainstTheBestLapsSplits) {
    struct Row {
        const char* name;
        double sector1, sector2;         // mCurSector1, mCurSector2
        double bestSector1, bestSector2; // of the best lap
        bool inPits;
        double lapStart; // mLapStartET
        const char* s1;
        const char* s1Variant;
        const char* s2;
        const char* s2Variant;
        const char* s3;
        const char* gapText;
        const char* gap;
        const char* laptime;
    };
    const Row rows[] = {
        {"before the first split", -1.0, -1.0, 30.0, 62.0, false, 100.0, "15.250", "", kNone, "",
         kNone, "", "", "15.250"},
        {"S1 equal to the best", 30.0, -1.0, 30.0, 62.0, false, 100.0, "30.000", "", "15.250", "",
         kNone, "0.000", "", "15.250"},
        {"S1 faster", 29.5, -1.0, 30.0, 62.0, false, 100.0, "29.500", "Better", "15.250", "", kNone,
         "-0.500", "Better", "15.250"},
        {"S1 slower", 30.2, -1.0, 30.0, 62.0, false, 100.0, "30.200", "Worst", "15.250", "", kNone,
         "+0.200", "Worst", "15.250"},
        {"no best lap yet", 30.2, -1.0, -1.0, -1.0, false, 100.0, "30.200", "Better", "15.250", "",
         kNone, "0.000", "", "15.250"},
        {"S2 done: its gap replaces S1's", 30.2, 61.0, 30.0, 62.0, false, 100.0, "30.200", "Worst",
         "1:01.000", "Better", "15.250", "-1.000", "Better", "15.250"},
        {"in the pits before S1", -1.0, -1.0, 30.0, 62.0, true, 100.0, kNone, "", kNone, "", kNone,
         "", "", kNone},
        {"no lap start yet", -1.0, -1.0, 30.0, 62.0, false, 0.0, kNone, "", kNone, "", kNone, "",
         "", kNone},
        // The second split's running time has no pit test.
        {"in the pits after S1", 30.0, -1.0, 30.0, 62.0, true, 100.0, "30.000", "", "15.250", "",
         kNone, "0.000", "", kNone},
    };
    for (const Row& row : rows) {
        SetUp();
        Settle();
        // The same running time serves all rows, even those with later splits. The rows need a
        // recognisable value, not a plausible lap.
        vehicle.mTimeIntoLap = 15.25;
        driver.timeIntoLap = 15.25;
        vehicle.mCurSector1 = row.sector1;
        vehicle.mCurSector2 = row.sector2;
        vehicle.mInPits = row.inPits;
        vehicle.mLapStartET = row.lapStart;
        // With a completed lap on record, the rows without a first split rely on the 15.25 s alone
        // to keep the window shut.
        vehicle.mLastLapTime = 91.0;
        driver.bestLapSector1 = row.bestSector1;
        driver.bestLapSector2 = row.bestSector2;
        // The best lap goes with its splits, so "no best lap yet" has neither.
        driver.bestLap = row.bestSector1 > 0 ? 91.0 : -1.0;
        Update();
        EXPECT_FALSE(timing->lapCompleteShown) << row.name;
        EXPECT_EQ(std::string(timing->s1Value.valueText), row.s1) << row.name;
        EXPECT_EQ(ActiveOf({{"Better", &timing->s1ValueBetter}, {"Worst", &timing->s1ValueWorst}}),
                  row.s1Variant)
            << row.name;
        EXPECT_EQ(std::string(timing->s2Value.valueText), row.s2) << row.name;
        EXPECT_EQ(ActiveOf({{"Better", &timing->s2ValueBetter}, {"Worst", &timing->s2ValueWorst}}),
                  row.s2Variant)
            << row.name;
        EXPECT_EQ(std::string(timing->s3Value.valueText), row.s3) << row.name;
        // The variants of the third split and of the lap time judge a completed lap, so they stay
        // off while the lap is running.
        EXPECT_EQ(S3(), "") << row.name;
        EXPECT_EQ(std::string(timing->gap.valueText), row.gapText) << row.name;
        EXPECT_EQ(Gap(), row.gap) << row.name;
        EXPECT_EQ(std::string(timing->laptime.valueText), row.laptime) << row.name;
        EXPECT_EQ(Laptime(), "") << row.name;
    }
}

// Finishing blanks the split and lap times, the gap and their variants at once, even in the middle
// of an open window. The tags and the two best texts describe records rather than the current lap,
// so they stay.
TEST_F(DriverTiming, AFinishedCarShowsNoTimesButItsRecords) {
    for (int8_t status : {1, 2, 3}) {
        SetUp();
        // The window of a slower lap is open when the car's status changes.
        driver.bestLap = 90.0;
        // Own records and holder ids are mixed on purpose. The car holds the field's first split
        // but only its category's best lap, so the tags checked at the end differ from each other.
        driver.bestSector1 = 29.0;
        driver.previousBestLap = 90.0;
        overall.bestSector1SlotId = kSlot;
        category.bestLapSlotId = kSlot;
        category.bestLap = 89.5;
        vehicle.mBestLapTime = 90.0;
        Settle();
        vehicle.mLastLapTime = 92.0;
        vehicle.mTimeIntoLap = 0.5;
        Update();
        // Proves that the window was open and a variant active; without that, finding them off
        // afterwards would show nothing.
        ASSERT_TRUE(timing->lapCompleteShown);
        ASSERT_EQ(Laptime(), "Worst");

        // The status is the only input that changes between the two updates, so it alone must
        // close the window.
        vehicle.mFinishStatus = status;
        Update();
        EXPECT_FALSE(timing->lapCompleteShown) << int(status);
        for (const char* text : {timing->s1Value.valueText, timing->s2Value.valueText,
                                 timing->s3Value.valueText, timing->laptime.valueText}) {
            EXPECT_EQ(std::string(text), kNone) << int(status);
        }
        EXPECT_EQ(std::string(timing->gap.valueText), "") << int(status);
        EXPECT_EQ(S3() + Gap() + Laptime(), "") << int(status);
        EXPECT_FALSE(timing->s1ValueBetter.active || timing->s1ValueWorst.active ||
                     timing->s2ValueBetter.active || timing->s2ValueWorst.active)
            << int(status);
        // The third split's tags follow the best lap's holder: the category names this car, the
        // field's record does not.
        EXPECT_TRUE(timing->s1TagIfBestAllCat.active) << int(status);
        EXPECT_TRUE(timing->s3TagIfBestInCat.active) << int(status);
        EXPECT_FALSE(timing->s3TagIfBestAllCat.active) << int(status);
        EXPECT_EQ(std::string(timing->selfBest.valueText), "1:30.000") << int(status);
        EXPECT_EQ(std::string(timing->leaderBest.valueText), "1:29.500") << int(status);
    }
}

// A tag needs two things: the record's holder id is this car's slot, and the car has a time of its
// own. The last row has matching ids but times of -1, and no tag lights up.
TEST_F(DriverTiming, RecordTagsFollowTheHoldersOfEachRecord) {
    struct Row {
        const char* name;
        double bestSector1, bestSector2, bestLap; // the car's own
        int32_t overallHolder, categoryHolder;    // of all three records
        bool allCat, inCat;                       // expected, the same for the three splits
    };
    const Row rows[] = {
        {"holds both", 30.0, 62.0, 91.0, kSlot, kSlot, true, true},
        {"holds its category's", 30.0, 62.0, 91.0, kOtherSlot, kSlot, false, true},
        {"holds none", 30.0, 62.0, 91.0, kOtherSlot, kOtherSlot, false, false},
        // A holder id that matches a car with no time of its own does not count.
        {"no times of its own", -1.0, -1.0, -1.0, kSlot, kSlot, false, false},
    };
    for (const Row& row : rows) {
        SetUp();
        driver.bestSector1 = row.bestSector1;
        driver.bestSector2 = row.bestSector2;
        driver.bestLap = row.bestLap;
        for (TimingInfo* record : {&overall, &category}) {
            // One id goes into all three records, which is why a single pair of expected flags can
            // serve the three splits.
            const int32_t holder = record == &overall ? row.overallHolder : row.categoryHolder;
            record->bestSector1SlotId = holder;
            record->bestSector2SlotId = holder;
            record->bestLapSlotId = holder;
        }
        // Runs without Settle, so this is the panel's first update and the focus has only just
        // changed; the tags do not wait for that to pass.
        Update();
        for (const Variant* tag :
             {&timing->s1TagIfBestAllCat, &timing->s2TagIfBestAllCat, &timing->s3TagIfBestAllCat}) {
            EXPECT_EQ(tag->active, row.allCat) << row.name;
        }
        for (const Variant* tag :
             {&timing->s1TagIfBestInCat, &timing->s2TagIfBestInCat, &timing->s3TagIfBestInCat}) {
            EXPECT_EQ(tag->active, row.inCat) << row.name;
        }
    }
}

// The own best comes from the host's vehicle record: with 0.0 there the text is blank although the
// driver record holds 90.5. A time of 0 or -1 counts as none in either text. The panel is not
// rebuilt between rows, because each row overwrites all the inputs involved.
TEST_F(DriverTiming, BestLapTexts) {
    struct Row {
        double hostBest; // mBestLapTime
        double ownBest;  // the record's bestLap
        double categoryBest;
        const char* self;
        const char* leader;
    };
    const Row rows[] = {
        {90.5, 90.5, 89.25, "1:30.500", "1:29.250"},
        {0.0, 90.5, -1.0, kNone, kNone},
        {-1.0, -1.0, 0.0, kNone, kNone},
    };
    for (const Row& row : rows) {
        vehicle.mBestLapTime = row.hostBest;
        driver.bestLap = row.ownBest;
        category.bestLap = row.categoryBest;
        overall.bestLap = 10.0; // the leader best is the category's, not the field's
        Update();
        EXPECT_EQ(std::string(timing->selfBest.valueText), row.self) << row.hostBest;
        EXPECT_EQ(std::string(timing->leaderBest.valueText), row.leader) << row.categoryBest;
    }
}

TEST_F(DriverTiming, AbsurdTimesFitTheirTexts) {
    // A time's text stays inside its 20-byte field and is terminated, whatever the host
    // sends; the longest time that can be written still fits whole.
    Settle();
    // A best of 1 s makes the gap nearly as long as the lap. 9.99e9 s is exactly 2775000 hours,
    // and one second less gives the 18 characters of "+2774999:59:59.000", which with the
    // terminator take 19 of the 20 bytes.
    driver.bestLap = 1.0;
    driver.previousBestLap = 1.0;
    vehicle.mLastLapTime = 9.99e9;
    // A negative time into the lap is below the duration, so the window counts as open.
    vehicle.mTimeIntoLap = -1.0;
    Update();
    ASSERT_TRUE(timing->lapCompleteShown);
    EXPECT_EQ(std::string(timing->s3Value.valueText), "2775000:00:00.000");
    EXPECT_EQ(std::string(timing->gap.valueText), "+2774999:59:59.000");
    EXPECT_EQ(std::string(timing->laptime.valueText), "2775000:00:00.000");

    // Live: a running time far out of range, and one that is no number.
    for (double garbage : {-9.99e9, 1e300, kNaN}) {
        // The host's 30 s shuts the window while the garbage goes into the driver record, the
        // source of the running time. With the first split done, that time is written to the
        // second split and to the lap time.
        vehicle.mTimeIntoLap = 30.0;
        driver.timeIntoLap = garbage;
        vehicle.mCurSector1 = 29.0;
        vehicle.mCurSector2 = -1.0;
        Update();
        for (const char* text : {timing->s1Value.valueText, timing->s2Value.valueText,
                                 timing->laptime.valueText, timing->gap.valueText}) {
            // Strictly less, which leaves a byte for the terminator.
            EXPECT_LT(std::strlen(text), orvane::DriverTiming::kValueTextSize) << garbage;
        }
        // Only a NaN differs from itself, and it would fail the comparison with 1e10, so it needs
        // its own test. Both it and 1e300 give the blank text, while -9.99e9 can still be written
        // out.
        if (garbage != garbage || garbage > 1e10) {
            EXPECT_EQ(std::string(timing->s2Value.valueText), kNone) << garbage;
        } else {
            EXPECT_EQ(std::string(timing->s2Value.valueText), "-2775000:00:00.000");
        }
    }
}

// These inputs would raise the focus flag in an available panel, since the account name is new to
// it. Here Update has to leave even that flag alone.
TEST_F(DriverTiming, AnUnavailableWidgetKeepsItsStartingState) {
    Build("[Driver Timing]\navailable=0\n");
    vehicle.mLastLapTime = 91.0;
    vehicle.mTimeIntoLap = 0.5;
    Update();
    EXPECT_FALSE(timing->focusChanged);
    EXPECT_FALSE(timing->lapCompleteShown);
    EXPECT_EQ(std::string(timing->s3Value.valueText), "");
}

namespace {

// The character code of 'P' is 80, the virtual code bound in the settings that SetUp writes; the
// two have to change together.
constexpr int kPinKey = 'P';
// Stands in for the keyboard, indexed by virtual code. It is shared by the tests, so TearDown
// clears it.
std::array<bool, 256> keysDown{};
// Only its address matters, as the identity of a window.
int simWindow = 0;

bool TableKeyDown(int32_t code) {
    // The range is checked before the cast, because a negative code would turn into a huge index.
    return code >= 0 && code < 256 && keysDown[static_cast<std::size_t>(code)];
}
// Returns the address that SetUp also sets as the application window, so the plugin finds its own
// window in focus.
void* SimFocus() {
    return &simWindow;
}

// A plugin with its widgets, the Driver Timing widget available and configured, reading
// the table keyboard; its settings bind PinUnpin to P.
class DriverTimingInThePlugin : public testing::Test {
protected:
    // The settings are written before the plugin is given the folder, and the keyboard and focus
    // hooks are in place before the session starts. Initialize is called by hand because no frame
    // is drawn here to do it.
    void SetUp() override {
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n[Keyboard.DriverTiming]\n"
                                       "PinUnpin.key.virtualCode=80\n");
        folder.WriteFile("ui.ini", "[Profiles]\ncount=2\n[Profile.2]\nDriverTiming.hide=1\n"
                                   "[UI Widgets]\nDriverTiming.ini=timing.ini\n");
        // A window of 5 s, which the session times in the scoring test are chosen around.
        folder.WriteFile("timing.ini", DriverTimingLayout(5));
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->keyDown = &TableKeyDown;
        plugin->focusWindow = &SimFocus;
        plugin->SetEnvironment(folder.Environment());
        plugin->StartSession();
        ScreenInfoV01 screen = {};
        screen.mAppWindow = &simWindow;
        plugin->InitScreen(screen);
        ASSERT_NE(plugin->driverTiming, nullptr);
        plugin->driverTiming->Initialize(screen, plugin->resources);
        plugin->driverDetail->common.initialized = true;
    }
    void TearDown() override { keysDown = {}; }

    void Frame(bool pinHeld) {
        // The whole table is cleared first, so P is the only key that can be down in a frame.
        keysDown = {};
        keysDown[kPinKey] = pinHeld;
        plugin->UpdateHardware(0.1);
    }

    PluginFolder folder;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

// The pin toggles when the key goes from up to down, not while it is held. The first frame, with
// the key up, gives the press something to change from.
TEST_F(DriverTimingInThePlugin, PinnedByTheHotkeyOncePerPress) {
    const orvane::DriverTiming& timing = *plugin->driverTiming;
    Frame(false);
    Frame(true);
    EXPECT_TRUE(timing.pinned);
    // An odd number of held frames matters: if each one toggled the pin, five would leave it off
    // and the check below would fail, while an even number would hide the repeat.
    for (int i = 0; i < 5; ++i) {
        Frame(true);
    }
    EXPECT_TRUE(timing.pinned) << "held: no repeat";
    Frame(false);
    Frame(true);
    EXPECT_FALSE(timing.pinned);
}

// The console sets the pin rather than toggling it: 1 pins, also when already pinned, and the
// other values tried, 0, 2 and -1, unpin.
TEST_F(DriverTimingInThePlugin, PinnedByTheConsole) {
    struct Row {
        bool before;
        int8_t value;
        bool after;
    };
    const Row rows[] = {{false, 1, true}, {true, 1, true},   {true, 0, false},
                        {true, 2, false}, {true, -1, false}, {false, 0, false}};
    for (const Row& row : rows) {
        plugin->driverTiming->pinned = row.before;
        const std::vector<uint8_t> datagram = command::DisplayOption(2, row.value);
        plugin->ExecuteConsoleDatagram(datagram.data(), datagram.size());
        EXPECT_EQ(plugin->driverTiming->pinned, row.after) << int(row.value);
    }
    // Remote widget 1 is this one: the console hides and shows it in the active profile.
    EXPECT_EQ(plugin->RemoteWidget(1), &plugin->driverTiming->common);
    // The profile at index 0 is the active one here, and its flag is the inverse of the command:
    // visible 0 sets hide, visible 1 clears it.
    for (uint8_t visible : {0, 1}) {
        const std::vector<uint8_t> datagram = command::SetWidgetVisible(1, visible);
        plugin->ExecuteConsoleDatagram(datagram.data(), datagram.size());
        EXPECT_EQ(plugin->driverTiming->common.profiles[0].hide, visible == 0);
    }
}

// LoadUI keeps the panel object, so the pin survives and only the configuration has to be done
// again. PreReset leaves a panel in its starting state, and the pin is gone.
TEST_F(DriverTimingInThePlugin, AReloadKeepsThePinARebuildStartsUnpinned) {
    plugin->driverTiming->pinned = true;
    // Kept only to compare identity with the pointer after the reload; it is not followed.
    const orvane::DriverTiming* before = plugin->driverTiming.get();
    plugin->LoadUI();
    ASSERT_EQ(plugin->driverTiming.get(), before);
    EXPECT_TRUE(plugin->driverTiming->pinned);
    EXPECT_FALSE(plugin->driverTiming->common.initialized) << "configured again on the next frame";

    ScreenInfoV01 screen = {};
    plugin->PreReset(screen);
    ASSERT_NE(plugin->driverTiming, nullptr);
    EXPECT_FALSE(plugin->driverTiming->pinned);
}

// Drives a whole session through the plugin, where the best times and the panel are updated from
// the same scoring call. The steps build on each other: the focus flag, the best lap and the
// previous best carry over from one to the next, so they cannot be reordered.
TEST_F(DriverTimingInThePlugin, FedByTheScoringUpdateAfterTheBestTimes) {
    const orvane::DriverTiming& timing = *plugin->driverTiming;
    ScoringScript script;
    ScoringScript::Vehicle& car = script.Car(kSlot, "Lena Marsh").Player(true).Place(1);
    // Derives the time into the lap from the session time, so a new lap start must be set before
    // the call: 190.6 with a start of 190.2 gives 0.4 s. It does this for the first car only.
    auto at = [&](double sessionTime) {
        car.Record().mTimeIntoLap = sessionTime - car.Record().mLapStartET;
        plugin->UpdateScoring(script.Time(sessionTime).Info());
    };
    // The camera joins 3 s after the line of lap 1: that crossing gets no window.
    car.LapStart(100.0).Laps(1).Last(30.0, 61.0, 91.0).Best(30.0, 61.0, 91.0);
    at(103.0);
    EXPECT_TRUE(timing.focusChanged);
    EXPECT_FALSE(timing.lapCompleteShown);
    // At 4 s into the lap the 5 s window would still be open, so the earlier focus change alone
    // keeps it shut.
    at(104.0);
    EXPECT_FALSE(timing.lapCompleteShown);
    at(106.0); // 6 s into the lap, past the 5 s window: the focus change is behind it
    EXPECT_FALSE(timing.focusChanged);

    // The first split of lap 2, faster than the best lap's.
    car.Current(29.5, -1.0);
    at(130.0);
    EXPECT_EQ(std::string(timing.s1Value.valueText), "29.500");
    EXPECT_TRUE(timing.s1ValueBetter.active);
    EXPECT_EQ(std::string(timing.gap.valueText), "-0.500");

    // The line: a new best of 90.2, taken by the best times before the panel sees it.
    car.LapStart(190.2).Laps(2).Current(-1.0, -1.0).Last(29.5, 60.5, 90.2).Best(29.5, 60.5, 90.2);
    // The order of the updates shows in the numbers. The gap is 90.2 - 91.0 = -0.800, which needs
    // the 91.0 already moved to the previous best, and the lap time counts as the field's best
    // only once that record holds 90.2.
    at(190.6);
    EXPECT_TRUE(timing.lapCompleteShown);
    EXPECT_TRUE(timing.s3ValueBetter.active);
    EXPECT_EQ(std::string(timing.gap.valueText), "-0.800");
    EXPECT_TRUE(timing.gapBetter.active);
    EXPECT_TRUE(timing.laptimeBest.active) << "the only car holds the field's best";
    EXPECT_TRUE(timing.s3TagIfBestAllCat.active);
    EXPECT_EQ(std::string(timing.selfBest.valueText), "1:30.200");
    EXPECT_EQ(std::string(timing.leaderBest.valueText), "1:30.200");

    at(195.1); // 4.9 s into the lap
    EXPECT_TRUE(timing.lapCompleteShown);
    at(195.3); // 5.1 s
    EXPECT_FALSE(timing.lapCompleteShown);

    // A slower lap 3 opens the window with the loss against the best.
    car.LapStart(282.0).Laps(3).Last(30.5, 62.0, 91.8);
    // Compared with the best of 90.2 the loss is 91.8 - 90.2 = 1.600; the previous best of 91.0
    // would give +0.800.
    at(282.5);
    EXPECT_TRUE(timing.lapCompleteShown);
    EXPECT_EQ(std::string(timing.gap.valueText), "+1.600");
    EXPECT_TRUE(timing.laptimeWorst.active);

    // The camera moves to another car 3 s after its line: that crossing gets no window,
    // and the panel shows the new car's own best.
    ScoringScript::Vehicle& other = script.Car(kOtherSlot, "Ole Brink").Place(2);
    other.LapStart(279.5).Laps(3).Last(31.0, 63.0, 93.0).Best(31.0, 63.0, 93.0);
    // Set by hand because the lambda handles only the first car: 282.5 - 279.5 = 3.0, inside the 5
    // s window, so the change of focus has something to suppress.
    other.Record().mTimeIntoLap = 3.0;
    plugin->focusedSlotId = kOtherSlot;
    plugin->UpdateScoring(script.Time(282.5).Info());
    EXPECT_TRUE(timing.focusChanged);
    EXPECT_FALSE(timing.lapCompleteShown);
    EXPECT_EQ(std::string(timing.selfBest.valueText), "1:33.000");
    plugin->focusedSlotId = kSlot;
    // Only 0.6 s after the first car's line, with its lap completed. Without the second change of
    // focus the window would be open again.
    at(282.6);
    ASSERT_FALSE(timing.lapCompleteShown) << "back on the first car, its focus changed too";
    // 18 s into the lap, past the window, so the flag drops and the next crossing of the line is
    // judged on its own.
    at(300.0);
    EXPECT_FALSE(timing.focusChanged);

    // The chequered flag at the line of lap 4: no window, no times.
    car.LapStart(374.0).Laps(4).Last(30.6, 62.1, 92.0).Finish(1);
    // At 0.4 s after the line with a last lap of 92.0 the window would open, so the finish status
    // alone is what this step tests.
    at(374.4);
    EXPECT_FALSE(timing.lapCompleteShown);
    EXPECT_EQ(std::string(timing.laptime.valueText), kNone);
}
