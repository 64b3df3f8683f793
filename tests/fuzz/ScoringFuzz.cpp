// Fuzz target: every input is a few of the host's scoring updates, taken byte for byte as
// its records, fed to a plugin loaded with the sample layout whose widgets are configured,
// with a frame after each update. The plugin is loaded once (a load takes far longer than
// the updates); each input begins a session of its own. An input, all of it little-endian and
// unpadded:
//
//   1 byte         updates, 1 to 8 (the byte modulo 8, plus 1)
//   per update:
//     1 byte       flags: kStartSession before the update, kEndSession after it,
//                  kRasterize its frame, kOwnCount the count as the record's own bytes
//                  give it (then cars of earlier updates, or zeroed ones, make up the
//                  rest of the host's array), kNoResults no results stream
//     1 byte       cars n whose records follow; without kOwnCount also mNumVehicles
//     ScoringInfoV01 as it lies in memory (its pointers are replaced)
//     n x VehicleScoringInfoV01
//
// An input that ends early is read as zero bytes to the end of that update, which is the
// last. Texts are as the bytes leave them, terminated or not, doubles any bit pattern;
// only the bool fields are made 0 or 1 from their byte's low bit, as the host's compiler
// writes them (any other byte is no bool a C++ program can hold).
//
// ORVANE_FUZZ_WRITE_SEEDS=<folder> writes seeds made from a generated race into the
// folder and ends (the corpus in tests/fuzz/corpus/scoring was started so).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSeeds.h"
#include "FuzzWorld.h"
#include "RaceGenerator.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kStartSession = 1;
constexpr uint8_t kEndSession = 2;
constexpr uint8_t kRasterize = 4;
constexpr uint8_t kOwnCount = 8;
constexpr uint8_t kNoResults = 16;
constexpr std::size_t kMaxUpdates = 8;
// The most the plugin reads of the host's array, whatever the count says.
constexpr std::size_t kArraySize = 255;
constexpr int kWidth = 480;
constexpr int kHeight = 270;

struct ScoringWorld : FuzzWorld {
    std::unique_ptr<orvane::ExampleInternalsPlugin> plugin;
    std::array<VehicleScoringInfoV01, kArraySize> vehicles = {};
    char results[1] = {};
};

ScoringWorld* world = nullptr;

// Reads the input front to back; past its end every byte is zero.
class Reader {
public:
    Reader(const uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool AtEnd() const { return offset >= size; }
    uint8_t Byte() {
        uint8_t value = 0;
        Fill(&value, 1);
        return value;
    }
    void Fill(void* out, std::size_t count) {
        std::memset(out, 0, count);
        const std::size_t available = offset < size ? size - offset : 0;
        const std::size_t taken = count < available ? count : available;
        if (taken > 0) {
            std::memcpy(out, data + offset, taken);
        }
        offset += count;
    }

private:
    const uint8_t* data;
    std::size_t size;
    std::size_t offset = 0;
};

// A bool field filled from raw bytes, made a value a bool can have.
void MakeBool(bool& field) {
    uint8_t byte;
    std::memcpy(&byte, &field, 1);
    field = (byte & 1) != 0;
}

template <typename T> void Append(Bytes& out, const T& value) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// One update of a seed: the generator's record after `seconds`, with its cars changed by
// `edit` (index, record).
template <typename Edit>
void AppendUpdate(Bytes& out, RaceGenerator& race, double seconds, uint8_t flags, Edit edit) {
    race.Advance(seconds);
    ScoringInfoV01 info = race.Scoring();
    const int cars = info.mNumVehicles;
    out.push_back(flags);
    out.push_back(static_cast<uint8_t>(cars));
    info.mVehicle = nullptr;
    info.mResultsStream = nullptr;
    Append(out, info);
    for (int i = 0; i < cars; ++i) {
        VehicleScoringInfoV01 vehicle = race.Scoring().mVehicle[i];
        edit(i, vehicle);
        Append(out, vehicle);
    }
}

// Where the count of the update appended next to `out` lies: after its flags and cars bytes.
std::size_t CountOffset(const Bytes& out) {
    return out.size() + 2 + offsetof(ScoringInfoV01, mNumVehicles);
}

void WriteSeeds(const std::string& folder) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    auto keep = [](int, VehicleScoringInfoV01&) {};
    SeedFiles seeds;

