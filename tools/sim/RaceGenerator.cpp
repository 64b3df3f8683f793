#include "RaceGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kNever = std::numeric_limits<double>::infinity();

constexpr double kMaxStep = 0.2;
constexpr double kMinTrackLength = 500.0;
constexpr double kMaxTrackLength = 50000.0;
constexpr int kMaxRaceLaps = 500;
constexpr double kMinQualifyingMinutes = 0.5;
constexpr double kMaxQualifyingMinutes = 600.0;

// Where each sector ends, as a fraction of the lap, and how fast it is against the lap.
constexpr double kSectorEnd[3] = {0.32, 0.68, 1.0};
constexpr double kSectorShape[3] = {1.06, 0.92, 1.03};

// The pit lane runs across the line: in before the line, the box, out after it.
constexpr double kPitEntry = 0.94;
constexpr double kPitBox = 0.98;
constexpr double kPitExit = 0.06;
constexpr double kPitSpeed = 22.0;
constexpr double kPitLaneLateral = -15.0;

constexpr double kTrackEdge = 7.0;
constexpr double kLineAmplitude = 4.5;
constexpr double kLineWaves = 3.0;
constexpr double kExcursionReach = kTrackEdge + 5.5;
constexpr double kMaxDriftSpeed = 6.0;

constexpr double kGridSeconds = 4.0;
constexpr int kRedLights = 5;
// The green light stays on for the start, then the lights go out.
constexpr double kGreenLightSeconds = 5.0;
constexpr double kLaunchSeconds = 6.0;
constexpr double kMaxGridSpacing = 8.0;

constexpr double kSpinSeconds = 2.4;
constexpr double kSpinRecoverySeconds = 4.0;
constexpr double kExcursionSeconds = 3.2;
constexpr double kSpinChancePerLap = 0.015;
constexpr double kExcursionChancePerLap = 0.02;

constexpr double kDropBack = 0.98;    // of the speed of the car ahead, inside the hold gap
constexpr double kOutOfReach = 100.0; // metres per second: faster than any car goes

constexpr double kCoolDownFactor = 0.5;
constexpr double kOutLapFactor = 1.12;
constexpr double kInLapFactor = 1.06;
constexpr double kFirstLapFactor = 0.02;

constexpr uint8_t kPhaseCountdown = 4;
constexpr uint8_t kPhaseGreen = 5;
constexpr uint8_t kPhaseOver = 8;

struct Team {
    const char* name;
    const char* vehicleClass;
    const char* make;
};

// Entry i drives for team i % 26.
constexpr Team kTeams[] = {
    {"Orvane Racing", "GT3", "Orvane"},      {"Halden Motorsport", "LMP2", "Halden"},
    {"Blue Fjord Racing", "GT3", "Kestrel"}, {"Marlin Works", "GT4", "Marlin"},
    {"Kestrel Sport", "GT3", "Kestrel"},     {"Northwind Prototypes", "LMP2", "Norrland"},
    {"Copperline", "GT4", "Copper"},         {"Vireo Racing", "GT3", "Solano"},
    {"Apex Lantern", "LMP2", "Halden"},      {"Redmoor Motorsport", "GT4", "Marlin"},
    {"Saltmarsh Racing", "GT3", "Orvane"},   {"Ironbark Engineering", "LMP2", "Norrland"},
    {"Tessellate Racing", "GT4", "Copper"},  {"Glasswing Racing", "GT3", "Solano"},
    {"Harrow & Finch", "LMP2", "Halden"},    {"Quarry Lane", "GT4", "Marlin"},
    {"Stormcrest", "GT3", "Kestrel"},        {"Lumen Dynamics", "LMP2", "Norrland"},
    {"Pine Hollow", "GT4", "Copper"},        {"Ashgrove Racing", "GT3", "Orvane"},
    {"Calder Racing", "GT4", "Marlin"},      {"Oxbow Motorsport", "GT3", "Solano"},
    {"Brightwater", "LMP2", "Halden"},       {"Fellrunner", "GT4", "Copper"},
    {"Tidewater Racing", "GT3", "Kestrel"},  {"Cinder Track Team", "GT4", "Marlin"},
};
constexpr int kTeamCount = static_cast<int>(sizeof(kTeams) / sizeof(kTeams[0]));

