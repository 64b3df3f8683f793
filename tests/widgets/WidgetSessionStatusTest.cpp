// The session panel's state after each scoring update: the caption (lap count, clock,
// "Last Lap", "FINISHED"), the sector flags, the start lights and the safety car, and
// where the flag and light variants are placed. No drawing, so these run on both builds.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "ScoringScript.h"
#include "TempFolder.h"
#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "core/ui/DrawingResources.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetSessionStatus.h"

using orvane::DriverInfo;
using orvane::WidgetSessionStatus;

namespace {

// Host values no ordinary session sends. They reach the widget through the double fields of the
// scoring data and of the car, and the integer limits through the lap limit and the configured
// start count.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

constexpr int32_t kPractice = 1;
constexpr int32_t kRaceSession = 10;
// These go into mGamePhase. The tests also write the phases 0, 4, 6 and 7 as plain numbers where
// only one or two rows need them.
constexpr uint8_t kGreen = 5;
constexpr uint8_t kFormation = 3;
constexpr uint8_t kSessionOver = 8;

// The smallest file that switches on the panel and its caption. The parameter is added to the
// completed laps before they are shown: 7 laps with a start of 1 read "8".
std::string WidgetFile(int32_t lapCountStartAt) {
    return "[Session Status]\navailable=1\n[Session Status.Info]\navailable=1\n"
           "lap.count.start.at=" +
           std::to_string(lapCountStartAt) + "\n";
}

// What the host says and the chosen car (the leader in races, the followed car else).
struct Moment {
    // The defaults describe a lap race under way: 20 laps, and an end time of 0, which counts as
    // no time limit. A test changes just the fields its case is about.
    bool isRace = true;
    uint8_t gamePhase = kGreen;
    int32_t maxLaps = 20;
    double endET = 0.0;
    double currentET = 600.0;
    int16_t totalLaps = 0;
    double estimatedLapTime = 100.0;
    double lapStartET = 590.0;
    int8_t finishStatus = 0;
    int8_t yellowFlagState = 0;
};

class SessionStatus : public testing::Test {
protected:
    // Gives every test a ready widget. Tests that need another file, or a widget without history,
    // call Build again.
    void SetUp() override { Build(WidgetFile(0)); }

    // Replacing the widget drops its flags, caption and "Last Lap" alternation, but scoring,
    // focused and byPlace belong to the fixture and keep their values. The resources are never
    // loaded, so no picture has a size of its own here.
    void Build(const std::string& widgetFile) {
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini", "[UI Widgets]\nSessionStatus.ini=status.ini\n");
        temp.Write("Orvane/status.ini", widgetFile);
        status = std::make_unique<WidgetSessionStatus>(base.c_str(), ui.c_str());
        status->Initialize(screen, resources);
    }

    // The car of the moment goes where the widget reads it; the other place holds a car
    // that would show something else.
    void Update(const Moment& moment) {
        // Only these fields are written. Sector flags and start lights in scoring stay as they
        // were, and tests about them set them and call the widget's own Update.
        scoring.mSession = moment.isRace ? kRaceSession : kPractice;
        scoring.mGamePhase = moment.gamePhase;
        scoring.mMaxLaps = moment.maxLaps;
        scoring.mEndET = moment.endET;
        scoring.mCurrentET = moment.currentET;
        scoring.mYellowFlagState = moment.yellowFlagState;
        // A fresh entry for each call, so nothing of an earlier moment's car can leak into this
        // one.
        DriverInfo car;
        car.totalLaps = moment.totalLaps;
        car.estimatedLapTime = moment.estimatedLapTime;
        car.lapStartET = moment.lapStartET;
        car.finishStatus = moment.finishStatus;
        DriverInfo other;
        // The decoy has 3 laps, which no expected lap caption combines with the chosen car's limit
        // unless that car has 3 laps too. In the first caption row, reading the wrong car would
        // give "4 / 20" instead of "8 / 20".
        other.totalLaps = 3;
        other.finishStatus = 0;
        other.estimatedLapTime = 1.0;
        other.lapStartET = moment.currentET;
        (*byPlace)[0] = moment.isRace ? car : other;
        focused = moment.isRace ? other : car;
        status->Update(moment.isRace, scoring, focused, *byPlace);
    }

