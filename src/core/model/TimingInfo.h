#pragma once
// Best times, leader and top speed of a group of cars: the whole field or one
// category group. Slot ids of -1 mean no holder yet.

#include <cstdint>

namespace orvane {

class TimingInfo {
public:
    TimingInfo() = default;
    TimingInfo(const TimingInfo&) = default;
    TimingInfo& operator=(const TimingInfo&) = default;
    virtual ~TimingInfo();

    int32_t bestSector1SlotId = -1;
    double bestSector1 = -1.0;
    int32_t bestSector2SlotId = -1;
    double bestSector2 = -1.0;
    int32_t bestLapSlotId = -1;
    double bestLap = -1.0;
    int32_t leaderSlotId = -1;
    // 0 until a leader is first taken; the scoring update resets it to 255 each pass.
    uint8_t leaderPlace = 0;
    double topSpeed = 0.0;
    double topSpeedLapDistance = 0.0;
};

} // namespace orvane
