// The stand-in's race generator: what the plugin's scoring update relies on (places,
// times, sectors, events, the finish), its determinism, and the sample mapping files
// written for its roster.

#include "RaceGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "OvertakeCounter.h"

namespace {

using Kind = RaceGenerator::Kind;

// Steps generated sessions forward and checks the scoring record after the steps. Scoring() gives
// a reference that the generator updates in place, so a test that compares two updates has to copy
// the old values before the next Advance. ExpectConsistent holds the rules common to races and
// qualifying; the race tests add pit stops, overtakes and the flag, and the hash tests compare
// whole records byte for byte. The roster tests check the generator's names against field sizes
// and the sample INI files.
constexpr double kScoringPeriod = 0.2;
// At 0.2 s a step this is 40000 s of session time; a session that never ends leaves the loop, and
// the tests that check Finished() then fail instead of hanging.
constexpr int kMaxUpdates = 200000;

// The kind is not set here, so these sessions rely on the default of Options being a race.
RaceGenerator::Options Race(int cars, int laps, uint32_t seed = 1) {
    RaceGenerator::Options options;
    options.cars = cars;
    options.raceLaps = laps;
    options.seed = seed;
    return options;
}

RaceGenerator::Options Qualifying(int cars, double minutes, uint32_t seed = 1) {
    RaceGenerator::Options options;
    options.kind = Kind::Qualifying;
    options.cars = cars;
    options.qualifyingMinutes = minutes;
    options.seed = seed;
    return options;
}

// FNV-1a over the session clock, phase and every byte of every car's record.
uint64_t Hash(const ScoringInfoV01& scoring, uint64_t hash = 14695981039346656037ull) {
    // FNV-1a takes the exclusive or before the multiplication; swapping the two would give another
    // hash and break the stored checksums.
    auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    const double now = scoring.mCurrentET; // packed: copied, not referenced
    const uint8_t phase = scoring.mGamePhase;
    mix(&now, sizeof(now));
    mix(&phase, sizeof(phase));
    // The records are hashed as raw memory, so bytes behind a name's terminator and fields no test
    // reads count too. The generator has to fill them the same way in every run.
    mix(scoring.mVehicle,
        sizeof(VehicleScoringInfoV01) * static_cast<size_t>(scoring.mNumVehicles));
    return hash;
}

// A sideways speed of 10 with a forward speed of 6 is a spin; 10 against 40 is only a slide, and 7
// is too slow to count however slow the car is.
bool Spinning(const VehicleScoringInfoV01& car) {
    const double sideways = std::fabs(car.mLocalVel.x);
    return sideways > 8.0 && sideways > std::fabs(car.mLocalVel.z);
}

// Absolute values make both sides of the track alike: with the edge at -6, a lateral position of
// 8.5 is off and 7.5 is not. Cars in the pit lane are left out wherever they are.
bool OffTrack(const VehicleScoringInfoV01& car) {
    return std::fabs(car.mPathLateral) > std::fabs(car.mTrackEdge) + 2.0 && !car.mInPits;
}

// What must hold in every update whatever the session: one place each, sane times.
void ExpectConsistent(const ScoringInfoV01& scoring, const std::string& where) {
    SCOPED_TRACE(where);
    const int count = scoring.mNumVehicles;
    const double now = scoring.mCurrentET;
    const double length = scoring.mLapDist;
    // Indexed by place, which starts at 1, so element 0 stays unused.
    std::vector<int> seen(static_cast<size_t>(count) + 1, 0);
    for (int i = 0; i < count; ++i) {
        const VehicleScoringInfoV01& car = scoring.mVehicle[i];
        SCOPED_TRACE(car.mDriverName);
        const int place = car.mPlace;
        // These two must stop the function, not just report: the place is used as an index right
        // after them.
        ASSERT_GE(place, 1);
        ASSERT_LE(place, count);
        ++seen[static_cast<size_t>(place)];

        // Sectors run 1, 2, 0, with 0 as the last one; the checks on the current sector times
        // below depend on this.
        const int sector = car.mSector;
        const double lapDist = car.mLapDist;
        EXPECT_TRUE(sector == 0 || sector == 1 || sector == 2);
        EXPECT_GE(lapDist, 0.0);
        EXPECT_LT(lapDist, length);

        // Sector 2 times are counted from the start of the lap and include sector 1, so a lap
        // might read 30, 62 and 95 s. That is why the values must rise, even where the two best
        // sectors come from different laps.
        const double best1 = car.mBestSector1, best2 = car.mBestSector2, bestLap = car.mBestLapTime;
        const double last1 = car.mLastSector1, last2 = car.mLastSector2, lastLap = car.mLastLapTime;
        const double cur1 = car.mCurSector1, cur2 = car.mCurSector2;
        if (bestLap > 0.0) {
            EXPECT_GT(best1, 0.0);
            EXPECT_LT(best1, best2);
            EXPECT_LT(best2, bestLap);
            // The best lap is lowered in the same update that records the last lap, so the last
            // one can equal it but not beat it.
            EXPECT_GE(lastLap, bestLap);
            EXPECT_GT(car.mBestLapSector1, 0.0f);
            // The best lap's own sectors are floats, so the double is narrowed before the
            // comparison.
            EXPECT_LT(car.mBestLapSector2, static_cast<float>(bestLap));
        }
        if (lastLap > 0.0) {
            EXPECT_GT(last1, 0.0);
            EXPECT_LT(last1, last2);
            EXPECT_LT(last2, lastLap);
        } else {
            // -1.0 stands for a time not set yet, here for a car without a timed lap.
            EXPECT_EQ(last1, -1.0);
            EXPECT_EQ(last2, -1.0);
        }

        // A lap that began at the line: sector times appear as the sectors are done.
        const double lapStart = car.mLapStartET;
        const double intoLap = car.mTimeIntoLap;
        EXPECT_NEAR(intoLap, now - lapStart, 1e-9);
        EXPECT_GE(intoLap, 0.0);
        // A lap start of zero means the car has not yet crossed the line to begin a lap, so its
        // sector times are not checked.
        if (lapStart > 0.0) {
            if (sector == 1) {
                EXPECT_EQ(cur1, -1.0);
                EXPECT_EQ(cur2, -1.0);
            } else if (sector == 2) {
                EXPECT_GT(cur1, 0.0);
                EXPECT_EQ(cur2, -1.0);
                // The sector was completed earlier in this same lap, so its time cannot exceed the
                // time into the lap.
                EXPECT_LE(cur1, intoLap);
            } else {
                EXPECT_GT(cur1, 0.0);
                EXPECT_LT(cur1, cur2);
                EXPECT_LE(cur2, intoLap);
            }
        }
        // A sector counts towards the best as soon as it is done, without waiting for the lap to
        // end, so the best can never be above the current one.
        if (best1 > 0.0 && cur1 > 0.0) {
            EXPECT_LE(best1, cur1);
        }

        const double behindNext = car.mTimeBehindNext;
        const double behindLeader = car.mTimeBehindLeader;
        EXPECT_GE(behindNext, 0.0);
        // The gap to the leader contains the gap to the car just ahead; in second place they are
        // the same gap, and the tolerance absorbs rounding.
        EXPECT_GE(behindLeader, behindNext - 1e-9);
        EXPECT_GE(car.mLapsBehindNext, 0);
        if (place == 1) {
            EXPECT_EQ(behindLeader, 0.0);
            EXPECT_EQ(car.mLapsBehindLeader, 0);
        }
        const double estimate = car.mEstimatedLapTime;
        EXPECT_GT(estimate, 0.0);
    }
    // With the places already known to lie between 1 and the number of cars, a place held twice
    // leaves another at zero, and both show up here.
    for (int place = 1; place <= count; ++place) {
        EXPECT_EQ(seen[static_cast<size_t>(place)], 1) << "place " << place;
    }
}

struct SessionCase {
    const char* name;
    RaceGenerator::Options options;
};

void PrintTo(const SessionCase& row, std::ostream* out) {
    *out << row.name;
}

class RaceGeneratorSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(RaceGeneratorSession, StaysConsistentUntilEveryCarHasFinished) {
    const RaceGenerator::Options& options = GetParam().options;
    RaceGenerator generator(options);
    const ScoringInfoV01& scoring = generator.Scoring();
    // Kept to prove in the loop that the array never moves, since callers may hold pointers into
    // it for the whole session.
    const VehicleScoringInfoV01* const vehicles = scoring.mVehicle;
    ASSERT_NE(vehicles, nullptr);
    // Repeats the clamping expected of the generator: -4 cars become 1, and more than kMaxCars
    // become kMaxCars.
    const int count = std::min(std::max(options.cars, 1), RaceGenerator::kMaxCars);
    ASSERT_EQ(scoring.mNumVehicles, count);
    EXPECT_EQ(scoring.mSession, options.kind == Kind::Race ? RaceGenerator::kRaceSession
                                                           : RaceGenerator::kQualifyingSession);
    EXPECT_TRUE(scoring.mInRealtime);