    TempFolder temp;
    orvane::DrawingResources resources;
    ScreenInfoV01 screen = {};
    ScoringInfoV01 scoring = {};
    DriverInfo focused;
    // Index 0 is the leader, the only entry the fixture fills. The table outlives each rebuilt
    // widget.
    std::unique_ptr<orvane::ByPlaceTable> byPlace = std::make_unique<orvane::ByPlaceTable>();
    std::unique_ptr<WidgetSessionStatus> status;
};

} // namespace

// The widget is constructed but never initialized, so these are the values the constructor leaves.
// An id of -1 means that no picture or font is chosen, because ids count from 0 once read.
TEST_F(SessionStatus, EveryFieldStartsAsDocumented) {
    const WidgetSessionStatus fresh("", "");
    EXPECT_FALSE(fresh.common.available);
    EXPECT_FALSE(fresh.lapBased);
    EXPECT_EQ(fresh.toggleTime, 0.0f);
    EXPECT_FALSE(fresh.showLastLap);
    EXPECT_EQ(fresh.mainImage.imageId, -1);
    EXPECT_FALSE(fresh.infoAvailable);
    EXPECT_EQ(fresh.info.fontId, -1);
    EXPECT_STREQ(fresh.infoText, "");
    EXPECT_EQ(fresh.lapCountStartAt, 0);
    EXPECT_FALSE(fresh.safetyAvailable);
    EXPECT_FALSE(fresh.safetyShown);
    EXPECT_EQ(fresh.lightState, 0);
    for (int sector = 0; sector < WidgetSessionStatus::kSectors; ++sector) {
        EXPECT_EQ(fresh.sectorFlagState[sector], 0);
        EXPECT_FALSE(fresh.noFlag[sector].available);
        EXPECT_EQ(fresh.yellowFlag[sector].image.imageId, -1);
    }
    EXPECT_FALSE(fresh.redLight.available);
}

