#include "core/ui/CategoryWalk.h"

#include "core/model/BoundedText.h"
#include "core/model/DriverTables.h"
#include "core/ui/FormatTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace orvane {
namespace {

// One byPlace row as the scoring update leaves it.
struct Car {
    int32_t slot;
    const char* group;
    double behind;
    int16_t laps = 10;
    double distance = 0.0;
    int8_t finish = 0;
    bool pits = false;
    double best = -1.0;
};

enum class Leaders {
    AsScoring, // each group's best-placed car leads it
    Emptied,   // the table cleared at a session change, the rows still there
    Reset,     // entries present, leaders cleared as at the start of a scoring pass
};

// byPlace (on the heap: 255 records) and the category table a walk reads.
struct Field {
    ByPlaceTable byPlace;
    CategoryTimingTable table;
    int32_t count = 0;

    explicit Field(const std::vector<Car>& cars, Leaders leaders = Leaders::AsScoring) {
        count = static_cast<int32_t>(cars.size());
        std::string key;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const Car& car = cars[i];
            DriverInfo& row = byPlace[i];
            row.slotId = car.slot;
            CopyText(row.categoryGroup, car.group);
            row.timeBehindNext = car.behind;
            row.totalLaps = car.laps;
            row.lapDistance = car.distance;
            row.finishStatus = car.finish;
            row.inPits = car.pits;
            row.bestLap = car.best;
            row.place = static_cast<uint8_t>(i + 1);

            TimingInfo& category = LinkCategory(table, key, row);
            if (leaders == Leaders::AsScoring &&
                (category.leaderPlace == 0 || row.place < category.leaderPlace)) {
                category.leaderPlace = row.place;
                category.leaderSlotId = row.slotId;
            }
        }
        if (leaders == Leaders::Emptied) {
            UnlinkCategories(byPlace);
            table.clear();
        }
    }
};

// What a widget takes from one shown row, with both special place elements available.
struct Shown {
    int32_t index;
    int32_t number;
    std::string numberText;
    double gap;
    PlaceKind place;
    std::string text;
};

bool operator==(const Shown& a, const Shown& b) {
    return a.index == b.index && a.number == b.number && a.numberText == b.numberText &&
           a.gap == b.gap && a.place == b.place && a.text == b.text;
}

struct WalkOptions {
    int32_t category = 0;
    bool gapToLeader = true;
    bool isRace = true;
    int32_t rowLimit = INT32_MAX;
};

std::vector<Shown> Walk(CategoryWalk& walk, const Field& field, const WalkOptions& options,
                        int32_t rowCount) {
    walk.Begin(field.byPlace, rowCount, options.category, options.gapToLeader, options.isRace);
    std::vector<Shown> shown;
    StandingsRow row;
    // Bounded so that a walk that never ends fails instead of hanging.
    while (shown.size() <= kPlaceCount && walk.Next(row, options.rowLimit)) {
        char text[32];
        walk.DataText(row, text, sizeof text);
        shown.push_back({row.index, row.number, row.numberText, row.gap,
                         CategoryWalk::ChoosePlace(row, true, true), text});
    }
    return shown;
}

std::vector<Shown> Walk(const Field& field, const WalkOptions& options) {
    CategoryWalk walk;
    return Walk(walk, field, options, field.count);
}

// ---------------------------------------------------------------------------
// Shown rows, gaps, place elements and data texts.

struct Expect {
    int32_t index;
    const char* text;
    double gap;
    PlaceKind place = PlaceKind::Place;
};

struct WalkCase {
    const char* name;
    std::vector<Car> cars;
    WalkOptions options;
    std::vector<Expect> expected;
    Leaders leaders = Leaders::AsScoring;
};

// By name: gtest would otherwise print the case's bytes, padding too, which valgrind
// reports as a read of uninitialised memory in every run.
void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr PlaceKind kAll = PlaceKind::FirstAllCat;
constexpr PlaceKind kInCat = PlaceKind::FirstInCat;
constexpr PlaceKind kPlace = PlaceKind::Place;

const WalkOptions kToLeader = {0, true, true};
const WalkOptions kInterval = {0, false, true};
const WalkOptions kQualifying = {0, true, false};

WalkOptions Category(int32_t k, bool gapToLeader = true) {
    return {k, gapToLeader, true};
}

// Five cars on the lead lap, 0, 1.2, 3.0, 3.5 and 10.0 s behind the leader.
const std::vector<Car> kLeadLap = {
    {11, "GT3", 0.0, 12, 1000.0}, {12, "GT3", 1.2, 12, 950.0}, {13, "GT3", 1.8, 12, 900.0},
    {14, "GT3", 0.5, 12, 890.0},  {15, "GT3", 6.5, 12, 700.0},
};

