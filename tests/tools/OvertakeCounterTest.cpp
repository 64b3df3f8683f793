// The overtake count orvane-sim prints: what counts as a car gaining a place on track.

#include "OvertakeCounter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "ScoringScript.h"

namespace {

// Places (and pit-lane flags) of slots 10, 11 and 12, update by update.
struct Standing {
    uint8_t places[3];
    bool inPits[3];
};

struct CounterCase {
    const char* name;
    std::vector<Standing> updates;
    long long expected;
};

void PrintTo(const CounterCase& row, std::ostream* out) {
    *out << row.name;
}

class OvertakeCounterCount : public ::testing::TestWithParam<CounterCase> {};

TEST_P(OvertakeCounterCount, CountsPlacesGainedOnTrack) {
    ScoringScript script;
    OvertakeCounter counter;
    double time = 0.0;
    for (const Standing& standing : GetParam().updates) {
        for (int32_t car = 0; car < 3; ++car) {
            script.Car(10 + car, "Car " + std::to_string(car))
                .Place(standing.places[car])
                .InPits(standing.inPits[car]);
        }
        counter.Update(script.Time(time += 0.2).Info());
    }
    EXPECT_EQ(counter.Count(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Updates, OvertakeCounterCount,
    ::testing::Values(
        CounterCase{"FirstSightCountsNothing", {{{3, 1, 2}, {}}}, 0},
        CounterCase{"OnePass", {{{1, 2, 3}, {}}, {{2, 1, 3}, {}}}, 1},
        // Two places at once are one overtake, as the banner shows one.
        CounterCase{"TwoPlacesAtOnce", {{{1, 2, 3}, {}}, {{2, 3, 1}, {}}}, 1},
        CounterCase{"PassedBackIsTwo", {{{1, 2, 3}, {}}, {{2, 1, 3}, {}}, {{1, 2, 3}, {}}}, 2},
        CounterCase{
            "GainInThePitLaneIsNone", {{{1, 2, 3}, {}}, {{2, 1, 3}, {false, true, false}}}, 0},
        CounterCase{"GainOverACarInThePitsCounts",
                    {{{1, 2, 3}, {true, false, false}}, {{2, 1, 3}, {true, false, false}}},
                    1},
        // A car without a place (0) neither gains nor loses one.
        CounterCase{"UnplacedCarsAreSkipped",
                    {{{1, 0, 3}, {}}, {{1, 2, 3}, {}}, {{2, 1, 0}, {}}, {{2, 1, 3}, {}}},
                    1}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return info.param.name; });

TEST(OvertakeCounter, IgnoresARecordWithoutCars) {
    ScoringScript script;
    OvertakeCounter counter;
    script.Car(10, "Car").Place(2);
    counter.Update(script.Info());
    counter.Update(script.NullVehicles().Info());
    script.NullVehicles(false).Car(10, "Car").Place(1);
    counter.Update(script.Info());
    EXPECT_EQ(counter.Count(), 1);
}

} // namespace