// Each row checks two results: the text, and lapBased, which tells whether laps or the clock
// decide the end. They are separate, since "Last Lap" and "FINISHED" occur in both modes.
TEST_F(SessionStatus, CaptionFollowsTheLimitsThePhaseAndTheCar) {
    struct Row {
        const char* name;
        Moment moment;
        int32_t lapCountStartAt;
        const char* caption;
        bool lapBased;
    };
    // The end time stays 0, so only the lap limit can end these sessions. With a limit of 20, 19
    // completed laps give "Last Lap" and 20 give "FINISHED", whatever the configured start count.
    auto race = [](int32_t maxLaps, int16_t laps) {
        Moment m;
        m.maxLaps = maxLaps;
        m.totalLaps = laps;
        return m;
    };
    // Takes the moment by value, so changing it for one row leaves practice and the other base
    // moments untouched for the next.
    auto with = [](Moment m, auto change) {
        change(m);
        return m;
    };
    // 30 minutes and a lap limit, an estimated lap of 100 s: 18 laps fit in the time.
    auto timed = [&](int32_t maxLaps) {
        // The current time stays at 600 s, so 1800 - 600 = 1200 s remain and the clock reads
        // "00:20:00". A limit of 50 is above the 18 laps that fit, so the clock counts; at 18, a
        // tie, the laps do.
        return with(race(maxLaps, 4), [](Moment& m) { m.endET = 1800.0; });
    };
    // Practice with 125 s left; 130 s to the end from the lap's start at 90 s a lap.
    Moment practice;
    // The clock shows 600 - 475 = 125 s, but whether a further lap fits is judged from the lap's
    // start: 600 - 470 = 130 s is more than 90 s, so the caption stays on the clock instead of
    // "Last Lap".
    practice.isRace = false;
    practice.maxLaps = 0;
    practice.endET = 600.0;
    practice.currentET = 475.0;
    practice.lapStartET = 470.0;
    practice.estimatedLapTime = 90.0;
    // A limit of zero or below, or one above 9999, is written as "--". The formation rows count no
    // lap as done: one completed lap still shows 0, or 1 with a start of 1. The highest sum is
    // 32767 + 2147483647 = 2147516414, which needs more than 32 bits.
    const Row rows[] = {
        {"a 20-lap race, 7 laps done, counted from 1", race(20, 7), 1, "8 / 20", true},
        {"the leader on its 20th lap", race(20, 19), 1, "Last Lap", true},
        {"20 laps done", race(20, 20), 1, "FINISHED", true},
        {"no time limit, the lap limit above the ignored bound", race(kIntMax, 7), 0, "7 / --",
         true},
        {"a limit the caption does not write", race(10000, 7), 0, "7 / --", true},
        {"a limit of 9999 is written", race(9999, 7), 0, "7 / 9999", true},
        {"30 min and 50 laps at 100 s: the time ends it", timed(50), 0, "00:20:00", false},
        {"30 min and 10 laps at 100 s: the laps end it", timed(10), 0, "4 / 10", true},
        {"30 min and 18 laps at 100 s: the laps count", timed(18), 0, "4 / 18", true},
        {"a negative count shows 0", race(20, -3), 0, "0 / 20", true},
        {"the formation lap of a lap race",
         with(race(20, 1), [](Moment& m) { m.gamePhase = kFormation; }), 0, "0 / 20", true},
        {"the formation lap, counted from 1",
         with(race(20, 1), [](Moment& m) { m.gamePhase = kFormation; }), 1, "1 / 20", true},
        {"practice, 125 s left", practice, 0, "00:02:05", false},
        {"the host's last-lap yellow in a lap race",
         with(race(20, 4), [](Moment& m) { m.yellowFlagState = 5; }), 0, "Last Lap", true},
        {"the host's last-lap yellow on the clock",
         with(practice, [](Moment& m) { m.yellowFlagState = 5; }), 0, "Last Lap", false},
        {"the clock, session over, car finished",
         with(practice,
              [](Moment& m) {
                  // On the clock the end of the session alone is not enough for "FINISHED". The
                  // car must have finished as well; the next row leaves finishStatus at 0 and
                  // expects "Last Lap".
                  m.gamePhase = kSessionOver;
                  m.finishStatus = 1;
              }),
         0, "FINISHED", false},
        {"the clock, session over, car still out",
         with(practice, [](Moment& m) { m.gamePhase = kSessionOver; }), 0, "Last Lap", false},
        {"the clock past the end", with(practice, [](Moment& m) { m.currentET = 700.0; }), 0,
         "00 : 00 : 00", false},
        {"the clock without an estimate",
         with(practice, [](Moment& m) { m.estimatedLapTime = 0.0; }), 0, "00:02:05", false},
        {"the formation lap of a practice shows the clock",
         with(practice, [](Moment& m) { m.gamePhase = kFormation; }), 0, "00:02:05", false},
        // Regression: the formation lap of a timed race showed the remaining time although
        // the race clock had not started.
        {"the formation lap of a 30-minute race",
         with(timed(0), [](Moment& m) { m.gamePhase = kFormation; }), 0, "-- : -- : --", false},
        {"the formation lap of a 15-minute race",
         with(timed(0),
              [](Moment& m) {
                  m.gamePhase = kFormation;
                  m.endET = 900.0;
              }),
         0, "-- : -- : --", false},
        {"the formation lap of a timed race with more laps than fit",
         with(timed(50), [](Moment& m) { m.gamePhase = kFormation; }), 0, "-- : -- : --", false},
        // Regression: a session without any limit read "FINISHED" from its start.
        {"no limit at all, lap 0", race(0, 0), 0, "0 / --", true},
        {"no limit at all, lap 3", race(0, 3), 1, "4 / --", true},
        {"a negative lap limit", race(-5, 3), 0, "3 / --", true},
        // Regression: the limit minus one overflowed.
        {"the lowest lap limit", race(kIntMin, 3), 0, "3 / --", true},
        // Regression: the count plus its start overflowed 32 bits.
        {"the highest count and start", race(0, 32767), kIntMax, "2147516414 / --", true},
        {"the lowest start", race(9999, 0), kIntMin, "-2147483648 / 9999", true},
    };
    // The start count is read from the file, so each row needs its own widget. That also keeps a
    // "Last Lap" alternation begun in one row out of the next.
    for (const Row& row : rows) {
        Build(WidgetFile(row.lapCountStartAt));
        Update(row.moment);
        EXPECT_STREQ(status->infoText, row.caption) << row.name;
        EXPECT_EQ(status->lapBased, row.lapBased) << row.name;
    }
}