// Places 1 to 4 in categories A, B, A, B, each 1.0 s behind the car ahead.
const std::vector<Car> kTwoCategories = {
    {1, "A", 0.0, 10, 1000.0},
    {2, "B", 1.0, 10, 990.0},
    {3, "A", 1.0, 10, 980.0},
    {4, "B", 1.0, 10, 970.0},
};

// Sorted by car, not by place: a car a lap down in the field can be ahead on the road.
std::vector<WalkCase> WalkCases() {
    return {
        {"LeadLapGapsToLeader",
         kLeadLap,
         kToLeader,
         {{0, "Lap 12", 0.0, kAll},
          {1, "+1.200", 1.2},
          {2, "+3.000", 3.0},
          {3, "+3.500", 3.5},
          {4, "+10.000", 10.0}}},
        {"LeadLapIntervals",
         kLeadLap,
         kInterval,
         {{0, "Lap 12", 0.0, kAll},
          {1, "+1.200", 1.2},
          {2, "+1.800", 1.8},
          {3, "+0.500", 0.5},
          {4, "+6.500", 6.5}}},

        // The A car between the two B cars counts in the gap to the B leader.
        {"SecondCategoryGapsToItsLeader",
         kTwoCategories,
         Category(2),
         {{1, "Lap 10", 0.0, kInCat}, {3, "+2.000", 2.0}}},
        {"SecondCategoryIntervals",
         kTwoCategories,
         Category(2, false),
         {{1, "Lap 10", 0.0, kInCat}, {3, "+1.000", 1.0}}},
        // The overall leader keeps FirstAllCat when its own category is selected.
        {"FirstCategoryKeepsOverallLeader",
         kTwoCategories,
         Category(1),
         {{0, "Lap 10", 0.0, kAll}, {2, "+2.000", 2.0}}},
        {"CategoryBeyondTheLast", kTwoCategories, Category(3), {}},
        {"NegativeCategory", kTwoCategories, Category(-1), {}},
        {"AllCategories",
         kTwoCategories,
         kToLeader,
         {{0, "Lap 10", 0.0, kAll},
          {1, "+1.000", 1.0, kInCat},
          {2, "+2.000", 2.0},
          {3, "+3.000", 3.0}}},

        // Counted from the pitting leader, the third car would be +1 Lap.
        {"LeaderInPits",
         {{1, "A", 0.0, 10, 1000.0, 0, true}, {2, "A", 5.0, 10, 400.0}, {3, "A", 20.0, 9, 700.0}},
         kToLeader,
         {{0, "PIT", 0.0, kAll}, {1, "Lap 10", 5.0}, {2, "+25.000", 25.0}}},
        {"LapsDownFromReference",
         {{1, "A", 0.0, 10, 1200.0},
          {2, "A", 50.0, 9, 1500.0},
          {3, "A", 30.0, 9, 800.0},
          {8, "A", 5.0, 9, 1200.0}, // level with the reference: still a lap down
          {4, "A", 35.0, 8, 1300.0},
          {5, "A", 10.0, 8, 1000.0},
          {6, "A", 90.0, 7, 100.0},
          {7, "A", 5.0, 11, 100.0}},
         kToLeader,
         {{0, "Lap 10", 0.0, kAll},
          {1, "+50.000", 50.0},
          {2, "+1 Lap", 80.0},
          {3, "+1 Lap", 85.0},
          {4, "+1 Lap", 120.0},
          {5, "+2 Laps", 130.0},
          {6, "+3 Laps", 220.0},
          {7, "+3:45.000", 225.0}}},
        // The second car is compared with the reference row, each later one with the
        // car compared before it.
        {"LapsDownFromCarAhead",
         {{1, "A", 0.0, 10, 500.0},
          {2, "A", 30.0, 9, 400.0},
          {3, "A", 4.5, 9, 300.0},
          {4, "A", 2.0, 8, 350.0},
          {5, "A", 60.0, 7, 350.0}},
         kInterval,
         {{0, "Lap 10", 0.0, kAll},
          {1, "+1 Lap", 30.0},
          {2, "+4.500", 4.5},
          {3, "+2.000", 2.0},
          {4, "+1 Lap", 60.0}}},
        // A pitting car is not compared, so the next one is still compared with the leader.
        {"IntervalPassesOverPittingCar",
         {{1, "A", 0.0, 10, 500.0}, {2, "A", 30.0, 9, 400.0, 0, true}, {3, "A", 4.5, 9, 300.0}},
         kInterval,
         {{0, "Lap 10", 0.0, kAll}, {1, "PIT", 30.0}, {2, "+1 Lap", 4.5}}},
        {"FinishedLeader",
         {{1, "A", 0.0, 20, 50.0, 1}, {2, "A", 3.0, 19, 300.0}, {3, "A", 2.0, 19, 200.0}},
         kToLeader,
         {{0, "FINISH", 0.0, kAll}, {1, "Lap 19", 3.0}, {2, "+5.000", 5.0}}},
        // Status words come before the pits and never take the reference.
        {"OutAndDisqualified",
         {{1, "A", 0.0, 12, 300.0, 2},
          {2, "A", 0.0, 11, 200.0, 3},
          {3, "A", 4.0, 10, 800.0, 3, true},
          {4, "A", 1.0, 10, 700.0},
          {5, "A", 2.0, 10, 600.0, 1, true},
          {6, "A", 3.0, 10, 500.0}},
         kToLeader,
         {{0, "DNF", 0.0, kAll},
          {1, "DQ", 0.0},
          {2, "DQ", 4.0},
          {3, "Lap 10", 5.0},
          {4, "FINISH", 7.0},
          {5, "+10.000", 10.0}}},
        // Outside a race the status of a car does not change its text.
        {"QualifyingBestLaps",
         {{1, "A", 0.0, 3, 0.0, 0, false, -1.0},
          {2, "A", 0.0, 3, 0.0, 0, false, 90.0},
          {3, "A", 0.0, 3, 0.0, 1, true, 90.5},
          {4, "A", 0.0, 3, 0.0, 0, false, 89.5},
          {5, "A", 0.0, 3, 0.0, 0, false, 0.0}},
         kQualifying,
         {{0, kNoTime, 0.0, kAll},
          {1, "1:30.000", 0.0},
          {2, "+0.500", 0.0},
          {3, "+-0.500", 0.0},
          {4, kNoTime, 0.0}}},

        // No entry: nobody leads a category, row 0 still counts as the first by its index.
        {"EmptiedTableShowsEveryRow",
         kTwoCategories,
         kToLeader,
         {{0, "Lap 10", 0.0, kAll}, {1, "+1.000", 1.0}, {2, "+2.000", 2.0}, {3, "+3.000", 3.0}},
         Leaders::Emptied},
        {"EmptiedTableFirstCategory",
         kTwoCategories,
         Category(1),
         {{0, "Lap 10", 0.0, kAll}, {2, "+2.000", 2.0}},
         Leaders::Emptied},
        {"EmptiedTableSecondCategory", kTwoCategories, Category(2), {}, Leaders::Emptied},
        // A car without a slot id does not lead a category whose leader is unset.
        {"UnsetLeaderMatchesNoCar",
         {{-1, "A", 0.0, 10, 1000.0}, {-1, "B", 1.0, 10, 990.0}},
         kToLeader,
         {{0, "Lap 10", 0.0, kAll}, {1, "+1.000", 1.0}},
         Leaders::Reset},
        {"UnsetLeaderSelectsNothing",
         {{-1, "A", 0.0, 10, 1000.0}, {-1, "B", 1.0, 10, 990.0}},
         Category(2),
         {},
         Leaders::Reset},
    };
}