// The bracketed tags belong to the teams of entries 0, 4, 7 and 12 (modulo 26).
// clang-format off
constexpr const char* kDrivers[RaceGenerator::kMaxCars] = {
    "[ORV] Lena Marsh", "Tomas Ekberg", "Priya Nandakumar", "Jonah Whitlock",
    "[KST] Marek Halloran", "Sofia Brandt", "Kenji Morrow", "[VIR] Aurelie Caron", "Dario Vellani",
    "Hannah Oduya", "Felix Strand", "Ines Calvet", "[TSL] Rafael Quint", "Mira Volkova",
    "Owen Tallis", "Yuki Harada", "Bruno Lachance", "Elsa Nordin", "Samir Haddad", "Chloe Ashby",
    "Viktor Lind", "Nadia Ferreira", "Callum Reyes", "Astrid Holm", "Matteo Grieco",
    "Zoe Kingsley", "[ORV] Anton Rusu", "Freya Dalton", "Lucas Moreau", "Amara Okafor",
    "[KST] Henrik Saari", "Leila Darwish", "Oscar Penhale", "[VIR] Talia Brenner",
    "Emil Kowalczyk", "Rosa Ibarra", "Niall Corrigan", "Sana Mirza", "[TSL] Pavel Dusek",
    "Greta Albers", "Tobias Renner", "Maya Castellan", "Ruben Oyelaran", "Ida Sjoberg",
    "Caspian Webb", "Lucia Montes", "Arjun Kapoor", "Helene Fauvel", "Dmitri Sokol",
    "Eva Lindqvist", "Marco Benedetti", "Keira Doyle", "[ORV] Samuel Achterberg", "Nina Petrova",
    "Jules Garnier", "Ayla Demir", "[KST] Connor Blythe", "Mei Tanaka", "Leon Fischbach",
    "[VIR] Carmen Olmedo", "Isaac Thorne", "Freja Mortensen", "Diego Salcedo", "Annika Hesse",
    "[TSL] Omar Benali", "Clara Vonk", "Rhys Caddick", "Elin Bergqvist", "Luca Ferrante",
    "Imogen Hale", "Kaito Sugimoto", "Marta Zielinska", "Adrian Voss", "Selin Aydin",
    "Fabio Carrera", "Wren Abernathy", "Jakub Hradil", "Lotte Vermeer", "[ORV] Theo Marchetti",
    "Ana Li", "Bo Kask", "Magnus Eide", "[KST] Paloma Reyna", "Hugo Lefort", "Saskia Brandvold",
    "[VIR] Idris Mensah", "Alba Quiroga", "Ewan McLeish", "Noor Hakimi", "Stellan Voight",
    "[TSL] Beatriz Lamas", "Ciaran Dunne", "Tove Eklund", "Rocco Palumbo", "Esme Hartigan",
    "Yaroslav Tkach", "Liv Haugen", "Gideon Pryce", "Farah Siddiqui", "Kasimir Lund",
    "Ottilie Brook", "Ravi Menon", "Juno Castell", "Maximilian Oberhauser-Klein",
};
// clang-format on

int ClampIndex(int index) {
    return std::min(std::max(index, 0), RaceGenerator::kMaxCars - 1);
}

// Class reference speeds in metres per second, so lap times scale with the track.
double ClassSpeed(const char* vehicleClass) {
    if (std::strcmp(vehicleClass, "LMP2") == 0) {
        return 48.0;
    }
    if (std::strcmp(vehicleClass, "GT3") == 0) {
        return 44.0;
    }
    return 40.5;
}

// The standard library's sine differs in its last bits between C runtimes; this one
// gives the same bits everywhere (range reduction, then a Taylor series to x^15).
double Sine(double x) {
    const double turns = std::floor(x / kTwoPi + 0.5);
    double r = x - turns * kTwoPi;
    if (r > kPi / 2.0) {
        r = kPi - r;
    } else if (r < -kPi / 2.0) {
        r = -kPi - r;
    }
    const double r2 = r * r;
    return r * (1.0 + r2 * (-1.0 / 6.0 +
                            r2 * (1.0 / 120.0 + r2 * (-1.0 / 5040.0 +
                                                      r2 * (1.0 / 362880.0 +
                                                            r2 * (-1.0 / 39916800.0 +
                                                                  r2 * (1.0 / 6227020800.0 -
                                                                        r2 / 1307674368000.0)))))));
}

double Cosine(double x) {
    return Sine(x + kPi / 2.0);
}

void CopyText(char* target, size_t size, const char* text) {
    std::snprintf(target, size, "%s", text);
}

double Clamp(double value, double low, double high, double fallback) {
    if (!(value == value)) { // NaN
        return fallback;
    }
    return std::min(std::max(value, low), high);
}

// The afternoon's weather, seconds into the session: over the first twelve minutes the air
// warms by a degree and a half and the sunlit track by four, the track wavering with
// passing clouds.
void SetWeather(ScoringInfoV01& scoring, double seconds) {
    const double warming = Sine(std::min(seconds, 700.0) / 450.0);
    scoring.mAmbientTemp = 22.0 + 1.5 * warming;
    scoring.mTrackTemp = 31.0 + 4.0 * warming + 0.6 * Sine(seconds / 97.0);
}

} // namespace

const char* RaceGenerator::RosterDriver(int index) {
    return kDrivers[ClampIndex(index)];
}