// Regression: the laps that fit in the time and the laps left were truncated to an int,
// undefined for a tiny estimate; host times that are not numbers or beyond a float's
// range were converted unchecked.
TEST_F(SessionStatus, HostTimesAtTheirLimitsGiveADefinedCaption) {
    // The values are chosen around the conversions: 1800 / 1e-300 is far beyond an int, 1800
    // divided by the smallest double overflows to infinity, and 1e300 does not fit a float.
    struct Row {
        const char* name;
        int32_t maxLaps;
        double endET;
        double currentET;
        double estimate;
        double lapStartET;
        const char* caption;
        bool lapBased;
    };
    // An endless lap means that 1800 / infinity = 0 laps fit, so the time decides and the lap
    // under way is the last. An end time that is not a number or lies outside a float's range
    // counts as no time limit, leaving the lap count. A current time that is not a number still
    // leaves the session on the clock, but with a placeholder text.
    const Row rows[] = {
        {"a tiny estimate: more laps fit than the limit", 50, 1800.0, 600.0, 1e-300, 590.0,
         "4 / 50", true},
        {"the smallest estimate", 50, 1800.0, 600.0, 4.9e-324, 590.0, "4 / 50", true},
        {"an estimate that is not a number counts the laps", 50, 1800.0, 600.0, kNaN, 590.0,
         "4 / 50", true},
        {"an endless lap: the time ends it", 50, 1800.0, 600.0, kInf, 590.0, "Last Lap", false},
        {"a tiny estimate on the clock", 0, 1800.0, 600.0, 1e-300, 590.0, "00:20:00", false},
        {"a lap start that is not a number keeps the clock", 0, 1800.0, 600.0, 100.0, kNaN,
         "00:20:00", false},
        {"a lap start far in the past", 0, 1800.0, 600.0, 100.0, -1e300, "00:20:00", false},
        {"a lap start far ahead", 0, 1800.0, 600.0, 100.0, 1e300, "Last Lap", false},
        {"an end that is not a number is no time limit", 20, kNaN, 600.0, 100.0, 590.0, "4 / 20",
         true},
        {"an end beyond a float's range", 0, 1e300, 600.0, 100.0, 590.0, "4 / --", true},
        {"an infinite end", 0, kInf, 600.0, 100.0, 590.0, "4 / --", true},
        {"an end below a float's range", 0, -1e300, 600.0, 100.0, 590.0, "4 / --", true},
        {"a clock that is not a number", 0, 1800.0, kNaN, 100.0, 590.0, "--:--.---", false},
        {"a clock beyond a float's range", 0, 1800.0, 1e300, 100.0, 590.0, "00 : 00 : 00", false},
    };
    for (const Row& row : rows) {
        Build(WidgetFile(0));
        // The moment is a race by default, so these values go to the leader. With 4 laps done,
        // none of the limits used here is near, and "Last Lap" can only come from the times.
        Moment moment;
        moment.maxLaps = row.maxLaps;
        moment.totalLaps = 4;
        moment.endET = row.endET;
        moment.currentET = row.currentET;
        moment.estimatedLapTime = row.estimate;
        moment.lapStartET = row.lapStartET;
        Update(moment);
        EXPECT_STREQ(status->infoText, row.caption) << row.name;
        EXPECT_EQ(status->lapBased, row.lapBased) << row.name;
    }
}

