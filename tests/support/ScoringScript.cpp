/*
 * Turns a scripted set of cars into the array-backed scoring record that a plugin update reads.
 * Car setters change one Vehicle's own record, while session setters change the shared info
 * record. Info() copies the cars into one contiguous array and points the shared record at it. A
 * car changed after that reaches the reader only through another Info() call, whereas session
 * setters write straight into the record already handed out.
 */
#include "ScoringScript.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr double kNoTime = -1.0;
constexpr double kTrackLength = 4000.0;
constexpr double kTrackEdge = 7.0;
constexpr size_t kMaxPaddedRecords = 1024;

// Exactly the given bytes, cut to the field; the rest zero. A string that fills the
// field leaves it unterminated, as a host might.
template <size_t N> void CopyField(char (&field)[N], const std::string& text) {
    // Zeroing first clears the tail of a longer earlier string: "Max" over "Lena Marsh" leaves no
    // "a Marsh" behind. With N at 32, a 40-character text gives its first 32 bytes and no
    // terminator.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(N, text.size()));
}

} // namespace

ScoringScript::Vehicle::Vehicle(int32_t slotId) {
    record.mID = slotId;
    record.mSector = 1;
    record.mTrackEdge = kTrackEdge;
    record.mBestSector1 = kNoTime;
    record.mBestSector2 = kNoTime;
    record.mBestLapTime = kNoTime;
    record.mLastSector1 = kNoTime;
    record.mLastSector2 = kNoTime;
    record.mLastLapTime = kNoTime;
    record.mCurSector1 = kNoTime;
    record.mCurSector2 = kNoTime;
    record.mControl = 1;
    record.mQualification = -1;
    CopyField(record.mVehicleName, "Orvane GT3 #1");
    CopyField(record.mVehicleClass, "GT3");
}

ScoringScript::Vehicle& ScoringScript::Vehicle::DriverName(const std::string& name) {
    CopyField(record.mDriverName, name);
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::Place(uint8_t place) {
    record.mPlace = place;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::Laps(int16_t laps) {
    record.mTotalLaps = laps;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::Sector(int8_t sector) {
    record.mSector = sector;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::LapDist(double metres) {
    record.mLapDist = metres;
    return *this;
}

// With sector2 cumulative, Best(30.1, 62.4, 91.0) means sectors of 30.1, 32.3 and 28.6.
ScoringScript::Vehicle& ScoringScript::Vehicle::Best(double sector1, double sector2, double lap) {
    record.mBestSector1 = sector1;
    record.mBestSector2 = sector2;
    record.mBestLapTime = lap;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::Last(double sector1, double sector2, double lap) {
    record.mLastSector1 = sector1;
    record.mLastSector2 = sector2;
    record.mLastLapTime = lap;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::Current(double sector1, double sector2) {
    record.mCurSector1 = sector1;
    record.mCurSector2 = sector2;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::LocalVelocity(double sideways, double lengthways) {
    record.mLocalVel = {sideways, 0.0, lengthways};
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::Lateral(double pathLateral, double trackEdge) {
    record.mPathLateral = pathLateral;
    record.mTrackEdge = trackEdge;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::InPits(bool inPits) {
    record.mInPits = inPits;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::Finish(int8_t status) {
    record.mFinishStatus = status;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::PitStops(int16_t stops) {
    record.mNumPitstops = stops;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::VehicleName(const std::string& name) {
    CopyField(record.mVehicleName, name);
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::VehicleClass(const std::string& vehicleClass) {
    CopyField(record.mVehicleClass, vehicleClass);
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::PitGroup(const std::string& team) {
    CopyField(record.mPitGroup, team);
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::Player(bool isPlayer) {
    record.mIsPlayer = isPlayer;
    // Control follows the player flag, so Player(false) restores the constructor's 1. Other cars
    // are not touched: moving the player to another car means clearing the old one as well.
    record.mControl = isPlayer ? 0 : 1;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::LapStart(double et) {
    record.mLapStartET = et;
    return *this;
}

ScoringScript::Vehicle& ScoringScript::Vehicle::TimeBehindNext(double seconds) {
    record.mTimeBehindNext = seconds;
    return *this;
}

ScoringScript::ScoringScript() {
    Session(10);
    Track("Orvane Test Ring", kTrackLength);
    info.mInRealtime = true;
    info.mGamePhase = 5;
    info.mResultsStream = resultsStream;
}

ScoringScript::Vehicle& ScoringScript::Car(int32_t slotId, const std::string& driverName) {
    // The slot is looked up in the record itself, so an id changed through Record() is the one
    // that counts. A known car gets just the name; its place and times stay.
    for (Vehicle& car : cars) {
        if (car.Record().mID == slotId) {
            return car.DriverName(driverName);
        }
    }
    cars.emplace_back(slotId);
    // The new car is already counted, so the third car gets place 3. The cap keeps the 256th car
    // at 255, where the cast alone would wrap to 0.
    const uint8_t place = static_cast<uint8_t>(std::min<size_t>(cars.size(), 255));
    return cars.back().DriverName(driverName).Place(place);
}

ScoringScript& ScoringScript::Session(int32_t session) {
    info.mSession = session;
    return *this;
}

ScoringScript& ScoringScript::Time(double et) {
    info.mCurrentET = et;
    return *this;
}

ScoringScript& ScoringScript::Track(const std::string& name, double lapDistance) {
    CopyField(info.mTrackName, name);
    info.mLapDist = lapDistance;
    return *this;
}

ScoringScript& ScoringScript::Realtime(bool inRealtime) {
    info.mInRealtime = inRealtime;
    return *this;
}

ScoringScript& ScoringScript::NumVehicles(int32_t vehicles) {
    // The flag tells an explicit count of 0 from no override at all; it stays set for later Info()
    // calls.
    countSet = true;
    count = vehicles;
    return *this;
}

ScoringScript& ScoringScript::NullVehicles(bool null) {
    nullVehicles = null;
    return *this;
}

const ScoringInfoV01& ScoringScript::Info() {
    // Rebuilding from the cars drops zeroed padding left by an earlier call with a larger count.
    records.clear();
    for (const Vehicle& car : cars) {
        records.push_back(car.Record());
    }
    // A count above the cars reads zeroed records (place 0), never past the array.
    if (countSet && count > 0 && static_cast<size_t>(count) > records.size()) {
        records.resize(std::min<size_t>(static_cast<size_t>(count), kMaxPaddedRecords));
    }
    // With two cars, NumVehicles(4) gives four records, the last two zeroed; NumVehicles(1)
    // reports 1 though both cars are in the array. Zero and negative counts are passed on as they
    // are.
    info.mNumVehicles = countSet ? count : static_cast<int32_t>(records.size());
    // Taken once the array has its final size, because resizing can move its storage.
    info.mVehicle = nullVehicles || records.empty() ? nullptr : records.data();
    return info;
}