const char* RaceGenerator::RosterTeam(int index) {
    return kTeams[ClampIndex(index) % kTeamCount].name;
}

const char* RaceGenerator::RosterClass(int index) {
    return kTeams[ClampIndex(index) % kTeamCount].vehicleClass;
}

std::string RaceGenerator::RosterVehicle(int index) {
    const int entry = ClampIndex(index);
    const Team& team = kTeams[entry % kTeamCount];
    // 37 and 199 are coprime, so the 104 numbers are distinct.
    const int number = 2 + (entry * 37) % 199;
    return std::string(team.make) + " " + team.vehicleClass + " #" + std::to_string(number);
}

RaceGenerator::RaceGenerator(const Options& chosen) : options(chosen), engine(chosen.seed) {
    options.cars = std::min(std::max(options.cars, 1), kMaxCars);
    options.trackLength =
        Clamp(options.trackLength, kMinTrackLength, kMaxTrackLength, Options().trackLength);
    options.raceLaps = std::min(std::max(options.raceLaps, 1), kMaxRaceLaps);
    options.qualifyingMinutes = Clamp(options.qualifyingMinutes, kMinQualifyingMinutes,
                                      kMaxQualifyingMinutes, Options().qualifyingMinutes);

    const bool race = options.kind == Kind::Race;
    const double length = options.trackLength;
    greenTime = race ? kGridSeconds : 0.0;
    cars.resize(static_cast<size_t>(options.cars));
    order.resize(cars.size());
    vehicles.assign(cars.size(), VehicleScoringInfoV01{});
    startDistance.assign(cars.size(), 0.0);
    blockers.reserve(cars.size());
    for (int i = 0; i < options.cars; ++i) {
        SetUpCar(i);
        order[static_cast<size_t>(i)] = i;
    }

    if (race) {
        // The grid roughly follows pace, with enough shuffle for overtakes from the start.
        std::vector<double> gridKey(cars.size());
        for (size_t i = 0; i < cars.size(); ++i) {
            gridKey[i] = (1.0 + cars[i].pace) / cars[i].classSpeed * (1.0 + 0.01 * Normal());
        }
        std::vector<int> grid(order);
        std::sort(grid.begin(), grid.end(), [&gridKey](int a, int b) {
            return gridKey[static_cast<size_t>(a)] != gridKey[static_cast<size_t>(b)]
                       ? gridKey[static_cast<size_t>(a)] < gridKey[static_cast<size_t>(b)]
                       : a < b;
        });
        const double spacing = std::min(kMaxGridSpacing, 0.5 * length / options.cars);
        for (size_t slot = 0; slot < grid.size(); ++slot) {
            Car& car = cars[static_cast<size_t>(grid[slot])];
            car.grid = static_cast<int>(slot) + 1;
            car.lapDist = length - spacing * static_cast<double>(slot + 1);
        }
    }
    for (Car& car : cars) {
        car.sector = car.lapDist < kSectorEnd[0] * length   ? 0
                     : car.lapDist < kSectorEnd[1] * length ? 1
                                                            : 2;
        StartSector(car);
    }

    // One spin and one excursion always happen, at chosen places; the rest is chance.
    // Laps are counted as completed ones; in qualifying lap 0 is the out-lap.
    const int lastLap = race ? options.raceLaps - 1 : 3;
    const int spinCar = options.cars / 2;
    const int excursionCar = (options.cars / 2 + options.cars / 3 + 1) % options.cars;
    Schedule(cars[static_cast<size_t>(spinCar)], Incident::Spin, std::min(1, lastLap),
             0.45 * length);
    Schedule(cars[static_cast<size_t>(excursionCar)], Incident::Excursion, std::min(2, lastLap),
             0.6 * length);

    CopyText(scoring.mTrackName, sizeof(scoring.mTrackName), options.trackName.c_str());
    scoring.mSession = race ? kRaceSession : kQualifyingSession;
    scoring.mLapDist = length;
    scoring.mMaxLaps = race ? options.raceLaps : std::numeric_limits<int32_t>::max();
    const double slowestLap = length / ClassSpeed("GT4");
    scoring.mEndET =
        race ? options.raceLaps * slowestLap * 1.5 + 600.0 : options.qualifyingMinutes * 60.0;
    scoring.mResultsStream = resultsStream;
    scoring.mNumVehicles = options.cars;
    scoring.mVehicle = vehicles.data();
    scoring.mInRealtime = true;
    scoring.mNumRedLights = kRedLights;
    CopyText(scoring.mPlayerName, sizeof(scoring.mPlayerName), kDrivers[0]);
    CopyText(scoring.mPlrFileName, sizeof(scoring.mPlrFileName), "player");
    scoring.mDarkCloud = 0.2;
    SetWeather(scoring, 0.0);
    scoring.mWind = {1.5, 0.0, -0.8};
    scoring.mMaxPlayers = options.cars;
    scoring.mStartET = 14.0f * 3600.0f;

    for (int i = 0; i < options.cars; ++i) {
        VehicleScoringInfoV01& v = vehicles[static_cast<size_t>(i)];
        // Slot ids as a host hands them out: not the array index, with gaps.
        v.mID = 10 + 3 * i + (i % 4 == 3 ? 1 : 0);
        CopyText(v.mDriverName, sizeof(v.mDriverName), kDrivers[i]);
        CopyText(v.mVehicleName, sizeof(v.mVehicleName), RosterVehicle(i).c_str());
        CopyText(v.mVehicleClass, sizeof(v.mVehicleClass), RosterClass(i));
        CopyText(v.mPitGroup, sizeof(v.mPitGroup), RosterTeam(i));
        v.mIsPlayer = i == 0;
        v.mControl = i == 0 ? 0 : 1;
        v.mServerScored = 1;
        v.mCountLapFlag = 2;
        v.mPitLapDist = static_cast<float>(kPitBox * length);
    }
    Publish();
}