    {
        // A plain race: updates across two laps, the last frame drawn.
        RaceGenerator::Options options;
        options.cars = 4;
        options.trackLength = 1500.0;
        RaceGenerator race(options);
        Bytes bytes{3};
        AppendUpdate(bytes, race, 0.2, 0, keep);
        AppendUpdate(bytes, race, 45.0, 0, keep);
        AppendUpdate(bytes, race, 45.0, kRasterize, keep);
        AppendUpdate(bytes, race, 45.0, 0, keep);
        seeds.emplace_back("race", bytes);
    }
    {
        // Values no host should send: NaN, infinities, huge and negative times, texts
        // filled to their last byte, places 0 and 255.
        RaceGenerator::Options options;
        options.cars = 3;
        RaceGenerator race(options);
        Bytes bytes{1};
        AppendUpdate(bytes, race, 30.0, kRasterize, [&](int i, VehicleScoringInfoV01& v) {
            std::memset(v.mDriverName, 'D' + i, sizeof v.mDriverName);
            std::memset(v.mVehicleClass, 'C', sizeof v.mVehicleClass);
            std::memset(v.mPitGroup, 'T', sizeof v.mPitGroup);
            v.mBestLapTime = i == 0 ? kNaN : (i == 1 ? kInf : 1e308);
            v.mLastLapTime = -kInf;
            v.mCurSector1 = kNaN;
            v.mTimeBehindNext = kNaN;
            v.mLapDist = -1e300;
            v.mLocalVel.x = kInf;
            v.mPathLateral = kNaN;
            v.mPlace = i == 0 ? 0 : 255;
            v.mTotalLaps = i == 2 ? -32768 : 32767;
            v.mNumPitstops = 32767;
        });
        seeds.emplace_back("hostile-values", bytes);
    }
    {
        // Slot ids repeated within an update and moved between drivers from one update
        // to the next, with a session restart and end between.
        RaceGenerator::Options options;
        options.cars = 4;
        RaceGenerator race(options);
        Bytes bytes{4};
        AppendUpdate(bytes, race, 10.0, 0, [](int, VehicleScoringInfoV01& v) { v.mID = 7; });
        AppendUpdate(bytes, race, 30.0, kEndSession,
                     [](int i, VehicleScoringInfoV01& v) { v.mID = 3 - i; });
        AppendUpdate(bytes, race, 30.0, kStartSession | kRasterize,
                     [](int i, VehicleScoringInfoV01& v) { v.mID = i % 2; });
        AppendUpdate(bytes, race, 30.0, kNoResults, keep);
        seeds.emplace_back("slot-ids", bytes);
    }
    {
        // Counts: more cars claimed than sent, a negative count, none at all.
        RaceGenerator::Options options;
        options.cars = 2;
        RaceGenerator race(options);
        Bytes bytes{2};
        AppendUpdate(bytes, race, 5.0, 0, keep);
        const std::size_t hugeAt = CountOffset(bytes);
        AppendUpdate(bytes, race, 5.0, kOwnCount | kRasterize, keep);
        const int32_t huge = 100000;
        std::memcpy(&bytes[hugeAt], &huge, sizeof huge);
        const std::size_t negativeAt = CountOffset(bytes);
        AppendUpdate(bytes, race, 5.0, kOwnCount, keep);
        const int32_t negative = -5;
        std::memcpy(&bytes[negativeAt], &negative, sizeof negative);
        seeds.emplace_back("counts", bytes);
    }

    WriteSeedFiles(folder, seeds);
}

void BuildWorld() {
    world = new ScoringWorld;
    world->Open(kWidth, kHeight);
    // The ranking goes out at every update.
    world->CopySampleLayout("send.ranking.every.ms=0\n");

    auto& plugin = world->plugin;
    plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    plugin->SetEnvironment(world->folder.Environment());
    plugin->InitScreen(world->screen);
    plugin->StartSession();
    world->Frame(*plugin, false); // configures the widgets
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsWhenAsked(WriteSeeds);
    BuildWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Reader input(data, size);
    auto& plugin = world->plugin;
    plugin->StartSession();

    auto& vehicles = world->vehicles;
    vehicles = {};
    const std::size_t updates = 1 + input.Byte() % kMaxUpdates;
    for (std::size_t update = 0; update < updates && !input.AtEnd(); ++update) {
        const uint8_t flags = input.Byte();
        const uint8_t cars = input.Byte();
        ScoringInfoV01 info;
        input.Fill(&info, sizeof info);
        MakeBool(info.mInRealtime);
        MakeBool(info.mIsPasswordProtected);
        for (std::size_t i = 0; i < cars; ++i) {
            VehicleScoringInfoV01& vehicle = vehicles[i];
            input.Fill(&vehicle, sizeof vehicle);
            MakeBool(vehicle.mIsPlayer);
            MakeBool(vehicle.mInPits);
            MakeBool(vehicle.mUnderYellow);
            MakeBool(vehicle.mInGarageStall);
        }
        info.mVehicle = vehicles.data();
        info.mResultsStream = (flags & kNoResults) != 0 ? nullptr : world->results;
        if ((flags & kOwnCount) == 0) {
            info.mNumVehicles = cars;
        }

        if ((flags & kStartSession) != 0) {
            plugin->StartSession();
        }
        plugin->UpdateScoring(info);
        world->Frame(*plugin, (flags & kRasterize) != 0);
        if ((flags & kEndSession) != 0) {
            plugin->EndSession();
            world->Frame(*plugin, false);
        }
    }
    return 0;
}
