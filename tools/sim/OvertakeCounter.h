#pragma once
// Counts the overtakes of a session from the host's scoring records, as a viewer sees
// them: one for each update in which a car on track (not in the pit lane) holds a better
// place than in the update before. A car seen for the first time, or without a place,
// counts nothing.

#include <cstdint>
#include <map>

#include "HostRecords.h"

class OvertakeCounter {
public:
    void Update(const ScoringInfoV01& scoring);
    long long Count() const { return count; }

private:
    std::map<int32_t, uint8_t> placeBySlot;
    long long count = 0;
};