void RaceGenerator::SetUpCar(int index) {
    Car& car = cars[static_cast<size_t>(index)];
    const double length = options.trackLength;
    car.classSpeed = ClassSpeed(RosterClass(index));
    car.pace = 0.006 * Normal();
    car.consistency = 0.002 + 0.006 * Uniform();
    for (double& bias : car.sectorBias) {
        bias = 0.003 * Normal();
    }
    for (int s = 0; s < 3; ++s) {
        const double share = kSectorEnd[s] - (s == 0 ? 0.0 : kSectorEnd[s - 1]);
        car.referenceLap += share * length * (1.0 + car.pace + car.sectorBias[s]) /
                            (car.classSpeed * kSectorShape[s]);
    }
    car.linePhase = kTwoPi * Uniform();
    car.stopSeconds = options.kind == Kind::Race ? 18.0 + 8.0 * Uniform() : 40.0 + 40.0 * Uniform();
    if (options.kind == Kind::Race) {
        if (options.raceLaps >= 2) {
            // One pit window for the field, from half-distance to two thirds: stops spread
            // over the whole race would shuffle the standings lap after lap, and the laps
            // before it are clean ones that can lower the fastest lap.
            const int opens = std::max(1, (options.raceLaps + 1) / 2);
            car.pitLap = Pick(opens, std::max(opens, 2 * options.raceLaps / 3));
        }
    } else {
        car.pitLap = Pick(3, 5);
        // Every car waits in its garage and leaves within the first part of the session.
        car.inGarage = true;
        car.pit = PitPhase::Stopped;
        car.lapDist = kPitBox * length;
        const double window = std::min(120.0, 0.3 * options.qualifyingMinutes * 60.0);
        car.stoppedUntil = 1.0 + window * Uniform();
    }
}

uint32_t RaceGenerator::Next() {
    return static_cast<uint32_t>(engine());
}

double RaceGenerator::Uniform() {
    return (static_cast<double>(Next()) + 0.5) / 4294967296.0;
}

double RaceGenerator::Normal() {
    // Sum of four uniforms, scaled to spread 1: close enough to a bell for lap times.
    // Added one by one: the order of calls within one expression is not fixed.
    double sum = Uniform();
    sum += Uniform();
    sum += Uniform();
    sum += Uniform();
    return (sum - 2.0) * kSqrt3;
}

int RaceGenerator::Pick(int low, int high) {
    if (high <= low) {
        return low;
    }
    return low + static_cast<int>(Next() % static_cast<uint32_t>(high - low + 1));
}

void RaceGenerator::Schedule(Car& car, Incident kind, int lap, double lapDist) {
    for (PendingIncident& pending : car.pending) {
        if (pending.kind == Incident::None) {
            pending = {kind, lap, lapDist};
            return;
        }
    }
}

bool RaceGenerator::Finished() const {
    return over;
}

void RaceGenerator::Advance(double seconds) {
    if (!(seconds > 0.0)) {
        return;
    }
    double left = seconds;
    while (left > 1e-12) {
        const double step = std::min(left, kMaxStep);
        Step(step);
        left -= step;
    }
    Publish();
    SetWeather(scoring, now);
}

void RaceGenerator::Step(double seconds) {
    if (options.kind == Kind::Race) {
        MoveField(seconds);
    } else {
        for (Car& car : cars) {
            MoveCar(car, seconds);
        }
    }
    now += seconds;

    const bool qualifyingOver =
        options.kind == Kind::Qualifying && now >= options.qualifyingMinutes * 60.0;
    bool everyoneDone = true;
    for (Car& car : cars) {
        // Once qualifying time is up, a car waiting in its box stays there.
        if (qualifyingOver && !car.finished && car.pit == PitPhase::Stopped) {
            car.finished = true;
            car.finishTime = now;
            car.stoppedUntil = kNever;
        }
        const double duration = car.incident == Incident::Spin ? kSpinSeconds + kSpinRecoverySeconds
                                                               : kExcursionSeconds;
        if (car.incident != Incident::None && now - car.incidentStart >= duration) {
            car.incident = Incident::None;
        }
        everyoneDone = everyoneDone && car.finished;
    }
    if (qualifyingOver) {
        chequered = true;
    }
    over = everyoneDone;
}

