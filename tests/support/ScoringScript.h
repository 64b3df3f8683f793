#pragma once
// Builds the host's scoring record for tests of the scoring update:
//
//     ScoringScript script;
//     script.Car(10, "Lena Marsh").Place(1).Laps(3).Best(30.1, 62.4, 91.0);
//     plugin.UpdateScoring(script.Time(12.4).Info());
//
// A car keeps its values from one Info() to the next, so a test changes only what moves.
// New cars start with no times (-1.0), on the track, at the next free place.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "HostRecords.h"

class ScoringScript {
public:
    // One car's record with fluent setters; Record() reaches every other field.
    class Vehicle {
    public:
        explicit Vehicle(int32_t slotId);

        // Copied into the 32 bytes as given: a name of 32 or more leaves no terminator.
        Vehicle& DriverName(const std::string& name);
        Vehicle& Place(uint8_t place);
        Vehicle& Laps(int16_t laps);
        Vehicle& Sector(int8_t sector); // 1, 2, or 0 for the third
        Vehicle& LapDist(double metres);
        Vehicle& Best(double sector1, double sector2, double lap); // sector2 is cumulative
        Vehicle& Last(double sector1, double sector2, double lap);
        Vehicle& Current(double sector1, double sector2);
        Vehicle& LocalVelocity(double sideways, double lengthways); // x and z
        Vehicle& Lateral(double pathLateral, double trackEdge);
        Vehicle& InPits(bool inPits);
        Vehicle& Finish(int8_t status);
        Vehicle& PitStops(int16_t stops);
        Vehicle& VehicleName(const std::string& name);
        Vehicle& VehicleClass(const std::string& vehicleClass);
        Vehicle& PitGroup(const std::string& team);
        Vehicle& Player(bool isPlayer);
        Vehicle& LapStart(double et);
        Vehicle& TimeBehindNext(double seconds);

        VehicleScoringInfoV01& Record() { return record; }
        const VehicleScoringInfoV01& Record() const { return record; }

    private:
        VehicleScoringInfoV01 record = {};
    };

    ScoringScript();

    // The car in this slot, added at the next place when new; the name is (re)applied.
    Vehicle& Car(int32_t slotId, const std::string& driverName);

    ScoringScript& Session(int32_t session);
    ScoringScript& Time(double et);
    ScoringScript& Track(const std::string& name, double lapDistance);
    ScoringScript& Realtime(bool inRealtime);
    // Bad-input cases: a count that disagrees with the cars, or no array at all. A count
    // above the cars is backed by zeroed records (up to 1024) so nothing reads past them.
    ScoringScript& NumVehicles(int32_t count);
    ScoringScript& NullVehicles(bool null = true);

    // The record with mVehicle pointing at this script's copy of the cars, in the order
    // they were added; valid until the next call that changes the script.
    const ScoringInfoV01& Info();

private:
    std::deque<Vehicle> cars; // stable references for the fluent setters
    std::vector<VehicleScoringInfoV01> records;
    ScoringInfoV01 info = {};
    char resultsStream[1] = {};
    bool countSet = false;
    int32_t count = 0;
    bool nullVehicles = false;
};