    std::set<int32_t> ids;
    for (int i = 0; i < count; ++i) {
        ids.insert(vehicles[i].mID);
        EXPECT_EQ(vehicles[i].mIsPlayer, i == 0);
    }
    EXPECT_EQ(static_cast<int>(ids.size()), count) << "slot ids are distinct";
    // Ids that ran from 0 to count - 1 would hide code that uses an id as an array index. The set
    // is sorted, so its first and last elements give the range; a single car is exempt.
    EXPECT_FALSE(count > 1 && *ids.begin() == 0 && *ids.rbegin() == count - 1)
        << "slot ids are not the array indexes";

    ExpectConsistent(scoring, "start");
    double previousTime = scoring.mCurrentET;
    int updates = 0;
    while (!generator.Finished() && updates < kMaxUpdates) {
        generator.Advance(kScoringPeriod);
        ++updates;
        ASSERT_EQ(scoring.mVehicle, vehicles) << "the cars stay where they are";
        const double now = scoring.mCurrentET;
        ASSERT_GT(now, previousTime);
        previousTime = now;
        ExpectConsistent(scoring, "update " + std::to_string(updates));
        // An ASSERT inside ExpectConsistent ends only that helper, so the failure has to be asked
        // for here to stop the session.
        if (HasFailure()) {
            return; // one failing update says enough
        }
    }
    ASSERT_TRUE(generator.Finished()) << "after " << updates << " updates";
    EXPECT_EQ(scoring.mGamePhase, 8);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(vehicles[i].mFinishStatus, 1) << vehicles[i].mDriverName;
    }
}