// Front to back, so each car knows where the cars ahead have got to. A car is held by
// every car ahead that it may not pass, not only the next one (in a close pack it could
// slip past two at once): it closes up to the hold gap; inside it (off the grid, or behind
// a car that has just passed it) it drops back a little slower than the car ahead, so the
// gap never closes. Laps down and up do not count: the cars ahead are ahead in distance.
void RaceGenerator::MoveField(double seconds) {
    Rank();
    blockers.clear();
    for (const int index : order) {
        Car& car = cars[static_cast<size_t>(index)];
        const double before = RaceDistance(car);
        startDistance[static_cast<size_t>(index)] = before;
        car.speedCap = kNever;
        const bool onTrack = car.pit == PitPhase::None || car.pit == PitPhase::Requested;
        for (auto blocker = blockers.rbegin();
             onTrack && !car.finished && blocker != blockers.rend(); ++blocker) {
            const Car& ahead = cars[static_cast<size_t>(*blocker)];
            const double aheadBefore = startDistance[static_cast<size_t>(*blocker)];
            if (aheadBefore - kHoldGap - before > kOutOfReach * seconds) {
                break; // this one and those further ahead are out of reach in this step
            }
            if (MayPass(car, ahead)) {
                continue;
            }
            const double aheadAfter = RaceDistance(ahead);
            const double advance =
                std::max(aheadAfter - kHoldGap - before, kDropBack * (aheadAfter - aheadBefore));
            car.speedCap = std::min(car.speedCap, std::max(0.0, advance) / seconds);
        }
        MoveCar(car, seconds);
        if (Blocks(car)) {
            blockers.push_back(index);
        }
    }
}

// A car racing on track at its pace, which the car behind must pass to get by.
bool RaceGenerator::Blocks(const Car& car) const {
    const bool onTrack = car.pit == PitPhase::None || car.pit == PitPhase::Requested;
    return onTrack && !car.finished && car.incident == Incident::None;
}

bool RaceGenerator::MayPass(const Car& follower, const Car& ahead) const {
    return follower.referenceLap < ahead.referenceLap * (1.0 - kPassMargin);
}

void RaceGenerator::MoveCar(Car& car, double seconds) {
    double t = now;
    double remaining = seconds;
    // Each pass reaches one mark (sector end, pit point, incident) or spends the time.
    for (int pass = 0; pass < 64 && remaining > 0.0; ++pass) {
        if (car.pit == PitPhase::Stopped) {
            if (car.stoppedUntil > t + remaining) {
                return;
            }
            remaining -= std::max(0.0, car.stoppedUntil - t);
            t = std::max(t, car.stoppedUntil);
            LeaveBox(car, t);
            continue;
        }
        const double speed = Speed(car, t);
        if (!(speed > 0.0)) {
            return;
        }
        const double mark = NextMark(car);
        const double needed = (mark - car.lapDist) / speed;
        if (needed > remaining) {
            car.lapDist += speed * remaining;
            return;
        }
        car.lapDist = mark;
        t += needed;
        remaining -= needed;
        PassMark(car, t);
    }
}

double RaceGenerator::NextMark(const Car& car) const {
    const double length = options.trackLength;
    double mark = kSectorEnd[car.sector] * length;
    auto consider = [&mark, &car](double candidate) {
        if (candidate > car.lapDist && candidate < mark) {
            mark = candidate;
        }
    };
    if (car.pit == PitPhase::Requested) {
        consider(kPitEntry * length);
    } else if (car.pit == PitPhase::Entering) {
        consider(kPitBox * length);
    } else if (car.pit == PitPhase::Leaving) {
        consider(kPitExit * length);
    }
    for (const PendingIncident& pending : car.pending) {
        if (pending.kind != Incident::None && pending.lap == car.lap) {
            consider(pending.lapDist);
        }
    }
    return mark;
}