class CategoryWalkTable : public testing::TestWithParam<WalkCase> {};

TEST_P(CategoryWalkTable, ShowsRows) {
    const WalkCase& c = GetParam();
    const auto field = std::make_unique<Field>(c.cars, c.leaders);
    const std::vector<Shown> shown = Walk(*field, c.options);

    ASSERT_EQ(shown.size(), c.expected.size());
    for (std::size_t n = 0; n < shown.size(); ++n) {
        SCOPED_TRACE("shown row " + std::to_string(n + 1));
        const Expect& expected = c.expected[n];
        EXPECT_EQ(shown[n].index, expected.index);
        EXPECT_EQ(shown[n].number, static_cast<int32_t>(n + 1));
        EXPECT_EQ(shown[n].numberText, std::to_string(n + 1));
        EXPECT_NEAR(shown[n].gap, expected.gap, 1e-9);
        EXPECT_EQ(shown[n].place, expected.place);
        EXPECT_EQ(shown[n].text, expected.text);
    }
}

INSTANTIATE_TEST_SUITE_P(CategoryWalk, CategoryWalkTable, testing::ValuesIn(WalkCases()),
                         [](const testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// The place element when FirstAllCat or FirstInCat is not available.

TEST(CategoryWalkPlace, FallsBackByAvailability) {
    struct PlaceCase {
        Leaders leaders;
        bool firstAllCat;
        bool firstInCat;
        std::vector<PlaceKind> places; // rows A, B, A, B
    };
    const PlaceCase cases[] = {
        {Leaders::AsScoring, true, true, {kAll, kInCat, kPlace, kPlace}},
        {Leaders::AsScoring, false, true, {kInCat, kInCat, kPlace, kPlace}},
        {Leaders::AsScoring, true, false, {kAll, kPlace, kPlace, kPlace}},
        {Leaders::AsScoring, false, false, {kPlace, kPlace, kPlace, kPlace}},
        {Leaders::Emptied, false, true, {kPlace, kPlace, kPlace, kPlace}},
        {Leaders::Reset, false, true, {kPlace, kPlace, kPlace, kPlace}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "leaders " << static_cast<int>(c.leaders) << " firstAllCat "
                     << c.firstAllCat << " firstInCat " << c.firstInCat);
        const auto field = std::make_unique<Field>(kTwoCategories, c.leaders);
        CategoryWalk walk;
        walk.Begin(field->byPlace, field->count, 0, true, true);
        std::vector<PlaceKind> places;
        StandingsRow row;
        while (places.size() < 8 && walk.Next(row)) {
            places.push_back(CategoryWalk::ChoosePlace(row, c.firstAllCat, c.firstInCat));
        }
        EXPECT_EQ(places, c.places);
    }
}

// ---------------------------------------------------------------------------
// How far a walk goes.

TEST(CategoryWalkBounds, RowCountIsHeldToTheTable) {
    std::vector<Car> cars;
    for (int32_t i = 0; i < kPlaceCount; ++i) {
        cars.push_back({i, i % 2 == 0 ? "A" : "B", 1.0, 10, 1000.0 - i});
    }
    const auto field = std::make_unique<Field>(cars);
    struct CountCase {
        int32_t rowCount;
        std::size_t shown;
    };
    const CountCase cases[] = {
        {3, 3},
        {kPlaceCount, kPlaceCount},
        {kPlaceCount + 1, kPlaceCount},
        {1000, kPlaceCount},
        {INT32_MAX, kPlaceCount},
        {0, 0},
        {-1, 0},
        {INT32_MIN, 0},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row count " << c.rowCount);
        CategoryWalk walk;
        const std::vector<Shown> shown = Walk(walk, *field, kToLeader, c.rowCount);
        ASSERT_EQ(shown.size(), c.shown);
        if (!shown.empty()) {
            EXPECT_EQ(shown.back().index, static_cast<int32_t>(c.shown) - 1);
            EXPECT_EQ(shown.back().numberText, std::to_string(c.shown));
        }
    }
}

TEST(CategoryWalkBounds, StopsAfterRowLimitShownRows) {
    const auto leadLap = std::make_unique<Field>(kLeadLap);
    const auto twoCategories = std::make_unique<Field>(kTwoCategories);
    struct LimitCase {
        const Field* field;
        WalkOptions options;
        std::vector<int32_t> indices;
    };
    const LimitCase cases[] = {
        {leadLap.get(), {0, true, true, 2}, {0, 1}},
        {leadLap.get(), {0, true, true, 5}, {0, 1, 2, 3, 4}},
        {leadLap.get(), {0, true, true, 0}, {}},
        {leadLap.get(), {0, true, true, -1}, {}},
        // Only shown rows count: the passed-over A cars do not use up the limit.
        {twoCategories.get(), {2, true, true, 1}, {1}},
        {twoCategories.get(), {2, true, true, 2}, {1, 3}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "k " << c.options.category << " limit " << c.options.rowLimit);
        CategoryWalk walk;
        std::vector<int32_t> indices;
        for (const Shown& shown : Walk(walk, *c.field, c.options, c.field->count)) {
            indices.push_back(shown.index);
        }
        EXPECT_EQ(indices, c.indices);
        StandingsRow row;
        EXPECT_FALSE(walk.Next(row, c.options.rowLimit)) << "a stopped walk stays stopped";
    }
}

// A group that fills its field without a terminator is read to the width that its
// table key was made from, never past the field.
TEST(CategoryWalkBounds, UnterminatedGroupIsReadToItsWidth) {
    const auto field = std::make_unique<Field>(kTwoCategories);
    DriverInfo& second = field->byPlace[1];
    std::memset(second.categoryGroup, 'X', sizeof second.categoryGroup);
    field->table[CategoryKey(second.categoryGroup)].leaderSlotId = second.slotId;

    const std::vector<Shown> shown = Walk(*field, Category(2));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].index, 1);
    EXPECT_EQ(shown[0].place, kInCat);
}