// The rows go from one car to a field of 104 on a 900 m track, under 9 m of track per car. The
// clamped row passes negative counts and a track length that is not a number, and must still give
// a session that finishes.
INSTANTIATE_TEST_SUITE_P(
    RaceSessions, RaceGeneratorSession,
    ::testing::Values(SessionCase{"Race20", Race(20, 5)}, SessionCase{"RaceAlone", Race(1, 2)},
                      SessionCase{"OneLapRace", Race(6, 1, 3)},
                      SessionCase{"FullFieldShortTrack",
                                  [] {
                                      RaceGenerator::Options options = Race(104, 3, 5);
                                      options.trackLength = 900.0;
                                      return options;
                                  }()},
                      SessionCase{"Qualifying20", Qualifying(20, 8)},
                      SessionCase{"ClampedOptions",
                                  [] {
                                      RaceGenerator::Options options = Race(-4, -2);
                                      options.trackLength = std::nan("");
                                      return options;
                                  }()}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

TEST(RaceGenerator, RaceHasEventsPitStopsAndAFinishInOrder) {
    RaceGenerator generator(Race(20, 8));
    const ScoringInfoV01& scoring = generator.Scoring();
    const int count = scoring.mNumVehicles;
    std::vector<int> previousPlace(static_cast<size_t>(count));
    std::vector<int> stintsInPits(static_cast<size_t>(count), 0);
    std::vector<bool> wasInPits(static_cast<size_t>(count), false);
    std::vector<int> previousLaps(static_cast<size_t>(count), 0);
    std::vector<int> previousStatus(static_cast<size_t>(count), 0);
    // The grid order is the baseline; without it the first update would count every car as having
    // changed place.
    for (int i = 0; i < count; ++i) {
        previousPlace[static_cast<size_t>(i)] = scoring.mVehicle[i].mPlace;
    }
    int fewestLapsAtFinish = 1000;
    int spinUpdates = 0;
    int offTrackUpdates = 0;
    int placeChanges = 0;
    int finishers = 0;
    int maxLapsBehind = 0;

    for (int update = 0; update < kMaxUpdates && !generator.Finished(); ++update) {
        generator.Advance(kScoringPeriod);
        for (int i = 0; i < count; ++i) {
            const VehicleScoringInfoV01& car = scoring.mVehicle[i];
            const size_t index = static_cast<size_t>(i);
            // These add one for each car in each update, so the totals are sums over the whole
            // field.
            spinUpdates += Spinning(car) ? 1 : 0;
            offTrackUpdates += OffTrack(car) ? 1 : 0;
            placeChanges += car.mPlace != previousPlace[index] ? 1 : 0;
            previousPlace[index] = car.mPlace;
            // Only the step from track to pit lane counts, so a long stop is one stint. A car that
            // drives in after taking the flag is not counted.
            if (car.mInPits && !wasInPits[index] && car.mFinishStatus == 0) {
                ++stintsInPits[index];
            }
            wasInPits[index] = car.mInPits;
            maxLapsBehind = std::max(maxLapsBehind, static_cast<int>(car.mLapsBehindLeader));
            // Each car takes the flag as it next crosses the line, lapped or not.
            if (car.mFinishStatus == 1 && previousStatus[index] == 0) {
                // The status changes in the very update in which the lap count rises, which shows
                // that the flag was taken at the line and not somewhere on the lap.
                EXPECT_EQ(car.mTotalLaps, previousLaps[index] + 1) << car.mDriverName;
                fewestLapsAtFinish = std::min(fewestLapsAtFinish, static_cast<int>(car.mTotalLaps));
            }
            previousStatus[index] = car.mFinishStatus;
            previousLaps[index] = car.mTotalLaps;
        }
        // The chequered flag: the first car to take it is the leader.
        int finishedNow = 0;
        for (int i = 0; i < count; ++i) {
            finishedNow += scoring.mVehicle[i].mFinishStatus == 1 ? 1 : 0;
        }
        // Only the first update with a finisher is examined. Other cars may finish within the same
        // 0.2 s, but the car in first place must be among them with all 8 laps done.
        if (finishers == 0 && finishedNow > 0) {
            for (int i = 0; i < count; ++i) {
                const VehicleScoringInfoV01& car = scoring.mVehicle[i];
                if (car.mPlace == 1) {
                    EXPECT_EQ(car.mFinishStatus, 1) << "the leader finishes first";
                    EXPECT_EQ(car.mTotalLaps, 8);
                }
            }
        }
        EXPECT_GE(finishedNow, finishers) << "a finish is never taken back";
        finishers = finishedNow;
        // Both directions are checked: phase 8 may not come while a car is still running, nor be
        // late once the last has finished.
        EXPECT_EQ(scoring.mGamePhase == 8, finishers == count);
    }

    EXPECT_TRUE(generator.Finished());
    EXPECT_EQ(finishers, count);
    EXPECT_GE(spinUpdates, 2) << "a spin lasts a few updates";
    EXPECT_GE(offTrackUpdates, 2) << "an excursion lasts a few updates";
    EXPECT_GT(placeChanges, 0);
    EXPECT_GE(maxLapsBehind, 1) << "the prototypes lap the GT4 field";
    // A car with 6 laps done when the leader completes the eighth crosses the line once more and
    // ends with 7.
    EXPECT_LT(fewestLapsAtFinish, 8) << "a lapped car finishes a lap down";
    for (int i = 0; i < count; ++i) {
        const VehicleScoringInfoV01& car = scoring.mVehicle[i];
        EXPECT_EQ(car.mNumPitstops, 1) << car.mDriverName;
        // The pit entries seen from outside must agree with the generator's own count of stops.
        EXPECT_EQ(stintsInPits[static_cast<size_t>(i)], 1) << car.mDriverName;
    }
}

TEST(RaceGenerator, RaceStartsFromTheGridAfterTheLights) {
    RaceGenerator generator(Race(12, 3));
    const ScoringInfoV01& scoring = generator.Scoring();
    EXPECT_EQ(scoring.mGamePhase, 4);
    std::vector<double> grid;
    for (int i = 0; i < scoring.mNumVehicles; ++i) {
        // The positions are copied because the record changes under the reference with the next
        // Advance.
        grid.push_back(scoring.mVehicle[i].mLapDist);
    }
    // Two seconds is still within the lights, phase 4, so the clock runs while the cars stand.
    generator.Advance(2.0);
    EXPECT_EQ(scoring.mGamePhase, 4);
    for (int i = 0; i < scoring.mNumVehicles; ++i) {
        const VehicleScoringInfoV01& car = scoring.mVehicle[i];
        EXPECT_EQ(car.mLapDist, grid[static_cast<size_t>(i)]) << "nobody moves before the green";
        EXPECT_EQ(car.mPlace, car.mQualification);
        EXPECT_EQ(car.mTotalLaps, 0);
    }
    // Twelve seconds in, the green has been given and enough time has passed for the whole field
    // to be above a forward speed of 20.
    generator.Advance(10.0);
    EXPECT_EQ(scoring.mGamePhase, 5);
    for (int i = 0; i < scoring.mNumVehicles; ++i) {
        const double forward = -scoring.mVehicle[i].mLocalVel.z;
        EXPECT_GT(forward, 20.0);
    }
}

// The race scripts/demo plays (its race options are in scripts/demo-moments).
RaceGenerator::Options DemoRace() {
    // Twenty cars, three laps and seed 1; the moments test and one of the hold cases both run this
    // race.
    return Race(20, 3, 1);
}

// Forward motion is along negative z in the car's own axes, so the sign is turned to make driving
// forward positive.
double Forward(const VehicleScoringInfoV01& car) {
    return -car.mLocalVel.z;
}

// Racing on track at its own pace: not in the pit lane, not finished, not slowed by a
// spin, an excursion or the launch (the slowest sector is 0.92 of the lap's speed).
bool AtPace(const ScoringInfoV01& scoring, const VehicleScoringInfoV01& car) {
    // The average speed of an estimated lap: 5000 m in 100 s is 50 m/s. The limit is then 40,
    // which leaves the slowest sector, at 46, still at pace.
    const double paceSpeed = scoring.mLapDist / car.mEstimatedLapTime;
    return !car.mInPits && car.mFinishStatus == 0 && Forward(car) >= 0.8 * paceSpeed;
}

bool QuickerByTheMargin(const VehicleScoringInfoV01& follower, const VehicleScoringInfoV01& ahead) {
    const double followerLap = follower.mEstimatedLapTime;
    const double aheadLap = ahead.mEstimatedLapTime;
    // With a margin of 0.01, say, a car behind one that laps in 100 s would have to lap in less
    // than 99 s.
    return followerLap < aheadLap * (1.0 - RaceGenerator::kPassMargin);
}

// Each update's cars by place (0-based), for the car ahead of a car.
std::vector<const VehicleScoringInfoV01*> ByPlace(const ScoringInfoV01& scoring) {
    // Place 1 goes to index 0. The pointers lead into the generator's own array, so the list has
    // to be built again after each Advance, and it needs distinct places or an entry stays null.
    std::vector<const VehicleScoringInfoV01*> byPlace(static_cast<size_t>(scoring.mNumVehicles));
    for (int i = 0; i < scoring.mNumVehicles; ++i) {
        byPlace[static_cast<size_t>(scoring.mVehicle[i].mPlace - 1)] = &scoring.mVehicle[i];
    }
    return byPlace;
}

// What the demo's widgets need from its race: the start lights, tens of overtakes (not
// a strobe of them, not all on the first lap), a fastest lap lowered a handful of times
// on more than one lap, and the leader taking the flag first.
TEST(RaceGenerator, DemoRaceHasMomentsToShow) {
    RaceGenerator generator(DemoRace());
    const ScoringInfoV01& scoring = generator.Scoring();
    const int count = scoring.mNumVehicles;
    EXPECT_EQ(scoring.mNumRedLights, 5);
    std::set<int> redLights;
    // -1 means the green has not been seen yet, so the light is taken only from the first update
    // after phase 4.
    int lightAtGreen = -1;
    OvertakeCounter overtakes;
    // The first update counts nothing; it gives the counter the grid order against which later
    // gains are measured.
    overtakes.Update(scoring);
    long long overtakesOnTheFirstLap = 0;
    std::vector<double> bestLap(static_cast<size_t>(count), -1.0);
    double fieldBest = 0.0;
    std::map<std::string, double> classBest;
    int records = 0;
    int recordsAfterTheFirstLap = 0;
    bool flagTaken = false;
    for (int update = 0; update < kMaxUpdates && !generator.Finished(); ++update) {
        // The lights are read before the step, so the starting state without a red light is
        // recorded as well.
        if (scoring.mGamePhase == 4) {
            redLights.insert(scoring.mStartLight);
        } else if (lightAtGreen < 0) {
            lightAtGreen = scoring.mStartLight;
            EXPECT_EQ(scoring.mGamePhase, 5);
        }
        // The lights go out after the start, as they do on track.
        if (scoring.mGamePhase == 5 && scoring.mCurrentET > 15.0) {
            EXPECT_EQ(scoring.mStartLight, 0) << "at " << scoring.mCurrentET << " s";
        }
        generator.Advance(kScoringPeriod);
        const auto byPlace = ByPlace(scoring);
        overtakes.Update(scoring);
        // The value is overwritten until the leader completes a lap, so it keeps the count from
        // the last update before that.
        if (byPlace[0]->mTotalLaps < 1) {
            overtakesOnTheFirstLap = overtakes.Count();
        }
        for (int i = 0; i < count; ++i) {
            const VehicleScoringInfoV01& car = scoring.mVehicle[i];
            const double best = car.mBestLapTime;
            // A changed best marks a lap just completed and improved; a slower lap leaves it alone
            // and is skipped.
            if (best > 0.0 && best != bestLap[static_cast<size_t>(i)]) {
                bestLap[static_cast<size_t>(i)] = best;
                const auto known = classBest.find(car.mVehicleClass);
                // The first timed lap of a class is a record too, as there is nothing to compare
                // it with.
                const bool classRecord = known == classBest.end() || best < known->second;
                const bool fieldRecord = fieldBest <= 0.0 || best < fieldBest;
                // A lap that beats both its class and the field counts once. With a field best of
                // 90 s, a lap of 94.6 s still counts if its class stood at 95. Cars are taken in
                // array order, so two improvements within one update can both count.
                if (classRecord || fieldRecord) {
                    ++records;
                    // The lap count has already risen for the lap just timed, so 2 or more means
                    // that the record did not come on a car's first lap.
                    recordsAfterTheFirstLap += car.mTotalLaps >= 2 ? 1 : 0;
                    // If the lap is no class record, the class was found in the map, so the
                    // iterator is valid where it is read.
                    classBest[car.mVehicleClass] = classRecord ? best : known->second;
                    fieldBest = fieldRecord ? best : fieldBest;
                }
            }
        }
        for (int i = 0; i < count && !flagTaken; ++i) {
            if (scoring.mVehicle[i].mFinishStatus == 1) {
                flagTaken = true;
                // The order was built after this step, so place and finish status belong to the
                // same update.
                EXPECT_EQ(byPlace[0]->mFinishStatus, 1) << "the leader takes the flag first";
                EXPECT_EQ(byPlace[0]->mTotalLaps, 3);
            }
        }
    }
    ASSERT_TRUE(generator.Finished());
    EXPECT_EQ(redLights, (std::set<int>{0, 1, 2, 3, 4, 5})) << "one more red light each step";
    EXPECT_EQ(lightAtGreen, 6) << "then the green";
    EXPECT_GE(overtakes.Count(), 10);
    EXPECT_LE(overtakes.Count(), 80);
    EXPECT_GE(overtakes.Count() - overtakesOnTheFirstLap, 3) << "overtakes after the first lap";
    EXPECT_GE(records, 4) << "the fastest-lap banner shows several times";
    EXPECT_LE(records, 20) << "not dozens";
    EXPECT_GE(recordsAfterTheFirstLap, 2) << "the fastest lap comes down later in the race";
}

struct HoldCase {
    const char* name;
    RaceGenerator::Options options;
    double longestHoldSeconds; // at least this long behind the same car, somewhere
};

void PrintTo(const HoldCase& row, std::ostream* out) {
    *out << row.name;
}

class RaceGeneratorHold : public ::testing::TestWithParam<HoldCase> {};

// A car of about the same pace used to swap places with the car ahead at every sector.
// Now a car at pace is passed only by a car quicker than it by the margin; a car that is
// not follows it with a small gap that never closes.
TEST_P(RaceGeneratorHold, AHeldCarPassesOnlyWhenQuickerByTheMargin) {
    RaceGenerator generator(GetParam().options);
    const ScoringInfoV01& scoring = generator.Scoring();
    const int count = scoring.mNumVehicles;
    // Whole records are copied, because AtPace needs the speed and pit flag from before the step
    // as well as the places.
    std::vector<VehicleScoringInfoV01> before(scoring.mVehicle, scoring.mVehicle + count);
    std::vector<int32_t> heldBehind(static_cast<size_t>(count), -1);
    std::vector<double> heldSince(static_cast<size_t>(count), 0.0);
    double longestHold = 0.0;
    int passesChecked = 0;
    for (int update = 0; update < kMaxUpdates && !generator.Finished(); ++update) {
        generator.Advance(kScoringPeriod);
        const double now = scoring.mCurrentET;
        for (int f = 0; f < count; ++f) {
            const VehicleScoringInfoV01& follower = scoring.mVehicle[f];
            const VehicleScoringInfoV01& was = before[static_cast<size_t>(f)];
            // Places gained through the pit lane are no passes on track, so a car that is there
            // before or after the step is skipped.
            if (follower.mPlace >= was.mPlace || follower.mInPits || was.mInPits) {
                continue;
            }
            for (int a = 0; a < count; ++a) {
                const VehicleScoringInfoV01& passed = scoring.mVehicle[a];
                const VehicleScoringInfoV01& passedWas = before[static_cast<size_t>(a)];
                // The passed car was ahead before and is behind now. A car that goes from fifth to
                // third has two such cars, and both are checked.
                const bool overtaken =
                    passedWas.mPlace < was.mPlace && passed.mPlace > follower.mPlace;
                // A car slowed by a spin or an excursion may be passed by anyone, so the rule
                // applies only if the passed car was at pace on both sides of the step.
                if (overtaken && AtPace(scoring, passedWas) && AtPace(scoring, passed)) {
                    ++passesChecked;
                    EXPECT_TRUE(QuickerByTheMargin(follower, passed))
                        << follower.mDriverName << " (" << follower.mEstimatedLapTime
                        << " s) passes " << passed.mDriverName << " (" << passed.mEstimatedLapTime
                        << " s) at " << now << " s";
                }
            }
        }

        const auto byPlace = ByPlace(scoring);
        for (int f = 0; f < count; ++f) {
            const VehicleScoringInfoV01& follower = scoring.mVehicle[f];
            const size_t index = static_cast<size_t>(f);
            // Place 3 looks up index 1, which holds the car in second place; the leader has nobody
            // ahead.
            const VehicleScoringInfoV01* ahead =
                follower.mPlace > 1 ? byPlace[static_cast<size_t>(follower.mPlace - 2)] : nullptr;
            const double gap = follower.mTimeBehindNext;
            // Held means less than a second behind, on the same lap, with a car at pace ahead and
            // no right to pass it. A follower quicker by the margin is left out, since it may
            // close up and go by.
            const bool held = ahead != nullptr && gap < 1.0 && follower.mLapsBehindNext == 0 &&
                              AtPace(scoring, *ahead) && !follower.mInPits &&
                              follower.mFinishStatus == 0 && !QuickerByTheMargin(follower, *ahead);
            if (!held) {
                // Any break ends the hold; if the same car is caught again later, the time starts
                // from zero.
                heldBehind[index] = -1;
                continue;
            }
            EXPECT_GT(gap, 0.0) << follower.mDriverName << " at " << now << " s";
            // Another car ahead restarts the clock, so time spent behind two different cars is
            // never added together.
            if (heldBehind[index] != ahead->mID) {
                heldBehind[index] = ahead->mID;
                heldSince[index] = now;
            }
            longestHold = std::max(longestHold, now - heldSince[index]);
        }
        // Taken after both checks, so the next update is compared with exactly this one.
        before.assign(scoring.mVehicle, scoring.mVehicle + count);
        if (HasFailure()) {
            return; // one failing update says enough
        }
    }
    ASSERT_TRUE(generator.Finished());
    // Without this the margin rule could pass just because no overtake ever met the conditions.
    EXPECT_GT(passesChecked, 0) << "there were passes to check";
    EXPECT_GE(longestHold, GetParam().longestHoldSeconds) << "a car follows another for a while";
}

// The crowded short track asks for a shorter hold, 20 s instead of 30.
INSTANTIATE_TEST_SUITE_P(RaceHolds, RaceGeneratorHold,
                         ::testing::Values(HoldCase{"DemoRace", DemoRace(), 30.0},
                                           HoldCase{"EightLaps", Race(20, 8, 2024), 30.0},
                                           HoldCase{"FullFieldShortTrack",
                                                    [] {
                                                        RaceGenerator::Options options =
                                                            Race(104, 3, 5);
                                                        options.trackLength = 900.0;
                                                        return options;
                                                    }(),
                                                    20.0}),
                         [](const ::testing::TestParamInfo<HoldCase>& info) {
                             return info.param.name;
                         });

TEST(RaceGenerator, QualifyingPlacesChangeOnlyWithABetterLap) {
    RaceGenerator generator(Qualifying(20, 10, 4));
    const ScoringInfoV01& scoring = generator.Scoring();
    const int count = scoring.mNumVehicles;
    std::vector<int> place(static_cast<size_t>(count));
    std::vector<double> best(static_cast<size_t>(count));
    // Takes the places and best laps by value; called once before the loop and again at the end of
    // each update, so that comparisons span a single step.
    auto remember = [&] {
        for (int i = 0; i < count; ++i) {
            place[static_cast<size_t>(i)] = scoring.mVehicle[i].mPlace;
            best[static_cast<size_t>(i)] = scoring.mVehicle[i].mBestLapTime;
        }
    };
    remember();
    int improvements = 0;
    int changes = 0;
    for (int update = 0; update < kMaxUpdates && !generator.Finished(); ++update) {
        generator.Advance(kScoringPeriod);
        bool improved = false;
        bool moved = false;
        for (int i = 0; i < count; ++i) {
            const VehicleScoringInfoV01& car = scoring.mVehicle[i];
            const double bestNow = car.mBestLapTime;
            // One car's better lap moves others down the order, so the flag is for the field: a
            // move is in order if anyone improved in the same update.
            improved = improved || bestNow != best[static_cast<size_t>(i)];
            moved = moved || car.mPlace != place[static_cast<size_t>(i)];
        }
        EXPECT_FALSE(moved && !improved) << "at " << scoring.mCurrentET << " s";
        improvements += improved ? 1 : 0;
        changes += moved ? 1 : 0;

        // The order is the order of the best laps; cars without one come last.
        std::vector<double> byPlace(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const double bestNow = scoring.mVehicle[i].mBestLapTime;
            // Cars without a lap get 1e9, far above any lap time, so they must fill the last
            // places; their equal values are in order whatever their sequence.
            byPlace[static_cast<size_t>(scoring.mVehicle[i].mPlace - 1)] =
                bestNow > 0.0 ? bestNow : 1e9;
        }
        EXPECT_TRUE(std::is_sorted(byPlace.begin(), byPlace.end()));
        remember();
    }
    EXPECT_TRUE(generator.Finished());
    // Counts updates with an improvement, not cars, so more than 20 of them shows that cars go on
    // improving after their first timed lap.
    EXPECT_GT(improvements, count);
    EXPECT_GT(changes, 0);
    const int32_t session = scoring.mSession;
    EXPECT_EQ(session, RaceGenerator::kQualifyingSession);
    const double end = scoring.mEndET;
    // Ten minutes are 600 s.
    EXPECT_EQ(end, 600.0);
}

TEST(RaceGenerator, SameSeedGivesTheSameSessionAndAnotherSeedAnother) {
    RaceGenerator first(Race(20, 8, 42));
    RaceGenerator second(Race(20, 8, 42));
    RaceGenerator other(Race(20, 8, 43));
    uint64_t firstHash = Hash(first.Scoring());
    uint64_t secondHash = Hash(second.Scoring());
    uint64_t otherHash = Hash(other.Scoring());
    EXPECT_EQ(firstHash, secondHash);
    for (int update = 0; update < 600; ++update) {
        first.Advance(kScoringPeriod);
        second.Advance(kScoringPeriod);
        other.Advance(kScoringPeriod);
        // The previous hash is the starting value, so the result depends on every update so far
        // and a difference at one step carries on into the later ones.
        firstHash = Hash(first.Scoring(), firstHash);
        secondHash = Hash(second.Scoring(), secondHash);
        otherHash = Hash(other.Scoring(), otherHash);
        // Checked inside the loop and fatal, so the message names the first update at which the
        // two sessions part.
        ASSERT_EQ(firstHash, secondHash) << "update " << update;
    }
    EXPECT_NE(firstHash, otherHash);
}

// Checksums taken from the Linux build. The Windows build runs this under Wine and must
// produce the same bytes: a difference means platform-dependent arithmetic crept into the
// generator (a C runtime's sine, a standard library's distribution). A deliberate change
// to the generator changes them; take the new values from the failure message.
struct GoldenCase {
    const char* name;
    RaceGenerator::Options options;
    // Part of the expected value: the hash is taken after each step, so the same race cut into
    // other steps gives another checksum.
    double stepSeconds;
    uint64_t expected;
};

void PrintTo(const GoldenCase& row, std::ostream* out) {
    *out << row.name;
}

class RaceGeneratorGolden : public ::testing::TestWithParam<GoldenCase> {};

// The hundred steps cover 20 s at 0.2, 300 s at 3.0 and 600 s at 6.0, the last being the full ten
// minutes of qualifying.
TEST_P(RaceGeneratorGolden, HundredUpdatesMatchTheLinuxBuild) {
    const GoldenCase& golden = GetParam();
    RaceGenerator generator(golden.options);
    uint64_t hash = Hash(generator.Scoring());
    for (int update = 0; update < 100; ++update) {
        generator.Advance(golden.stepSeconds);
        hash = Hash(generator.Scoring(), hash);
    }
    EXPECT_EQ(hash, golden.expected) << std::hex << "0x" << hash;
}

INSTANTIATE_TEST_SUITE_P(
    RaceChecksums, RaceGeneratorGolden,
    ::testing::Values(GoldenCase{"RaceStart", Race(20, 8, 2024), 0.2, 0xac2c5fc3b85d991bull},
                      GoldenCase{"RaceWithStops", Race(20, 8, 2024), 3.0, 0xaade6279fdd228d8ull},
                      GoldenCase{"Qualifying", Qualifying(20, 10, 2024), 6.0,
                                 0xc2f6cc777096dfb4ull}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

// The weather panel shows the host's temperatures: they change over the race, in whole
// degrees that a panel shows, and stay those of a mild afternoon.
TEST(RaceGenerator, AirAndTrackWarmOverTheRace) {
    RaceGenerator generator(Race(4, 8));
    // Copied before the first step, since the record itself will show later values.
    const double airAtStart = generator.Scoring().mAmbientTemp;
    const double trackAtStart = generator.Scoring().mTrackTemp;
    double airMost = airAtStart;
    double trackMost = trackAtStart;
    for (int i = 0; i < kMaxUpdates && !generator.Finished(); ++i) {
        generator.Advance(kScoringPeriod);
        const ScoringInfoV01& scoring = generator.Scoring();
        ASSERT_GE(scoring.mAmbientTemp, 15.0);
        ASSERT_LE(scoring.mAmbientTemp, 30.0);
        ASSERT_GE(scoring.mTrackTemp, scoring.mAmbientTemp);
        ASSERT_LE(scoring.mTrackTemp, 45.0);
        airMost = std::max(airMost, scoring.mAmbientTemp);
        trackMost = std::max(trackMost, scoring.mTrackTemp);
    }
    // Rounding comes before the subtraction because a panel shows whole degrees: 20.4 to 20.6 is a
    // visible change from 20 to 21, while 20.6 to 21.4 shows none.
    EXPECT_GE(std::round(airMost) - std::round(airAtStart), 1.0);
    EXPECT_GE(std::round(trackMost) - std::round(trackAtStart), 2.0);
}

TEST(RaceGenerator, IgnoresStepsThatAreNotForward) {
    RaceGenerator generator(Race(4, 2));
    // Starts from a session already under way, so a step back of 3 s would have somewhere to go.
    generator.Advance(5.0);
    const uint64_t before = Hash(generator.Scoring());
    generator.Advance(0.0);
    generator.Advance(-3.0);
    // Comparisons with a value that is not a number are false, so a test for zero or less would
    // let it through; it needs its own case.
    generator.Advance(std::nan(""));
    // The hash covers the clock, the phase and the cars, so even a change of the time alone would
    // be noticed.
    EXPECT_EQ(Hash(generator.Scoring()), before);
}

TEST(RaceGeneratorRoster, NamesFitTheirFieldsAndAreDistinct) {
    std::set<std::string> drivers;
    std::set<std::string> vehicles;
    for (int i = 0; i < RaceGenerator::kMaxCars; ++i) {
        const std::string driver = RaceGenerator::RosterDriver(i);
        const std::string vehicle = RaceGenerator::RosterVehicle(i);
        // Strictly less, because the field also has to hold the terminating zero.
        EXPECT_LT(driver.size(), sizeof(VehicleScoringInfoV01::mDriverName)) << driver;
        EXPECT_LT(vehicle.size(), sizeof(VehicleScoringInfoV01::mVehicleName)) << vehicle;
        EXPECT_LT(std::strlen(RaceGenerator::RosterTeam(i)),
                  sizeof(VehicleScoringInfoV01::mPitGroup));
        EXPECT_NE(vehicle.find(" #"), std::string::npos) << vehicle;
        drivers.insert(driver);
        vehicles.insert(vehicle);
    }
    EXPECT_EQ(drivers.size(), static_cast<size_t>(RaceGenerator::kMaxCars));
    EXPECT_EQ(vehicles.size(), static_cast<size_t>(RaceGenerator::kMaxCars));
    // An index outside the roster is clamped to the nearest end, so -1 gives the first driver and
    // 1000 the last.
    EXPECT_STREQ(RaceGenerator::RosterDriver(-1), RaceGenerator::RosterDriver(0));
    EXPECT_STREQ(RaceGenerator::RosterDriver(1000),
                 RaceGenerator::RosterDriver(RaceGenerator::kMaxCars - 1));
}

// A sample INI file read as sections of keys; missing file: no sections.
using IniFile = std::map<std::string, std::map<std::string, std::string>>;

IniFile ReadIni(const std::string& path) {
    IniFile file;
    std::ifstream in(path);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // The file may have Windows line ends; a carriage return left in place would hide the
        // closing bracket of a header and end up in the values.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line[0] == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            // Creates the section even if no key follows, so that an empty one still counts as
            // present.
            file[section];
        } else if (line.find('=') != std::string::npos) {
            // Splits at the first equals sign, so a value may contain more of them. Blanks are
            // kept on both sides, and a repeated key keeps its last value.
            file[section][line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
        }
    }
    return file;
}

// A bracket in a driver's name would clash with the section header, so "[A] B" is looked up as
// "*A* B".
std::string DriverSection(std::string name) {
    std::replace(name.begin(), name.end(), '[', '*');
    std::replace(name.begin(), name.end(), ']', '*');
    return name;
}

// A missing list or count gives 0, and then ExpectId accepts no id at all, since none lies between
// 1 and 0.
int Count(const IniFile& layout, const std::string& list) {
    const auto section = layout.find(list);
    return section == layout.end() || section->second.count("count") == 0
               ? 0
               : std::stoi(section->second.at("count"));
}

// A key that is absent is fine; one that is present must hold a number from 1 to count, as the ids
// start at 1.
void ExpectId(const std::map<std::string, std::string>& keys, const std::string& key, int count,
              const std::string& where) {
    if (keys.count(key) != 0) {
        const int id = std::stoi(keys.at(key));
        EXPECT_GE(id, 1) << where << " " << key;
        EXPECT_LE(id, count) << where << " " << key;
    }
}

// A section that names no car, or an id the layout does not have, is silently unused.
TEST(RaceGeneratorRoster, SampleMappingsNameTheRosterAndTheLayout) {
    const std::string folder = std::string(ORVANE_SAMPLES_DIR) + "/Orvane/";
    const IniFile layout = ReadIni(folder + "orvane_ui.ini");
    const IniFile driverMap = ReadIni(folder + "map_driver.ini");
    const IniFile vehicleMap = ReadIni(folder + "map_vehicle_name.ini");
    const IniFile classMap = ReadIni(folder + "map_vehicle_class.ini");
    // A file that cannot be opened reads as no sections, and the loops below would then pass
    // without checking anything.
    ASSERT_FALSE(layout.empty());
    ASSERT_FALSE(driverMap.empty());
    ASSERT_FALSE(vehicleMap.empty());
    ASSERT_FALSE(classMap.empty());

    std::set<std::string> driverSections;
    std::set<std::string> vehicleNames;
    std::set<std::string> classes;
    for (int i = 0; i < RaceGenerator::kMaxCars; ++i) {
        driverSections.insert(DriverSection(RaceGenerator::RosterDriver(i)));
        vehicleNames.insert(RaceGenerator::RosterVehicle(i));
        classes.insert(RaceGenerator::RosterClass(i));
    }
    EXPECT_LT(driverMap.size(), driverSections.size()) << "some drivers show the defaults";

    const int avatars = Count(layout, "Avatar List");
    const int colours = Count(layout, "Color List");
    const int logos = Count(layout, "Logo List");
    for (const auto& [section, keys] : driverMap) {
        // Catches a section whose spelling has drifted from the roster, for which no car would
        // ever be found.
        EXPECT_EQ(driverSections.count(section), 1u) << "no such driver: " << section;
        ExpectId(keys, "avatar.id", avatars, section);
        if (keys.count("number") != 0) {
            EXPECT_LE(keys.at("number").size(), 4u) << section;
        }
        if (keys.count("threeLetterCode") != 0) {
            EXPECT_LE(keys.at("threeLetterCode").size(), 3u) << section;
        }
        for (const char* text : {"name", "team"}) {
            if (keys.count(text) != 0) {
                EXPECT_LE(keys.at(text).size(), 31u) << section;
            }
        }
    }
    for (const auto& [section, keys] : vehicleMap) {
        // Vehicle names are compared as they are, without the bracket replacement used for
        // drivers.
        EXPECT_EQ(vehicleNames.count(section), 1u) << "no such vehicle: " << section;
        if (keys.count("vehicleClass.section") != 0) {
            // The value names a section of the class file, so it must exist there.
            EXPECT_EQ(classMap.count(keys.at("vehicleClass.section")), 1u) << section;
        }
        if (keys.count("vehicle.number") != 0) {
            EXPECT_LE(keys.at("vehicle.number").size(), 4u) << section;
        }
    }
    // The other direction: each class that the roster uses needs its own section and may not fall
    // back on the default.
    for (const std::string& vehicleClass : classes) {
        EXPECT_EQ(classMap.count(vehicleClass), 1u) << "no section for class " << vehicleClass;
    }
    EXPECT_EQ(classMap.count("**DEFAULT**"), 1u);
    // The default section is checked along with the rest, so its colours and logo must exist in
    // the layout too.
    for (const auto& [section, keys] : classMap) {
        ExpectId(keys, "category.text.color.id", colours, section);
        ExpectId(keys, "category.image.color.id", colours, section);
        ExpectId(keys, "class.logo.id", logos, section);
    }
}

} // namespace