void RaceGenerator::PassMark(Car& car, double t) {
    const double length = options.trackLength;
    if (car.lapDist >= length) {
        car.lapDist = 0.0;
        CrossLine(car, t);
    } else if (car.lapDist == kSectorEnd[car.sector] * length) {
        if (car.timedLap && car.sector == 0) {
            car.curSector1 = t - car.lapStart;
            if (car.bestSector1 <= 0.0 || car.curSector1 < car.bestSector1) {
                car.bestSector1 = car.curSector1;
            }
        } else if (car.timedLap && car.sector == 1) {
            car.curSector2 = t - car.lapStart;
            if (car.bestSector2 <= 0.0 || car.curSector2 < car.bestSector2) {
                car.bestSector2 = car.curSector2;
            }
        }
        ++car.sector;
        StartSector(car);
    }

    if (car.pit == PitPhase::Requested && car.lapDist == kPitEntry * length) {
        car.pit = PitPhase::Entering;
        car.incident = Incident::None;
    } else if (car.pit == PitPhase::Entering && car.lapDist == kPitBox * length) {
        ArriveAtBox(car, t);
    } else if (car.pit == PitPhase::Leaving && car.lapDist == kPitExit * length) {
        car.pit = car.finished ? PitPhase::Requested : PitPhase::None;
    }

    for (PendingIncident& pending : car.pending) {
        if (pending.kind == Incident::None || pending.lap != car.lap ||
            pending.lapDist != car.lapDist) {
            continue;
        }
        if (car.finished) {
            pending.kind = Incident::None;
        } else if (car.incident == Incident::None && car.pit == PitPhase::None) {
            car.incident = pending.kind;
            car.incidentStart = t;
            car.incidentSide = pending.kind == Incident::Excursion
                                   ? (RacingLine(car) >= 0.0 ? 1.0 : -1.0)
                                   : (Uniform() < 0.5 ? -1.0 : 1.0);
            pending.kind = Incident::None;
        } else if (pending.lapDist + 0.05 * length < 0.85 * length) {
            pending.lapDist += 0.05 * length; // busy: a little further on
        } else {
            pending.lap += 1;
            pending.lapDist = 0.3 * length;
        }
    }
}

void RaceGenerator::CrossLine(Car& car, double t) {
    const bool race = options.kind == Kind::Race;
    if (car.timedLap) {
        car.lastSector1 = car.curSector1;
        car.lastSector2 = car.curSector2;
        car.lastLap = t - car.lapStart;
        if (car.bestLap <= 0.0 || car.lastLap < car.bestLap) {
            car.bestLap = car.lastLap;
            car.bestLapSector1 = car.curSector1;
            car.bestLapSector2 = car.curSector2;
        }
    }
    car.outLap = car.pit == PitPhase::Leaving;
    ++car.lap;
    car.sector = 0;
    car.timedLap = true;
    car.lapStart = t;
    car.curSector1 = -1.0;
    car.curSector2 = -1.0;

    const bool flag =
        race ? chequered || car.lap >= options.raceLaps : t >= options.qualifyingMinutes * 60.0;
    if (!car.finished && flag) {
        car.finished = true;
        car.finishTime = t;
        chequered = true;
        if (car.pit == PitPhase::None) {
            car.pit = PitPhase::Requested; // the cool-down lap ends in the box
        }
        for (PendingIncident& pending : car.pending) {
            pending.kind = Incident::None;
        }
    } else if (!car.finished) {
        if (car.lap == car.pitLap && car.pit == PitPhase::None) {
            car.pit = PitPhase::Requested;
        }
        const double length = options.trackLength;
        if (Uniform() < kSpinChancePerLap) {
            Schedule(car, Incident::Spin, car.lap, (0.15 + 0.7 * Uniform()) * length);
        }
        if (Uniform() < kExcursionChancePerLap) {
            Schedule(car, Incident::Excursion, car.lap, (0.15 + 0.7 * Uniform()) * length);
        }
    }
    StartSector(car);
}

void RaceGenerator::StartSector(Car& car) {
    double factor = 1.0 + car.pace + car.sectorBias[car.sector] + car.consistency * Normal();
    if (options.kind == Kind::Race && car.lap == 0) {
        factor += kFirstLapFactor;
    }
    car.sectorSpeed = car.classSpeed * kSectorShape[car.sector] / factor;
}

void RaceGenerator::ArriveAtBox(Car& car, double t) {
    car.pit = PitPhase::Stopped;
    const bool timeUp = options.kind == Kind::Qualifying && t >= options.qualifyingMinutes * 60.0;
    if (timeUp && !car.finished) {
        car.finished = true;
        car.finishTime = t;
    }
    car.stoppedUntil = car.finished ? kNever : t + car.stopSeconds;
}

void RaceGenerator::LeaveBox(Car& car, double t) {
    if (options.kind == Kind::Qualifying && t >= options.qualifyingMinutes * 60.0) {
        car.finished = true;
        car.finishTime = t;
        car.stoppedUntil = kNever;
        return;
    }
    if (!car.inGarage) {
        ++car.pitStops;
    }
    car.inGarage = false;
    car.pit = PitPhase::Leaving;
}

