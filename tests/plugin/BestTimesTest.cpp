/*
 * Lap and sector bests are checked by handing UpdateBestTimes one vehicle record of the host and
 * comparing what it leaves in the three records it changes in place: the car's own, the overall
 * group's and the category's. A table seeds all three for each case with a new plugin, so no case
 * depends on the one before. A second test keeps one plugin and one set of records over four laps,
 * because the previous best lap depends on the order in which bests arrive. Times are compared
 * exactly, since an expected time is either a copy of one given or none.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ScoringScript.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::DriverInfo;
using orvane::ExampleInternalsPlugin;
using orvane::TimingInfo;

namespace {

// Three different slots, so that a holder after the update shows whether the car took the best or
// the old holder kept it.
constexpr int32_t kCar = 7;
constexpr int32_t kOverallHolder = 3;
constexpr int32_t kCategoryHolder = 4;
constexpr double kNone = -1.0;

// A group record's three bests and their holders.
struct Group {
    double sector1;
    int32_t sector1Holder;
    double sector2;
    int32_t sector2Holder;
    double lap;
    int32_t lapHolder;
};

// A time of -1 would win a plain smaller-than comparison against every real lap, so an unset best
// has to be recognised before comparing. The first row expects a lap of 91.0 to replace it.
const Group kUnset = {kNone, -1, kNone, -1, kNone, -1};

// The car's own bests.
struct Own {
    double sector1;
    double sector2;
    double lap;
    double lapSector1;
    double lapSector2;
    double previousLap;
};

const Own kFresh = {kNone, kNone, kNone, kNone, kNone, kNone};

struct Host {
    double bestSector1;
    double bestSector2;
    double bestLap;
    double lastSector1;
    double lastSector2;
    double lastLap;
    // Floats, unlike the other times. The rows use values such as 30.25 and 61.75, which a float
    // holds exactly, so they still equal the expected doubles.
    float bestLapSector1;
    float bestLapSector2;
};

TimingInfo MakeGroup(const Group& group) {
    TimingInfo timing;
    timing.bestSector1 = group.sector1;
    timing.bestSector1SlotId = group.sector1Holder;
    timing.bestSector2 = group.sector2;
    timing.bestSector2SlotId = group.sector2Holder;
    timing.bestLap = group.lap;
    timing.bestLapSlotId = group.lapHolder;
    return timing;
}

// EXPECT rather than ASSERT, so one run shows each field that differs; where names the row and the
// record.
void ExpectGroup(const TimingInfo& actual, const Group& expected, const std::string& where) {
    EXPECT_EQ(actual.bestSector1, expected.sector1) << where;
    EXPECT_EQ(actual.bestSector1SlotId, expected.sector1Holder) << where;
    EXPECT_EQ(actual.bestSector2, expected.sector2) << where;
    EXPECT_EQ(actual.bestSector2SlotId, expected.sector2Holder) << where;
    EXPECT_EQ(actual.bestLap, expected.lap) << where;
    EXPECT_EQ(actual.bestLapSlotId, expected.lapHolder) << where;
}

// A NaN equals nothing, itself included, so one that slipped from the host's times into the record
// fails here.
void ExpectOwn(const DriverInfo& actual, const Own& expected, const std::string& where) {
    EXPECT_EQ(actual.bestSector1, expected.sector1) << where;
    EXPECT_EQ(actual.bestSector2, expected.sector2) << where;
    EXPECT_EQ(actual.bestLap, expected.lap) << where;
    EXPECT_EQ(actual.bestLapSector1, expected.lapSector1) << where;
    EXPECT_EQ(actual.bestLapSector2, expected.lapSector2) << where;
    EXPECT_EQ(actual.previousBestLap, expected.previousLap) << where;
}

} // namespace

TEST(BestTimes, OwnCategoryAndOverallBests) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        Own own;
        Group overall;
        Group category;
        Host host;
        Own ownAfter;
        Group overallAfter;
        Group categoryAfter;
    };
    // Overall is faster than category in each time, which leaves a gap where only the category can
    // be beaten: a lap of 89.5 is under 90.0 but not under 89.0.
    const Group overall = {29.0, kOverallHolder, 60.0, kOverallHolder, 89.0, kOverallHolder};
    const Group category = {30.0, kCategoryHolder, 61.5, kCategoryHolder, 90.0, kCategoryHolder};
    // The best lap's sectors (30.5 and 62.0) differ from the best sectors (31.0 and 63.0), so a
    // value taken from the wrong field shows.
    const Own set = {31.0, 63.0, 92.0, 30.5, 62.0, 93.0};
    // The own best follows a valid host best even when that is slower: with 88.0 carried over, a
    // host best of 95.0 becomes the own best and 88.0 the previous one. A group is offered a time
    // only when the own best changed, and takes it only if strictly faster, so 89.0 against 89.0
    // keeps the holder. A new best lap's sectors come from the last lap if that is the best lap,
    // else from the host's two float fields, where 0 or -1 means none.
    const Row rows[] = {
        {"first lap of the session beats both unset groups",
         kFresh,
         kUnset,
         kUnset,
         {30.0, 62.0, 91.0, 30.0, 62.0, 91.0, 0.0f, 0.0f},
         {30.0, 62.0, 91.0, 30.0, 62.0, 91.0},
         {30.0, kCar, 62.0, kCar, 91.0, kCar},
         {30.0, kCar, 62.0, kCar, 91.0, kCar}},
        {"a lap that beats only the category",
         set,
         overall,
         category,
         {31.0, 63.0, 89.5, 30.0, 60.5, 89.5, 0.0f, 0.0f},
         {31.0, 63.0, 89.5, 30.0, 60.5, 92.0},
         overall,
         {30.0, kCategoryHolder, 61.5, kCategoryHolder, 89.5, kCar}},
        {"a lap equal to the overall best keeps its holder",
         set,
         overall,
         category,
         {31.0, 63.0, 89.0, 29.5, 60.0, 89.0, 0.0f, 0.0f},
         {31.0, 63.0, 89.0, 29.5, 60.0, 92.0},
         overall,
         {30.0, kCategoryHolder, 61.5, kCategoryHolder, 89.0, kCar}},
        {"an improvement that beats neither group",
         set,
         overall,
         category,
         {31.0, 63.0, 91.0, 31.0, 63.0, 91.0, 0.0f, 0.0f},
         {31.0, 63.0, 91.0, 31.0, 63.0, 92.0},
         overall,
         category},
        {"a best that stands is not offered again",
         set,
         overall,
         kUnset,
         {31.0, 63.0, 92.0, 31.0, 63.0, 92.0, 0.0f, 0.0f},
         set,
         overall,
         kUnset},
        {"host times of 0 are none",
         set,
         kUnset,
         kUnset,
         {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0f, 0.0f},
         set,
         kUnset,
         kUnset},
        {"host times of -1 are none",
         set,
         kUnset,
         kUnset,
         {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0f, -1.0f},
         set,
         kUnset,
         kUnset},
        {"host times that are not numbers are none",
         set,
         kUnset,
         kUnset,
         {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, 0.0f, 0.0f},
         set,
         kUnset,
         kUnset},
        {"a slower lap after a carried-over best is the car's new best",
         {28.5, 59.5, 88.0, 28.5, 59.5, 88.0},
         {28.5, kCar, 59.5, kCar, 88.0, kCar},
         {28.5, kCar, 59.5, kCar, 88.0, kCar},
         {31.0, 63.0, 95.0, 31.0, 63.0, 95.0, 0.0f, 0.0f},
         {31.0, 63.0, 95.0, 31.0, 63.0, 88.0},
         {28.5, kCar, 59.5, kCar, 88.0, kCar},
         {28.5, kCar, 59.5, kCar, 88.0, kCar}},
        {"sector bests each beat what they beat",
         set,
         overall,
         category,
         {29.5, 61.0, 92.0, 29.5, 61.0, 93.5, 0.0f, 0.0f},
         {29.5, 61.0, 92.0, 30.5, 62.0, 93.0},
         overall,
         {29.5, kCar, 61.0, kCar, 90.0, kCategoryHolder}},
        {"sector bests equal to a group's keep its holder",
         set,
         overall,
         category,
         {29.0, 61.5, 92.0, 29.0, 61.5, 93.5, 0.0f, 0.0f},
         {29.0, 61.5, 92.0, 30.5, 62.0, 93.0},
         overall,
         {29.0, kCar, 61.5, kCategoryHolder, 90.0, kCategoryHolder}},
        {"a best seen laps later takes the host's sectors of the best lap",
         set,
         overall,
         category,
         {31.0, 63.0, 91.5, 32.0, 65.0, 94.0, 30.25f, 61.75f},
         {31.0, 63.0, 91.5, 30.25, 61.75, 92.0},
         overall,
         category},
        {"without the host's sectors of the best lap, none",
         set,
         overall,
         category,
         {31.0, 63.0, 91.5, 32.0, 65.0, 94.0, 0.0f, -1.0f},
         {31.0, 63.0, 91.5, kNone, kNone, 92.0},
         overall,
         category},
        {"the last lap's sectors win when the last lap is the best",
         set,
         overall,
         category,
         {31.0, 63.0, 91.5, 30.75, 62.5, 91.5, 30.25f, 61.75f},
         {31.0, 63.0, 91.5, 30.75, 62.5, 92.0},
         overall,
         category},
    };
    for (const Row& row : rows) {
        ExampleInternalsPlugin plugin;
        ScoringScript::Vehicle car(kCar);
        car.Best(row.host.bestSector1, row.host.bestSector2, row.host.bestLap)
            .Last(row.host.lastSector1, row.host.lastSector2, row.host.lastLap);
        car.Record().mBestLapSector1 = row.host.bestLapSector1;
        car.Record().mBestLapSector2 = row.host.bestLapSector2;
        DriverInfo record;
        record.slotId = kCar;
        record.bestSector1 = row.own.sector1;
        record.bestSector2 = row.own.sector2;
        record.bestLap = row.own.lap;
        record.bestLapSector1 = row.own.lapSector1;
        record.bestLapSector2 = row.own.lapSector2;
        record.previousBestLap = row.own.previousLap;
        TimingInfo overallTiming = MakeGroup(row.overall);
        TimingInfo categoryTiming = MakeGroup(row.category);

        // The last three arguments are input and output at once, which is why they are built from
        // the row again on each pass.
        plugin.UpdateBestTimes(car.Record(), record, overallTiming, categoryTiming);

        ExpectOwn(record, row.ownAfter, std::string(row.name) + ", own");
        ExpectGroup(overallTiming, row.overallAfter, std::string(row.name) + ", overall");
        ExpectGroup(categoryTiming, row.categoryAfter, std::string(row.name) + ", category");
    }
}

TEST(BestTimes, PreviousBestLapFollowsEachNewBest) {
    ExampleInternalsPlugin plugin;
    ScoringScript::Vehicle car(kCar);
    DriverInfo record;
    TimingInfo overall;
    TimingInfo category;
    // The first 95.0 has no earlier best, so it becomes its own previous best. The repeated 95.0
    // changes nothing, 93.0 moves 95.0 to previous, and the slower 94.0 still counts as a new host
    // best and moves 93.0 there.
    const double laps[] = {95.0, 95.0, 93.0, 94.0};
    const double previous[] = {95.0, 95.0, 95.0, 93.0};
    for (int i = 0; i < 4; ++i) {
        car.Best(30.0, 62.0, laps[i]).Last(30.0, 62.0, laps[i]);
        plugin.UpdateBestTimes(car.Record(), record, overall, category);
        EXPECT_EQ(record.bestLap, laps[i]) << "lap " << i;
        EXPECT_EQ(record.previousBestLap, previous[i]) << "lap " << i;
    }
    EXPECT_EQ(overall.bestLap, 93.0) << "a slower host best never raises a group's";
    // Slot 7 was given to the vehicle alone and not to the driver's record, so the holder must
    // have come from the host's side.
    EXPECT_EQ(category.bestLapSlotId, kCar);
}