// Groups that fill their 33 bytes without a terminator are one category when their first
// 32 characters agree, as their keys are cut there: one entry held by both rows, and the
// walk keeps them together; a group one character shorter is another category.
TEST(CategoryWalkBounds, GroupsAreOneCategoryOverTheirFirst32Characters) {
    const auto field = std::make_unique<Field>(
        std::vector<Car>{{1, "A", 0.0}, {2, "", 1.0}, {3, "A", 1.0}, {4, "", 1.0}, {5, "", 1.0}});
    std::memset(field->byPlace[1].categoryGroup, 'X', sizeof field->byPlace[1].categoryGroup);
    std::memset(field->byPlace[3].categoryGroup, 'X', sizeof field->byPlace[3].categoryGroup);
    field->byPlace[1].categoryGroup[32] = 'a';
    field->byPlace[3].categoryGroup[32] = 'b';
    CopyText(field->byPlace[4].categoryGroup, std::string(31, 'X').c_str());
    // Entries found again for the groups as they now are, leaders as the scoring pass sets.
    UnlinkCategories(field->byPlace);
    field->table.clear();
    std::string key;
    for (int32_t i = 0; i < field->count; ++i) {
        DriverInfo& row = field->byPlace[static_cast<std::size_t>(i)];
        TimingInfo& entry = LinkCategory(field->table, key, row);
        if (entry.leaderSlotId == -1) {
            entry.leaderSlotId = row.slotId;
        }
    }
    ASSERT_EQ(field->table.size(), 3u);
    EXPECT_EQ(field->byPlace[1].categoryTiming, &field->table.at("C_" + std::string(32, 'X')));
    EXPECT_EQ(field->byPlace[1].categoryTiming, field->byPlace[3].categoryTiming);
    EXPECT_TRUE(
        SameCategoryGroup(field->byPlace[1].categoryGroup, field->byPlace[3].categoryGroup));
    EXPECT_FALSE(
        SameCategoryGroup(field->byPlace[1].categoryGroup, field->byPlace[4].categoryGroup));

    struct Selected {
        int32_t category;
        std::vector<int32_t> indices;
    };
    const Selected cases[] = {{1, {0, 2}}, {2, {1, 3}}, {3, {4}}, {4, {}}};
    for (const Selected& c : cases) {
        std::vector<int32_t> indices;
        for (const Shown& shown : Walk(*field, Category(c.category))) {
            indices.push_back(shown.index);
        }
        EXPECT_EQ(indices, c.indices) << "category " << c.category;
    }
}

