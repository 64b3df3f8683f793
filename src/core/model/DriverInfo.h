#pragma once
// One car's identity and running state. A plain record: widgets and the standings
// keep copies of it, so every field is a value and copying takes them all.

#include <cstdint>

namespace orvane {

class TimingInfo;

class DriverInfo {
public:
    DriverInfo() = default;
    DriverInfo(const DriverInfo&) = default;
    DriverInfo& operator=(const DriverInfo&) = default;
    virtual ~DriverInfo();

    // Texts of 33 bytes hold a 32-character name and its terminator. Ids index the
    // colour, logo and avatar tables; -1 is none. Times in seconds, distances in
    // metres, speeds in metres per second; -1.0 marks a time not yet set.
    char accountName[33] = {};
    int32_t slotId = -1;
    char displayName[33] = {};
    char carNumber[5] = {};
    char team[33] = {};
    char categoryName[33] = {};
    char categoryGroup[33] = {};
    int32_t categoryImageColorId = -1;
    int32_t categoryTextColorId = -1;
    char className[33] = {};
    int32_t classLogoId = -1;
    int32_t avatarId = -1;
    char threeLetterCode[4] = {};

    double bestSector1 = -1.0;
    double bestSector2 = -1.0;
    double bestLap = -1.0;
    double bestLapSector1 = -1.0;
    double bestLapSector2 = -1.0;
    double lastLap = 0.0;
    double timeIntoLap = 0.0;
    double previousBestLap = -1.0;
    bool inPits = false;
    int16_t totalLaps = 0;
    int16_t previousTotalLaps = 0;
    double lapDistance = 0.0;
    // 0 running, 1 finished, 2 did not finish, 3 disqualified.
    int8_t finishStatus = 0;
    double timeBehindNext = 0.0;
    double lineGap = -1.0;
    bool firstInCategoryAtLine = false;
    bool spinning = false;
    double estimatedLapTime = 0.0;
    double lapStartET = 0.0;
    // Counted from 1; 0 is no place.
    uint8_t place = 0;
    int32_t pitStops = 0;

    double trapZonePeak = 0.0;
    double trapSpeed = 0.0;
    bool trapShown = false;
    double trapTime = 0.0;
    bool offTrack = false;
    double distance = 0.0;
    double topSpeed = 0.0;
    double lapTopSpeed = 0.0;
    double lastLapTopSpeed = 0.0;

    double splitSector1 = -1.0;
    double splitSector2 = -1.0;
    double splitLapTime = -1.0;
    double posX = 0.0;
    double posY = 0.0;
    double posZ = 0.0;
    int32_t pitStopOffset = 0;

    // The entry of categoryTimingTable for categoryGroup, found when the group is set so
    // no update or frame looks it up by text; null is no entry. Only the records of
    // driverInfoTable and their copies in byPlace (and the line-gap board's) hold it:
    // the plugin empties driverInfoTable with the table and clears it in the copies
    // first. Copies kept by the banners never read it.
    TimingInfo* categoryTiming = nullptr;
};

} // namespace orvane