// All steps run on one widget and in this order, because toggleTime and showLastLap carry the
// alternation from one update to the next. Rebuilding between steps, or reordering them, would
// change the captions.
TEST_F(SessionStatus, TheFinalLapOfATimedSessionAlternatesEveryTwoSeconds) {
    Moment m;
    m.isRace = false;
    m.maxLaps = 0;
    m.endET = 600.0;
    m.estimatedLapTime = 90.0;
    struct Step {
        double currentET;
        double lapStartET;
        const char* caption;
    };
    // At 520 s only 80 s are left for a 90 s lap, which starts the alternation with "Last Lap". It
    // holds at exactly two seconds and gives way to the clock at 522.5. There 600 - 522.5 = 77.5 s
    // shows as 78, "00:01:18". Past the end the alternation goes on, with the clock's turn reading
    // zero.
    const Step steps[] = {
        {475.0, 470.0, "00:02:05"}, // 130 s to the end: another lap fits
        {520.0, 520.0, "Last Lap"}, // 80 s: the lap under way is the last
        {521.0, 520.0, "Last Lap"},
        {522.0, 520.0, "Last Lap"}, // two seconds exactly: no
                                    // switch yet
        {522.5, 520.0, "00:01:18"},
        {524.0, 520.0, "00:01:16"},
        {524.75, 520.0, "Last Lap"},
        {610.0, 520.0, "00 : 00 : 00"}, // past the end, in its clock phase
        {611.0, 520.0, "00 : 00 : 00"},
        {612.5, 611.0, "Last Lap"},
        {613.0, 611.0, "Last Lap"},
    };
    for (const Step& step : steps) {
        m.currentET = step.currentET;
        m.lapStartET = step.lapStartET;
        Update(m);
        EXPECT_STREQ(status->infoText, step.caption) << "at " << step.currentET;
    }
    // A later update that finds a lap left ends the alternation.
    m.endET = 2000.0;
    // With the end moved to 2000 s, 1386 s remain, or 23 minutes and 6 seconds, and from the lap's
    // start at 611 there is ample time for another lap.
    m.currentET = 614.0;
    Update(m);
    EXPECT_STREQ(status->infoText, "00:23:06");
    // Both fields must return to their starting values. Otherwise a later final lap would join an
    // old alternation instead of beginning with "Last Lap".
    EXPECT_EQ(status->toggleTime, 0.0f);
    EXPECT_FALSE(status->showLastLap);
}

// Both cars are set once and only the race flag changes between the two updates, so any difference
// comes from which car is read. The end time is 0, so both captions count laps.
TEST_F(SessionStatus, TheLeaderCountsInRacesTheFollowedCarOtherwise) {
    scoring.mMaxLaps = 20;
    scoring.mGamePhase = kGreen;
    (*byPlace)[0].totalLaps = 12;
    (*byPlace)[0].finishStatus = 1;
    focused.totalLaps = 5;
    status->Update(true, scoring, focused, *byPlace);
    // The leader's finish status does not turn a lap count into "FINISHED": with 12 of 20 laps
    // done the count stays, and only the light shows the finish.
    EXPECT_STREQ(status->infoText, "12 / 20");
    EXPECT_EQ(status->lightState, WidgetSessionStatus::kRedLight) << "the leader has finished";
    // The followed car has not finished, so the red light must go again. The light follows the car
    // of the current update and keeps nothing from the previous one.
    status->Update(false, scoring, focused, *byPlace);
    EXPECT_STREQ(status->infoText, "5 / 20");
    EXPECT_EQ(status->lightState, WidgetSessionStatus::kNoLight);
}

