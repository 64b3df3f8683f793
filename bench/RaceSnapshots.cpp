/*
 * Runs the generated races in step and stores each update as one merged field. The constructor
 * does all the work: it splits the cars over the races, advances them through the warm-up, then
 * copies, re-ranks and stores count updates. infos and vehicles run in parallel, and
 * infos[i].mVehicle points into vehicles[i], so neither may be changed in size on its own.
 */
#include "RaceSnapshots.h"

#include <algorithm>
#include <memory>

#include "RaceGenerator.h"

namespace bench {

namespace {

// Apart from the slot ids of every other generated race of the field.
constexpr int32_t kIdsPerRace = 1000;

// Race distance of a car, for ranking cars of different generated races together.
double Distance(const VehicleScoringInfoV01& vehicle) {
    // The lap count outweighs the position on the lap: 3 laps and 200 give 3000200, ahead of 2
    // laps and 5000 with 2005000.
    return static_cast<double>(vehicle.mTotalLaps) * 1e6 + vehicle.mLapDist;
}

} // namespace

RaceSnapshots::RaceSnapshots(int cars, int count, int warmUp) {
    std::vector<std::unique_ptr<RaceGenerator>> races;
    // With 104 cars to a race, 255 cars become races of 104, 104 and 47 with seeds 1, 2 and 3.
    for (int left = cars, seed = 1; left > 0; left -= RaceGenerator::kMaxCars, ++seed) {
        RaceGenerator::Options options;
        options.seed = static_cast<uint32_t>(seed);
        options.cars = std::min(left, RaceGenerator::kMaxCars);
        options.raceLaps = 20;
        races.push_back(std::make_unique<RaceGenerator>(options));
    }
    for (int i = 0; i < warmUp; ++i) { // past the start: the field is running
        for (auto& race : races) {
            race->Advance(kScoringPeriod);
        }
    }
    for (int i = 0; i < count; ++i) {
        std::vector<VehicleScoringInfoV01> field;
        for (std::size_t r = 0; r < races.size(); ++r) {
            races[r]->Advance(kScoringPeriod);
            const ScoringInfoV01& now = races[r]->Scoring();
            for (int32_t v = 0; v < now.mNumVehicles; ++v) {
                VehicleScoringInfoV01 vehicle = now.mVehicle[v];
                vehicle.mID += static_cast<int32_t>(r) * kIdsPerRace;
                vehicle.mIsPlayer = vehicle.mIsPlayer && r == 0;
                field.push_back(vehicle);
            }
        }
        if (races.size() > 1) {
            std::vector<VehicleScoringInfoV01*> ranked;
            for (VehicleScoringInfoV01& vehicle : field) {
                ranked.push_back(&vehicle);
            }
            // Sorts pointers, so places change while the records keep their order in field; ties
            // stay in race order.
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const VehicleScoringInfoV01* a, const VehicleScoringInfoV01* b) {
                                 return Distance(*a) > Distance(*b);
                             });
            for (std::size_t place = 0; place < ranked.size(); ++place) {
                ranked[place]->mPlace = static_cast<uint8_t>(place + 1);
            }
        }
        infos.push_back(races[0]->Scoring());
        infos.back().mNumVehicles = static_cast<int32_t>(field.size());
        infos.back().mMaxPlayers = infos.back().mNumVehicles;
        vehicles.push_back(std::move(field));
    }
    // Until here the records carry the first generator's mVehicle pointer, and the generators are
    // destroyed when the constructor returns.
    for (int i = 0; i < count; ++i) {
        infos[static_cast<std::size_t>(i)].mVehicle = vehicles[static_cast<std::size_t>(i)].data();
    }
}

} // namespace bench