double RaceGenerator::Speed(const Car& car, double t) const {
    if (t < greenTime || car.pit == PitPhase::Stopped) {
        return 0.0;
    }
    double speed = car.sectorSpeed;
    if (car.pit == PitPhase::Entering || car.pit == PitPhase::Leaving) {
        return std::min(speed, kPitSpeed);
    }
    if (options.kind == Kind::Race && car.lap <= 0 && t - greenTime < kLaunchSeconds) {
        speed *= 0.35 + 0.65 * (t - greenTime) / kLaunchSeconds;
    }
    if (options.kind == Kind::Qualifying) {
        if (car.outLap) {
            speed /= kOutLapFactor;
        } else if (car.pit == PitPhase::Requested) {
            speed /= kInLapFactor;
        }
    }
    const double since = t - car.incidentStart;
    if (car.incident == Incident::Spin) {
        speed *= since < kSpinSeconds ? 0.1 : 0.55;
    } else if (car.incident == Incident::Excursion) {
        speed *= 0.65;
    }
    if (car.finished) {
        speed *= kCoolDownFactor;
    }
    return std::min(speed, car.speedCap);
}

double RaceGenerator::RacingLine(const Car& car) const {
    const double angle = kTwoPi * kLineWaves * car.lapDist / options.trackLength;
    return kLineAmplitude * Sine(angle + car.linePhase);
}

double RaceGenerator::RaceDistance(const Car& car) const {
    const double laps = static_cast<double>(car.lap) * options.trackLength;
    return car.finished ? laps : laps + car.lapDist;
}

bool RaceGenerator::Ahead(int first, int second) const {
    const Car& a = cars[static_cast<size_t>(first)];
    const Car& b = cars[static_cast<size_t>(second)];
    if (options.kind == Kind::Qualifying) {
        const double bestA = a.bestLap > 0.0 ? a.bestLap : kNever;
        const double bestB = b.bestLap > 0.0 ? b.bestLap : kNever;
        return bestA != bestB ? bestA < bestB : first < second;
    }
    const double distanceA = RaceDistance(a);
    const double distanceB = RaceDistance(b);
    if (distanceA != distanceB) {
        return distanceA > distanceB;
    }
    const double finishA = a.finished ? a.finishTime : kNever;
    const double finishB = b.finished ? b.finishTime : kNever;
    return finishA < finishB; // still level: the order stays (cars waiting at the same box)
}

// Stable, so two race cars level on distance keep the order they came in; an insertion
// sort, as the order is nearly right from the step before and nothing is allocated.
void RaceGenerator::Rank() {
    for (size_t i = 1; i < order.size(); ++i) {
        const int car = order[i];
        size_t j = i;
        for (; j > 0 && Ahead(car, order[j - 1]); --j) {
            order[j] = order[j - 1];
        }
        order[j] = car;
    }
}

void RaceGenerator::Publish() {
    Rank();
    scoring.mCurrentET = now;
    if (over) {
        scoring.mGamePhase = kPhaseOver;
    } else if (now < greenTime) {
        scoring.mGamePhase = kPhaseCountdown;
    } else {
        scoring.mGamePhase = kPhaseGreen;
    }
    if (greenTime > 0.0) {
        // One more red light every step of the countdown, then the green, then none.
        const int lit = static_cast<int>(now / (greenTime / (kRedLights + 1)));
        if (now < greenTime) {
            scoring.mStartLight = static_cast<uint8_t>(std::min(lit, kRedLights));
        } else {
            scoring.mStartLight =
                static_cast<uint8_t>(now < greenTime + kGreenLightSeconds ? kRedLights + 1 : 0);
        }
    }
    for (size_t place = 0; place < order.size(); ++place) {
        PublishCar(static_cast<int>(place));
    }
}

