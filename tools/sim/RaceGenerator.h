#pragma once
// A seeded, deterministic session for the simulation stand-in: a field of cars with
// their own pace and consistency lapping a circular track, sector and lap times, pit
// stops, spins, excursions, a chequered flag and the standings, delivered as the host's
// scoring record. In a race a car that catches the one ahead gets by only when its pace
// is clearly better; otherwise it follows a few metres behind. Random numbers come
// straight from the 32-bit engine and only basic arithmetic feeds the state, so the Linux
// and the Windows builds produce the same bytes.

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "HostRecords.h"

class RaceGenerator {
public:
    enum class Kind { Race, Qualifying };

    struct Options {
        uint32_t seed = 1;
        int cars = 20;               // 1 .. kMaxCars
        double trackLength = 4000.0; // metres
        Kind kind = Kind::Race;
        int raceLaps = 8;                // session length of a race
        double qualifyingMinutes = 15.0; // session length of a qualifying
        std::string trackName = "Orvane Test Ring";
    };

    static constexpr int kMaxCars = 104;
    static constexpr int32_t kRaceSession = 10;
    static constexpr int32_t kQualifyingSession = 5;
    // How much quicker (a fraction of its reference lap, the host's estimated lap time) a
    // car must be to pass the car ahead on track, about 0.45 s a lap for a GT3 on the
    // 4 km ring; slower or closer in pace, it is held.
    static constexpr double kPassMargin = 0.005;
    // How close a held car follows, in metres.
    static constexpr double kHoldGap = 14.0;

    explicit RaceGenerator(const Options& options);
    RaceGenerator(const RaceGenerator&) = delete; // the record points into this object
    RaceGenerator& operator=(const RaceGenerator&) = delete;

    // Moves the session on; the stand-in calls it once per scoring update (0.2 s).
    void Advance(double seconds);
    const ScoringInfoV01& Scoring() const { return scoring; }
    // True once every car has taken the chequered flag (game phase 8).
    bool Finished() const;

    // The fixed roster the cars are drawn from, in entry order (index 0 .. kMaxCars - 1).
    static const char* RosterDriver(int index);
    static const char* RosterTeam(int index);
    static const char* RosterClass(int index);
    // "<make> <class> #<number>", as the car reports it.
    static std::string RosterVehicle(int index);

private:
    enum class PitPhase { None, Requested, Entering, Stopped, Leaving };
    enum class Incident { None, Spin, Excursion };

    struct PendingIncident {
        Incident kind = Incident::None;
        int lap = 0;          // laps completed when it strikes
        double lapDist = 0.0; // where in that lap
    };

    struct Car {
        double pace = 0.0;        // relative to the class, + is slower
        double consistency = 0.0; // spread of each sector, relative
        double sectorBias[3] = {};
        double classSpeed = 0.0;   // metres per second of the class's reference lap
        double referenceLap = 0.0; // seconds, without the spread of each sector
        double sectorSpeed = 0.0;
        double speedCap = std::numeric_limits<double>::infinity(); // m/s while held behind
        int lap = -1; // laps completed; -1 before the first crossing of the line
        int sector = 2;
        double lapDist = 0.0;
        bool timedLap = false; // the lap in progress began at the line
        bool outLap = false;   // the lap began in the pit lane
        double lapStart = 0.0;
        double curSector1 = -1.0;
        double curSector2 = -1.0;
        double lastSector1 = -1.0;
        double lastSector2 = -1.0;
        double lastLap = -1.0;
        double bestSector1 = -1.0;
        double bestSector2 = -1.0;
        double bestLap = -1.0;
        double bestLapSector1 = -1.0;
        double bestLapSector2 = -1.0;
        PitPhase pit = PitPhase::None;
        int pitLap = -1; // laps completed when it comes in
        double stopSeconds = 0.0;
        double stoppedUntil = 0.0;
        bool inGarage = false;
        int pitStops = 0;
        PendingIncident pending[4];
        Incident incident = Incident::None;
        double incidentStart = 0.0;
        double incidentSide = 1.0;
        double linePhase = 0.0;
        bool finished = false;
        double finishTime = 0.0;
        int grid = 0; // 1-based
    };

    uint32_t Next();
    double Uniform();            // (0, 1)
    double Normal();             // mean 0, spread 1, within +-3.5
    int Pick(int low, int high); // low .. high inclusive

    void SetUpCar(int index);
    void Step(double seconds);
    void MoveCar(Car& car, double seconds);
    void MoveField(double seconds);
    bool Blocks(const Car& car) const;
    bool MayPass(const Car& follower, const Car& ahead) const;
    double NextMark(const Car& car) const;
    void PassMark(Car& car, double t);
    void CrossLine(Car& car, double t);
    void StartSector(Car& car);
    void ArriveAtBox(Car& car, double t);
    void LeaveBox(Car& car, double t);
    void Schedule(Car& car, Incident kind, int lap, double lapDist);
    double Speed(const Car& car, double t) const;
    double RacingLine(const Car& car) const;
    double RaceDistance(const Car& car) const;
    bool Ahead(int first, int second) const;
    void Rank();
    void Publish();
    void PublishCar(int place);

    Options options;
    std::mt19937 engine;
    double now = 0.0;
    double greenTime = 0.0;
    bool chequered = false;
    bool over = false;
    std::vector<Car> cars;
    std::vector<int> order;            // car indexes, leader first
    std::vector<int> blockers;         // in a race step: cars moved that hold those behind
    std::vector<double> startDistance; // in a race step: each car's distance before it
    std::vector<VehicleScoringInfoV01> vehicles;
    char resultsStream[1] = {};
    ScoringInfoV01 scoring = {};
};
