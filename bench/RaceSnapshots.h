#pragma once
// Scoring records of a generated race in progress, copied out so the generator's cost
// stays outside what is measured. The generator's roster holds 104 cars; a larger field is
// several generated races (other seeds) run side by side on the same track, their cars
// given slot ids of their own and ranked together by distance covered.

#include <vector>

#include "host/HostRecords.h"

namespace bench {

class RaceSnapshots {
public:
    static constexpr double kScoringPeriod = 0.2; // the host's 5 Hz

    // count consecutive updates of a field of `cars`, taken after warmUp updates.
    RaceSnapshots(int cars, int count, int warmUp = 300);
    RaceSnapshots(const RaceSnapshots&) = delete; // the records point into this object
    RaceSnapshots& operator=(const RaceSnapshots&) = delete;

    std::vector<ScoringInfoV01> infos;
    std::vector<std::vector<VehicleScoringInfoV01>> vehicles;
};

} // namespace bench