void RaceGenerator::PublishCar(int place) {
    const int index = order[static_cast<size_t>(place)];
    const Car& car = cars[static_cast<size_t>(index)];
    VehicleScoringInfoV01& v = vehicles[static_cast<size_t>(index)];
    const double length = options.trackLength;
    const bool race = options.kind == Kind::Race;

    v.mTotalLaps = static_cast<int16_t>(std::max(car.lap, 0));
    v.mSector = static_cast<int8_t>(car.sector == 0 ? 1 : car.sector == 1 ? 2 : 0);
    v.mFinishStatus = car.finished ? 1 : 0;
    v.mLapDist = car.lapDist;
    v.mBestSector1 = car.bestSector1;
    v.mBestSector2 = car.bestSector2;
    v.mBestLapTime = car.bestLap;
    v.mLastSector1 = car.lastSector1;
    v.mLastSector2 = car.lastSector2;
    v.mLastLapTime = car.lastLap;
    v.mCurSector1 = car.curSector1;
    v.mCurSector2 = car.curSector2;
    v.mBestLapSector1 = static_cast<float>(car.bestLapSector1);
    v.mBestLapSector2 = static_cast<float>(car.bestLapSector2);
    v.mNumPitstops = static_cast<int16_t>(car.pitStops);
    v.mPlace = static_cast<uint8_t>(place + 1);
    v.mQualification = race ? car.grid : place + 1;
    v.mLapStartET = car.lapStart;
    v.mTimeIntoLap = now - car.lapStart;
    const double estimate = car.referenceLap;
    v.mEstimatedLapTime = estimate;

    // Gaps: by best lap in qualifying; in a race, from the distance between the cars.
    // Returned by value: the record's packed doubles may not be bound to references.
    struct Gap {
        double seconds = 0.0;
        int32_t laps = 0;
    };
    auto gap = [&](int aheadPlace) {
        Gap result;
        if (place == 0) {
            return result;
        }
        const Car& ahead = cars[static_cast<size_t>(order[static_cast<size_t>(aheadPlace)])];
        if (!race) {
            if (ahead.bestLap > 0.0 && car.bestLap > 0.0) {
                result.seconds = car.bestLap - ahead.bestLap;
            }
            return result;
        }
        // Two finishers on the same lap are apart by their times at the line; a lapped
        // finisher may have crossed it before the car ahead did.
        if (ahead.finished && car.finished && ahead.lap == car.lap) {
            result.seconds = std::max(0.0, car.finishTime - ahead.finishTime);
            return result;
        }
        const double distance = std::max(0.0, RaceDistance(ahead) - RaceDistance(car));
        result.laps = static_cast<int32_t>(std::floor(distance / length));
        result.seconds = distance / length * estimate;
        return result;
    };
    const Gap next = gap(place - 1);
    const Gap leader = gap(0);
    v.mTimeBehindNext = next.seconds;
    v.mLapsBehindNext = next.laps;
    v.mTimeBehindLeader = leader.seconds;
    v.mLapsBehindLeader = leader.laps;

    const bool inPitLane = car.pit == PitPhase::Entering || car.pit == PitPhase::Stopped ||
                           car.pit == PitPhase::Leaving;
    v.mInPits = inPitLane;
    v.mInGarageStall = car.inGarage;
    switch (car.pit) {
    case PitPhase::None:
        v.mPitState = 0;
        break;
    case PitPhase::Requested:
        v.mPitState = 1;
        break;
    case PitPhase::Entering:
        v.mPitState = 2;
        break;
    case PitPhase::Stopped:
        v.mPitState = car.inGarage ? 0 : 3;
        break;
    case PitPhase::Leaving:
        v.mPitState = 4;
        break;
    }
    v.mIndividualPhase = scoring.mGamePhase;

    // Sideways position: the racing line, the pit lane, or out past the edge.
    const double speed = Speed(car, now);
    const double waves = kTwoPi * kLineWaves / length;
    double lateral = RacingLine(car);
    double drift = std::min(
        kMaxDriftSpeed, std::max(-kMaxDriftSpeed, kLineAmplitude * waves * speed *
                                                      Cosine(waves * car.lapDist + car.linePhase)));
    double forward = speed;
    if (inPitLane) {
        lateral = kPitLaneLateral;
        drift = 0.0;
    } else if (car.incident == Incident::Excursion) {
        const double progress = (now - car.incidentStart) / kExcursionSeconds;
        const double target = car.incidentSide * kExcursionReach;
        lateral += (target - lateral) * Sine(kPi * progress);
        drift = std::min(kMaxDriftSpeed,
                         std::max(-kMaxDriftSpeed, (target - lateral) * kPi / kExcursionSeconds *
                                                       Cosine(kPi * progress)));
    } else if (car.incident == Incident::Spin && now - car.incidentStart < kSpinSeconds) {
        // Sliding sideways: the sideways speed well above 8 m/s and the forward speed.
        const double progress = (now - car.incidentStart) / kSpinSeconds;
        drift = car.incidentSide * (17.0 - 5.0 * progress);
        forward = 2.0 + 3.0 * progress;
    }
    v.mPathLateral = lateral;
    v.mTrackEdge = lateral >= 0.0 ? kTrackEdge : -kTrackEdge;
    v.mLocalVel = {drift, 0.0, -forward};

    // A circle of the track's length; the car's left points to its centre.
    const double radius = length / kTwoPi;
    const double angle = kTwoPi * car.lapDist / length;
    const double c = Cosine(angle);
    const double s = Sine(angle);
    const TelemVect3 heading = {-s, 0.0, c};
    const TelemVect3 left = {-heading.z, 0.0, heading.x};
    v.mPos = {radius * c + lateral * left.x, 0.0, radius * s + lateral * left.z};
    v.mOri[0] = {left.x, 0.0, -heading.x};
    v.mOri[1] = {0.0, 1.0, 0.0};
    v.mOri[2] = {left.z, 0.0, -heading.z};
}