// A finished car gives red, and so does phase 0 whatever the light number. Otherwise the number
// decides: 0 is no light, 1 up to the count of red lights is red, and anything above is green.
TEST_F(SessionStatus, StartLights) {
    struct Row {
        const char* name;
        uint8_t gamePhase;
        uint8_t startLight;
        uint8_t numRedLights;
        int8_t finishStatus;
        int32_t light;
    };
    const int32_t none = WidgetSessionStatus::kNoLight;
    const int32_t red = WidgetSessionStatus::kRedLight;
    const int32_t green = WidgetSessionStatus::kGreenLight;
    // With 5 red lights, light 5 is still red and light 6 is green. With none, light 1 is already
    // above the count and green. Finish status 2 gives no red light; only 1 does.
    const Row rows[] = {
        {"before the start", 0, 0, 5, 0, red},
        {"before the start, the lights past the sequence", 0, 6, 5, 0, red},
        {"the first light of the sequence", 4, 1, 5, 0, red},
        {"the last light of the sequence", 4, 5, 5, 0, red},
        {"beyond the sequence", 4, 6, 5, 0, green},
        {"a sequence without red lights", 4, 1, 0, 0, green},
        {"racing, no light", kGreen, 0, 5, 0, none},
        {"racing, no light and no sequence", kGreen, 0, 0, 0, none},
        {"the car has finished", kGreen, 0, 5, 1, red},
        {"the car has retired", kGreen, 0, 5, 2, none},
        {"the session over, the car finished", kSessionOver, 0, 5, 1, red},
    };
    for (const Row& row : rows) {
        scoring.mGamePhase = row.gamePhase;
        scoring.mStartLight = row.startLight;
        scoring.mNumRedLights = row.numRedLights;
        // The rule is the same in both kinds of session. Only the car whose finish status counts
        // differs, so the row's status is put on that car alone.
        for (bool isRace : {true, false}) {
            DriverInfo& car = isRace ? (*byPlace)[0] : focused;
            car.finishStatus = row.finishStatus;
            status->Update(isRace, scoring, focused, *byPlace);
            EXPECT_EQ(status->lightState, row.light)
                << row.name << (isRace ? " (race)" : " (practice)");
            // The car is a reference into the fixture's data. Without this reset a finish would
            // carry over to later rows and turn their light red.
            car.finishStatus = 0;
        }
    }
}

// Only the host value 1 makes a sector yellow. The finish flag covers all three sectors and beats
// yellow, but it needs the leader's finish in a race or phase 8; a followed car finishing in
// practice leaves the sectors as they are.
TEST_F(SessionStatus, SectorFlags) {
    struct Row {
        const char* name;
        bool isRace;
        uint8_t gamePhase;
        std::array<int8_t, 3> sectorFlag;
        int8_t finishStatus;
        std::array<int32_t, 3> states;
    };
    // The expected states are 0 for no flag, 1 for yellow and 2 for finish. They are the widget's
    // own values and not the host's: a host value of 2 in a sector becomes state 0.
    const Row rows[] = {
        {"green everywhere", true, kGreen, {0, 0, 0}, 0, {0, 0, 0}},
        {"yellow in sector 2", true, kGreen, {0, 1, 0}, 0, {0, 1, 0}},
        {"yellow everywhere", true, kGreen, {1, 1, 1}, 0, {1, 1, 1}},
        {"other host values are no flag", true, kGreen, {2, -1, 11}, 0, {0, 0, 0}},
        {"the leader has finished", true, kGreen, {1, 0, 0}, 1, {2, 2, 2}},
        {"the followed car finished in practice", false, kGreen, {1, 0, 0}, 1, {1, 0, 0}},
        {"practice over", false, kSessionOver, {1, 0, 0}, 0, {2, 2, 2}},
        {"race over", true, kSessionOver, {0, 1, 0}, 0, {2, 2, 2}},
    };
    for (const Row& row : rows) {
        scoring.mGamePhase = row.gamePhase;
        for (int sector = 0; sector < 3; ++sector) {
            scoring.mSectorFlag[sector] = row.sectorFlag[static_cast<std::size_t>(sector)];
        }
        DriverInfo& car = row.isRace ? (*byPlace)[0] : focused;
        car.finishStatus = row.finishStatus;
        status->Update(row.isRace, scoring, focused, *byPlace);
        // Reset right after the update, before the check, because the result is already in the
        // widget and the next row may use the other car.
        car.finishStatus = 0;
        const std::array<int32_t, 3> states = {
            status->sectorFlagState[0], status->sectorFlagState[1], status->sectorFlagState[2]};
        // Copied into an array so that one comparison reports all three sectors at once.
        EXPECT_EQ(states, row.states) << row.name;
    }
}