TEST(CategoryWalkBounds, NothingBeforeBegin) {
    CategoryWalk walk;
    StandingsRow row;
    EXPECT_FALSE(walk.Next(row));
    char text[16] = "unchanged";
    walk.DataText(row, text, sizeof text);
    EXPECT_STREQ(text, "");
}

// ---------------------------------------------------------------------------
// Nothing is kept from one walk to the next.

TEST(CategoryWalkRepeat, BeginStartsAfresh) {
    const auto field = std::make_unique<Field>(kTwoCategories);
    const WalkOptions walks[] = {Category(2), Category(2), kInterval, kQualifying, kToLeader};
    CategoryWalk reused;
    for (const WalkOptions& options : walks) {
        SCOPED_TRACE(testing::Message() << "k " << options.category << " toLeader "
                                        << options.gapToLeader << " race " << options.isRace);
        const std::vector<Shown> again = Walk(reused, *field, options, field->count);
        EXPECT_FALSE(again.empty());
        EXPECT_TRUE(again == Walk(*field, options));
    }
}

// The reference is the first row whose text is asked for, not the first row shown: a
// widget that draws only some rows still gets "Lap N" on the first one it draws.
TEST(CategoryWalkRepeat, ReferenceIsTheFirstRowAsked) {
    const auto field = std::make_unique<Field>(kLeadLap);
    CategoryWalk walk;
    walk.Begin(field->byPlace, field->count, 0, true, true);
    std::vector<std::string> texts;
    StandingsRow row;
    while (texts.size() < 8 && walk.Next(row)) {
        if (row.number == 1) {
            texts.emplace_back("-");
            continue;
        }
        char text[32];
        walk.DataText(row, text, sizeof text);
        texts.emplace_back(text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"-", "Lap 12", "+3.000", "+3.500", "+10.000"}));
}

} // namespace
} // namespace orvane
