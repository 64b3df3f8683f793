#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/ConsoleDatagrams.h"
#include "plugin/CallbackGuard.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetFastestLap.h"
#include "widgets/events/WidgetOvertake.h"
#include "widgets/events/WidgetSessionStatus.h"
#include "widgets/events/WidgetSpeedTrap.h"
#include "widgets/events/WidgetWeatherInfo.h"
#include "widgets/events/WidgetWinner.h"
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/DriverTiming.h"
#include "widgets/standings/WidgetCompare3Driver.h"
#include "widgets/standings/WidgetCuttingLineGap.h"
#include "widgets/standings/WidgetScrollingBanner.h"
#include "widgets/standings/WidgetTower.h"

namespace orvane {

namespace {

constexpr int32_t kFirstRaceSession = 10;
constexpr double kSpinSidewaysSpeed = 8.0;
constexpr double kOffTrackMargin = 2.0;
constexpr uint8_t kUnsetLeaderPlace = 255;
// How many cars ahead of its turn the first pass asks for a host record: far enough for
// the lines to arrive before they are read.
constexpr int32_t kPrefetchAhead = 8;

// At most one car per entry of byPlace, whatever the host claims.
int32_t CarsToProcess(const ScoringInfoV01& info) {
    if (info.mVehicle == nullptr || info.mNumVehicles <= 0) {
        return 0;
    }
    return info.mNumVehicles < kPlaceCount ? info.mNumVehicles : kPlaceCount;
}

bool Spinning(const VehicleScoringInfoV01& vehicle) {
    const double sideways = std::fabs(vehicle.mLocalVel.x);
    return sideways > kSpinSidewaysSpeed && sideways > std::fabs(vehicle.mLocalVel.z);
}

// The earlier drivers' stops plus this driver's, held at the largest count instead of
// wrapping however many driver changes the car sees.
int32_t CarPitStops(int16_t hostCount, int32_t offset) {
    const int64_t total = int64_t{hostCount} + offset;
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

bool OffTrack(const VehicleScoringInfoV01& vehicle) {
    return std::fabs(vehicle.mPathLateral) > std::fabs(vehicle.mTrackEdge) + kOffTrackMargin;
}

// Asks for a host record's cache lines ahead of its turn: the host's array is new memory
// at every update, and each car reads most of its record.
void PrefetchVehicle(const VehicleScoringInfoV01& vehicle) {
    constexpr std::size_t kLine = 64;
    const char* const bytes = reinterpret_cast<const char*>(&vehicle);
    for (std::size_t at = 0; at < sizeof vehicle; at += kLine) {
        __builtin_prefetch(bytes + at);
    }
}

} // namespace

void ExampleInternalsPlugin::UpdateScoring(const ScoringInfoV01& info) {
    GuardedCall(debugLog, "UpdateScoring", [&] {
        DrainConsoleCommands();
        LogLine(LogMode::Append, "ENTER UpdateScoring");
        const int32_t cars = CarsToProcess(info);
        inRealtime = info.mInRealtime;
        numVehicles = cars;
        if (WidgetsExist() && widgetWinner->displaying) {
            widgetWinner->Tick(info.mCurrentET);
        }
        isRace = info.mSession >= kFirstRaceSession;
        if (!overallTiming) {
            overallTiming = std::make_unique<TimingInfo>();
        }
        overallTiming->leaderPlace = kUnsetLeaderPlace;
        overallTiming->leaderSlotId = -1;
        for (auto& entry : categoryTimingTable) {
            entry.second.leaderPlace = kUnsetLeaderPlace;
            entry.second.leaderSlotId = -1;
        }

        // The mapping files as they are now: each read whole at most once, each section
        // that new drivers share looked up once.
        vehicleNameMapSections.Clear();
        vehicleClassMapSections.Clear();
        driverMapSnapshot.Clear();
        vehicleNameMapSnapshot.Clear();
        vehicleClassMapSnapshot.Clear();
        mappingSectionsShared = true;
        FindRecords(info, cars);
        for (int32_t i = 0; i < cars; ++i) {
            if (i + kPrefetchAhead < cars) {
                PrefetchVehicle(info.mVehicle[i + kPrefetchAhead]);
            }
            ScoringFirstPass(info, info.mVehicle[i], static_cast<std::size_t>(i));
        }
        mappingSectionsShared = false;
        // The followed car's place in this update; 0 when it is not met.
        int32_t focusedPlace = 0;
        bool focusedMet = false;
        for (int32_t i = 0; i < cars; ++i) {
            ScoringSecondPass(info, info.mVehicle[i], static_cast<std::size_t>(i), focusedPlace);
            focusedMet = focusedMet || info.mVehicle[i].mID == focusedSlotId;
        }
        // A car that left the field keeps no timing window on screen.
        if (!focusedMet && WidgetsExist()) {
            driverTiming->FocusedCarMissing();
        }
        // Pass 3: byPlace still holds the previous update's records, so a lap completed
        // there reaches the hook one update later.
        for (int32_t i = 0; i < cars && WidgetsExist(); ++i) {
            const DriverInfo& entry = byPlace[static_cast<std::size_t>(i)];
            if (entry.previousTotalLaps >= 0 && entry.previousTotalLaps < entry.totalLaps) {
                widgetCuttingLineGap->OnLapCompleted(i, info, byPlace, categoryTimingTable,
                                                     activeCategoryIndex);
            }
        }
        if (WidgetsExist()) {
            widgetScrollingBanner->Update(info, byPlace);
            widgetWeatherInfo->Update(info);
            widgetOvertake->Update(pluginClock);
            widgetCompare3Driver->Update(info, byPlace, focusedPlace, categoryTimingTable);
            widgetTower->Update(info, byPlace);
            widgetCuttingLineGap->Update(info, byPlace);
            widgetFastestLap->Update(info, categoryTimingTable);
        }

        if (pluginClock > lastRankingSend + rankingSendPeriod) {
            SendRanking(info);
            lastRankingSend = pluginClock;
        }
        LogLine(LogMode::Append, "EXIT UpdateScoring");
    });
}

// Every car's record as the table holds it before this update (null: none yet), all
// looked up before any is used so that their reads overlap. Nothing is removed from the
// table during the first pass, so each stays valid there; a slot met twice and new at the
// first is looked up again by GetDriverInfo.
void ExampleInternalsPlugin::FindRecords(const ScoringInfoV01& info, int32_t cars) {
    for (int32_t i = 0; i < cars; ++i) {
        DriverInfo* const record = driverInfoTable.Find(info.mVehicle[i].mID);
        passRecords[static_cast<std::size_t>(i)] = record;
        // The first pass asks for the others' as it goes.
        if (i < kPrefetchAhead) {
            PrefetchVehicle(info.mVehicle[i]);
        }
        if (record != nullptr) {
            __builtin_prefetch(record->accountName);
        }
    }
}

void ExampleInternalsPlugin::ScoringFirstPass(const ScoringInfoV01& info,
                                              const VehicleScoringInfoV01& vehicle,
                                              std::size_t index) {
    DriverInfo& record = GetDriverInfo(vehicle, passRecords[index]);
    passRecords[index] = &record;
    // Found again after the table was cleared; before byPlace takes its copy below, so
    // the copy holds the entry in this update already.
    if (record.categoryTiming == nullptr) {
        LinkCategory(categoryTimingTable, strKey, record);
    }
    const uint8_t place = vehicle.mPlace;
    // A car without a place has no entry of byPlace to read, write or lead from.
    const bool placed = place != 0;

    if (placed && place < record.place) {
        const DriverInfo& overtaken = byPlace[place - 1];
        // Before byPlace[place - 1] is overwritten below: it still holds the overtaken car.
        if (WidgetsExist()) {
            widgetOvertake->OnOvertake(pluginClock, overtaken, record, record.place, place);
        }
        const std::size_t size =
            EncodeOvertakeEvent(scratchBuffer, sizeof scratchBuffer, info.mCurrentET, vehicle.mID,
                                place, record.displayName, overtaken.displayName);
        SendToConsole(scratchBuffer, size);
    }

    if (Spinning(vehicle)) {
        if (!record.spinning) {
            record.spinning = true;
            SendToConsole(scratchBuffer,
                          EncodeCarEvent(scratchBuffer, sizeof scratchBuffer, RaceEventType::Spin,
                                         info.mCurrentET, vehicle.mID, record.displayName));
        }
    } else {
        record.spinning = false;
    }

    if (placed) {
        byPlace[place - 1] = record;
    }

    record.place = place;
    record.timeIntoLap = info.mCurrentET - vehicle.mLapStartET;
    record.previousTotalLaps = record.totalLaps;
    if (record.totalLaps < vehicle.mTotalLaps) {
        record.distance += record.lapDistance;
        record.lastLapTopSpeed = record.lapTopSpeed;
        record.lapTopSpeed = 0.0;
    }
    record.totalLaps = vehicle.mTotalLaps;
    record.lapDistance = vehicle.mLapDist;
    record.posX = vehicle.mPos.x;
    record.posY = vehicle.mPos.y;
    record.posZ = vehicle.mPos.z;

    if (record.finishStatus != vehicle.mFinishStatus) {
        record.finishStatus = vehicle.mFinishStatus;
        SendToConsole(scratchBuffer, EncodeFinishStatusEvent(
                                         scratchBuffer, sizeof scratchBuffer, info.mCurrentET,
                                         vehicle.mID, record.finishStatus, record.displayName));
        // Latched for the session: neither a reload nor a new driver shows it again.
        if (!winnerShown && record.finishStatus == 1 && place == 1) {
            winnerShown = true;
            if (WidgetsExist()) {
                widgetWinner->OnWinner(info, record, categoryTimingTable);
            }
        }
    }

    const bool offTrack = OffTrack(vehicle);
    if (offTrack && !vehicle.mInPits && !record.offTrack) {
        SendToConsole(scratchBuffer,
                      EncodeCarEvent(scratchBuffer, sizeof scratchBuffer, RaceEventType::OffTrack,
                                     info.mCurrentET, vehicle.mID, record.displayName));
    }

    if (vehicle.mCurSector1 == -1.0) {
        record.splitSector1 = vehicle.mLastSector1;
        record.splitSector2 = vehicle.mLastSector2;
        record.splitLapTime = vehicle.mLastLapTime;
    } else if (vehicle.mCurSector2 == -1.0) {
        record.splitSector1 = vehicle.mCurSector1;
        record.splitSector2 = -1.0;
        record.splitLapTime = -1.0;
    } else {
        record.splitSector1 = vehicle.mCurSector1;
        record.splitSector2 = vehicle.mCurSector2;
        record.splitLapTime = -1.0;
    }

    record.offTrack = offTrack;
    record.inPits = vehicle.mInPits;
    record.timeBehindNext = vehicle.mTimeBehindNext;
    record.estimatedLapTime = vehicle.mEstimatedLapTime;
    record.lapStartET = vehicle.mLapStartET;
    record.lastLap = vehicle.mLastLapTime;
    record.pitStops = CarPitStops(vehicle.mNumPitstops, record.pitStopOffset);

    if (place == 1) {
        overallTiming->leaderPlace = 1;
        overallTiming->leaderSlotId = vehicle.mID;
    }
    TimingInfo& category = *record.categoryTiming;
    passCategories[index] = &category;
    if (placed && (category.leaderPlace == 0 || place < category.leaderPlace)) {
        category.leaderPlace = place;
        category.leaderSlotId = vehicle.mID;
    }
}

void ExampleInternalsPlugin::ScoringSecondPass(const ScoringInfoV01& info,
                                               const VehicleScoringInfoV01& vehicle,
                                               std::size_t index, int32_t& focusedPlace) {
    // The first pass found both; records and categories stay where they are in between.
    DriverInfo& record = *passRecords[index];
    TimingInfo& category = *passCategories[index];
    UpdateBestTimes(vehicle, record, *overallTiming, category);

    if (focusedSlotId == -1 && vehicle.mIsPlayer) {
        focusedSlotId = vehicle.mID;
    }
    if (focusedSlotId == vehicle.mID && WidgetsExist()) {
        focusedDriver = &record;
        focusedPlace = record.place;
        driverDetail->Update(vehicle, record, category);
        driverTiming->Update(info, vehicle, record, *overallTiming, category);
        widgetSessionStatus->Update(isRace, info, record, byPlace);
    }
    if (pendingPlace > 0 && vehicle.mPlace == pendingPlace) {
        pendingPlace = 0;
        targetSlotId = vehicle.mID;
        switchCameraPending = true;
    }
    if (WidgetsExist()) {
        widgetSpeedTrap->Update(vehicle, record, focusedSlotId == vehicle.mID, category,
                                pluginClock);
    }
}

void ExampleInternalsPlugin::UpdateBestTimes(const VehicleScoringInfoV01& vehicle,
                                             DriverInfo& record, TimingInfo& overall,
                                             TimingInfo& category) {
    TimingInfo* const groups[] = {&overall, &category};
    // Offers a new personal best to the field's record, then the category's; an equal
    // time keeps the earlier holder. True when either fell.
    auto offer = [&](double time, int32_t TimingInfo::*holder, double TimingInfo::*best) {
        bool fell = false;
        for (TimingInfo* group : groups) {
            if (group->*best <= 0.0 || group->*best > time) {
                group->*holder = vehicle.mID;
                group->*best = time;
                fell = true;
            }
        }
        return fell;
    };

    if (vehicle.mBestSector1 > 0.0 && vehicle.mBestSector1 != record.bestSector1) {
        offer(vehicle.mBestSector1, &TimingInfo::bestSector1SlotId, &TimingInfo::bestSector1);
        record.bestSector1 = vehicle.mBestSector1;
    }
    if (vehicle.mBestSector2 > 0.0 && vehicle.mBestSector2 != record.bestSector2) {
        offer(vehicle.mBestSector2, &TimingInfo::bestSector2SlotId, &TimingInfo::bestSector2);
        record.bestSector2 = vehicle.mBestSector2;
    }
    if (vehicle.mBestLapTime > 0.0 && vehicle.mBestLapTime != record.bestLap) {
        const bool groupBestFell =
            offer(vehicle.mBestLapTime, &TimingInfo::bestLapSlotId, &TimingInfo::bestLap);
        record.previousBestLap = record.bestLap > 0.0 ? record.bestLap : vehicle.mBestLapTime;
        record.bestLap = vehicle.mBestLapTime;
        // The last lap's sectors belong to the best lap only when the last lap is the
        // best one; a best first seen laps after it was set (a record rebuilt mid-race)
        // takes the host's own sectors of its best lap instead.
        if (vehicle.mLastLapTime == vehicle.mBestLapTime) {
            record.bestLapSector1 = vehicle.mLastSector1;
            record.bestLapSector2 = vehicle.mLastSector2;
        } else {
            record.bestLapSector1 = vehicle.mBestLapSector1 > 0.0f ? vehicle.mBestLapSector1 : -1.0;
            record.bestLapSector2 = vehicle.mBestLapSector2 > 0.0f ? vehicle.mBestLapSector2 : -1.0;
        }
        // Once, even when both records fell, with the new best already stored.
        if (groupBestFell && WidgetsExist()) {
            widgetFastestLap->OnFastestLap(record);
        }
    }
}

void ExampleInternalsPlugin::SendRanking(const ScoringInfoV01& info) {
    if (sendSocket == INVALID_SOCKET || !consoleAddressValid) {
        return;
    }
    // Only encoded here, straight into the sender's buffer under one lock: the sender's
    // thread puts the burst on the wire, back to back.
    ConsoleSender::Batch batch(consoleSender);
    std::size_t capacity = 0;
    uint8_t* at = batch.Space(capacity);
    if (at == nullptr) {
        return;
    }
    batch.Commit(EncodeRankingHeader(at, capacity, numVehicles, info.mTrackName));
    for (int32_t i = 0; i < numVehicles; ++i) {
        const DriverInfo& entry = byPlace[static_cast<std::size_t>(i)];
        at = batch.Space(capacity);
        batch.Commit(EncodeRankingEntry(at, capacity, entry, info.mLapDist,
                                        resources.Color(entry.categoryImageColorId, kNoImageColor),
                                        resources.Color(entry.categoryTextColorId, kNoTextColor)));
    }
    at = batch.Space(capacity);
    batch.Commit(EncodeRankingEnd(at, capacity, info.mSession));
}

} // namespace orvane