// The steps run on one widget without rebuilding. The repeated 6 shows that the state holds while
// the phase lasts, 7 that the next phase clears it, and the later 6 that it can come back.
TEST_F(SessionStatus, TheSafetyCarShowsInThePhaseOfTheFullCourseYellowOnly) {
    const struct {
        uint8_t gamePhase;
        bool shown;
    } steps[] = {{kGreen, false},      {6, true}, {6, true}, {kGreen, false}, {7, false}, {6, true},
                 {kSessionOver, false}};
    for (const auto& step : steps) {
        scoring.mGamePhase = step.gamePhase;
        status->Update(true, scoring, focused, *byPlace);
        EXPECT_EQ(status->safetyShown, step.shown) << "phase " << int(step.gamePhase);
    }
}

TEST_F(SessionStatus, AnUnavailableWidgetKeepsItsStartingState) {
    // The caption's own section says available, so infoAvailable staying false below shows that
    // the panel's switch stops the reading before that section.
    Build("[Session Status]\navailable=0\n[Session Status.Info]\navailable=1\n");
    // On a working panel this input would change the safety car, the caption and the first
    // sector's flag, so an update that got through would be seen.
    scoring.mGamePhase = 6;
    scoring.mMaxLaps = 20;
    scoring.mSectorFlag[0] = 1;
    status->Update(true, scoring, focused, *byPlace);
    EXPECT_STREQ(status->infoText, "");
    EXPECT_FALSE(status->safetyShown);
    EXPECT_EQ(status->sectorFlagState[0], 0);
    EXPECT_EQ(status->lightState, 0);
    EXPECT_FALSE(status->infoAvailable) << "nothing of the file is read";
    // Initialization still counts as done for a panel that is switched off.
    EXPECT_TRUE(status->common.initialized);
}

// The bases NoFlag and NoLight are placed even when unavailable, because their variants need the
// place. A variant takes left and top from its base separately, each only when its own key is
// absent.
TEST_F(SessionStatus, VariantsTakeTheirBasesPositionButNeverItsSize) {
    // Origin (100, 50). No picture is loaded: a picture's own size is then 10 x 10.
    Build("[Session Status]\navailable=1\nimage.left=100\nimage.top=50\n"
          "[Session Status.Info]\navailable=0\nlap.count.start.at=3\n"
          "[Session Status.S1.NoFlag]\navailable=0\nimage.left=10\nimage.top=20\n"
          "[Session Status.S1.YellowFlag]\navailable=1\nimage.id=2\nimage.width=30\n"
          "[Session Status.S1.FinishFlag]\navailable=1\nimage.id=3\nimage.left=40\n"
          "[Session Status.S2.NoFlag]\navailable=1\nimage.id=1\nimage.left=60\nimage.top=5\n"
          "image.width=24\nimage.height=12\n"
          "[Session Status.S2.YellowFlag]\navailable=1\nimage.id=2\nimage.top=-1\n"
          "[Session Status.S2.FinishFlag]\navailable=0\nimage.id=3\nimage.left=1\n"
          "[Session Status.NoLight]\nimage.left=200\nimage.top=2\n"
          "[Session Status.RedLight]\navailable=1\nimage.id=4\nimage.height=16\n"
          "[Session Status.GreenLight]\navailable=1\nimage.id=5\nimage.left=250\nimage.top=3\n");
    EXPECT_FALSE(status->infoAvailable);
    EXPECT_EQ(status->lapCountStartAt, 3) << "read whatever the caption's \"available\" says";
    // The picture is held by reference into the widget, so the rows are valid only until the next
    // Build.
    struct Row {
        const char* name;
        const WidgetSessionStatus::Picture& picture;
        bool available;
        int32_t imageId;
        int32_t left;
        int32_t top;
        int32_t width;
        int32_t height;
    };
    // The file's ids count from 1 and the stored ones from 0, so image.id=2 becomes 1. S2's yellow
    // flag inherits left 160 but keeps its own top, 50 - 1 = 49, and does not take NoFlag's 24 x
    // 12. An unavailable variant stays at 0, 0 and is not even moved to the origin.
    const Row rows[] = {
        {"S1 NoFlag: placed, though unavailable and without picture", status->noFlag[0], false, -1,
         110, 70, 0, 0},
        {"S1 YellowFlag: NoFlag's place, its own width", status->yellowFlag[0], true, 1, 110, 70,
         30, 10},
        {"S1 FinishFlag: its own left, NoFlag's top", status->finishFlag[0], true, 2, 140, 70, 10,
         10},
        {"S2 NoFlag", status->noFlag[1], true, 0, 160, 55, 24, 12},
        {"S2 YellowFlag: a top within the origin is its own", status->yellowFlag[1], true, 1, 160,
         49, 10, 10},
        {"S2 FinishFlag: unavailable, nothing read", status->finishFlag[1], false, -1, 0, 0, 0, 0},
        {"S3 YellowFlag: not in the file", status->yellowFlag[2], false, -1, 0, 0, 0, 0},
        {"NoLight", status->noLight, false, -1, 300, 52, 0, 0},
        {"RedLight", status->redLight, true, 3, 300, 52, 10, 16},
        {"GreenLight", status->greenLight, true, 4, 350, 53, 10, 10},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.picture.available, row.available) << row.name;
        EXPECT_EQ(row.picture.image.imageId, row.imageId) << row.name;
        EXPECT_EQ(row.picture.image.left, row.left) << row.name;
        EXPECT_EQ(row.picture.image.top, row.top) << row.name;
        EXPECT_EQ(row.picture.image.width, row.width) << row.name;
        EXPECT_EQ(row.picture.image.height, row.height) << row.name;
    }
    // A NoFlag without any key sits at the origin.
    EXPECT_EQ(status->noFlag[2].image.left, 100);
    EXPECT_EQ(status->noFlag[2].image.top, 50);
}

// The plugin feeds the panel in its scoring update, when it reaches the followed car.
TEST(SessionStatusInThePlugin, FedWhenTheFollowedCarIsMetWithTheLeaderOfTheLastUpdate) {
    PluginFolder folder;
    // Each file names the next: the plugin's settings lead to the UI file, and that one to the
    // panel's file.
    folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n");
    folder.WriteFile("ui.ini", "[UI Widgets]\nSessionStatus.ini=status.ini\n");
    folder.WriteFile("status.ini", WidgetFile(0));
    auto plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    plugin->SetEnvironment(folder.Environment());
    plugin->StartSession();
    // The session start has to create the panel before the lines below use it. The assertion ends
    // the test here instead of going on with a null pointer.
    ASSERT_NE(plugin->widgetSessionStatus, nullptr);
    ScreenInfoV01 screen = {};
    plugin->widgetSessionStatus->Initialize(screen, plugin->resources);
    // Refers to the plugin's own panel, so each check sees what the latest update left there.
    const WidgetSessionStatus& status = *plugin->widgetSessionStatus;

    ScoringScript script;
    // The reference is kept so that the leader's laps can be changed between updates. The second
    // car is the followed one, with 6 laps against 7, so the caption tells which car was read.
    ScoringScript::Vehicle& leader = script.Car(1, "Ines Calvet").Place(1).Laps(7);
    script.Car(2, "Lena Marsh").Player(true).Place(2).Laps(6);
    // Sends the first cars of the script only: with a count of 1 the followed car is missing. The
    // lap limit and the phase are set on every update, since they are not part of the script here.
    auto update = [&](int32_t session, int32_t cars) {
        ScoringInfoV01 info = script.Session(session).NumVehicles(cars).Info();
        info.mMaxLaps = 20;
        info.mGamePhase = kGreen;
        plugin->UpdateScoring(info);
    };
    // The leader's entry of the place table is the one the update held before it, so
    // its first update shows a car without laps.
    update(kRaceSession, 2);
    EXPECT_STREQ(status.infoText, "0 / 20");
    // The same input again. The place table now holds the leader from the update before, and the
    // caption catches up with 7 laps.
    update(kRaceSession, 2);
    EXPECT_STREQ(status.infoText, "7 / 20");
    // Without the followed car in the update the panel keeps what it showed.
    leader.Laps(8);
    update(kRaceSession, 1);
    EXPECT_STREQ(status.infoText, "7 / 20");
    // Outside races the followed car counts.
    update(kPractice, 2);
    // The leader has 8 laps by now and the followed car 6, so this text can only come from the
    // followed car.
    EXPECT_STREQ(status.infoText, "6 / 20");
}
