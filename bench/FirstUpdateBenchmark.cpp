// The first scoring update of a session, when every driver is new and each one's identity
// is read from the mapping files: the sample layout loaded, its mapping files extended
// with a section for every car of the field (driver and vehicle), so that every lookup
// finds its section. Reported: time per first update, the profile reads it asks of the
// system (each a file opened and parsed), per update and per new driver.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "RaceGenerator.h"
#include "RaceSnapshots.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverIdentity.h"
#include "core/model/ProfileFile.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr uint8_t kOnTrack = 3;

// The field of the race generator (104 cars at most), repeated with other drivers and
// slot ids up to the number of cars asked for.
std::vector<VehicleScoringInfoV01> Field(const ScoringInfoV01& race, int cars) {
    std::vector<VehicleScoringInfoV01> field(static_cast<std::size_t>(cars));
    for (int i = 0; i < cars; ++i) {
        VehicleScoringInfoV01& vehicle = field[static_cast<std::size_t>(i)];
        vehicle = race.mVehicle[i % race.mNumVehicles];
        vehicle.mID = 10 + i;
        vehicle.mPlace = static_cast<uint8_t>(i + 1);
        if (i >= race.mNumVehicles) {
            const std::string name =
                std::string(RaceGenerator::RosterDriver(i % race.mNumVehicles)) + " " +
                std::to_string(i / race.mNumVehicles + 1);
            orvane::CopyText(vehicle.mDriverName, sizeof vehicle.mDriverName, name.c_str());
        }
    }
    return field;
}

// The sample layout in the folder, a driver section for every car and a vehicle section
// for every vehicle name appended to its mapping files (the sample's own come first and
// win where they name the same section).
bool CopyLayout(const PluginFolder& folder, const std::vector<VehicleScoringInfoV01>& field) {
    if (!folder.CopyLayout(ORVANE_SAMPLES_DIR "/Orvane")) {
        return false;
    }
    std::string drivers = folder.ReadFile("map_driver.ini") + "\n";
    std::string vehicles = folder.ReadFile("map_vehicle_name.ini") + "\n";
    for (std::size_t i = 0; i < field.size(); ++i) {
        const VehicleScoringInfoV01& vehicle = field[i];
        char section[sizeof vehicle.mDriverName + 1];
        char driverName[sizeof vehicle.mDriverName + 1];
        orvane::CopyHostText(driverName, vehicle.mDriverName);
        orvane::DriverSection(driverName, section, sizeof section);
        char vehicleName[sizeof vehicle.mVehicleName + 1];
        orvane::CopyHostText(vehicleName, vehicle.mVehicleName);
        char vehicleClass[sizeof vehicle.mVehicleClass + 1];
        orvane::CopyHostText(vehicleClass, vehicle.mVehicleClass);
        drivers += "[" + std::string(section) + "]\nname=" + driverName + "\nteam=Entry " +
                   std::to_string(i) + "\navatar.id=" + std::to_string(i % 4 + 1) + "\n\n";
        vehicles +=
            "[" + std::string(vehicleName) + "]\nvehicleClass.section=" + vehicleClass + "\n\n";
    }
    folder.WriteFile("map_driver.ini", drivers);
    folder.WriteFile("map_vehicle_name.ini", vehicles);
    return true;
}

void FirstUpdate(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    RaceGenerator::Options options;
    options.cars = RaceGenerator::kMaxCars;
    RaceGenerator race(options);
    race.Advance(bench::RaceSnapshots::kScoringPeriod);
    std::vector<VehicleScoringInfoV01> field = Field(race.Scoring(), cars);
    ScoringInfoV01 scoring = race.Scoring();
    scoring.mNumVehicles = cars;
    scoring.mVehicle = field.data();

    PluginFolder folder;
    if (!CopyLayout(folder, field)) {
        state.SkipWithError("the sample layout could not be copied");
        return;
    }
    IDirect3DDevice9* device = standin::CreateDevice(kScreenWidth, kScreenHeight);
    standin::SetRasterizing(device, false);
    ScreenInfoV01 screen = {};
    screen.mDevice = device;
    screen.mWidth = kScreenWidth;
    screen.mHeight = kScreenHeight;
    screen.mWindowed = 1;
    screen.mOptionsLocation = kOnTrack;

    auto plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    plugin->SetEnvironment(folder.Environment());
    plugin->InitScreen(screen);
    plugin->RenderScreenBeforeOverlays(screen);

    std::size_t reads = 0;
    bool allNew = true;
    for (auto _ : state) {
        state.PauseTiming();
        plugin->StartSession();
        const std::size_t readsBefore = orvane::ProfileReadCount();
        state.ResumeTiming();
        plugin->UpdateScoring(scoring);
        state.PauseTiming();
        reads += orvane::ProfileReadCount() - readsBefore;
        allNew = allNew && plugin->driverInfoTable.size() == static_cast<std::size_t>(cars);
        state.ResumeTiming();
    }
    const double updates = static_cast<double>(state.iterations());
    state.counters["cars"] = cars;
    state.counters["profile reads/update"] = static_cast<double>(reads) / updates;
    state.counters["profile reads/driver"] = static_cast<double>(reads) / updates / cars;
    if (!plugin->WidgetsExist() || !allNew) {
        state.SkipWithError("the widgets were not up, or not every driver was new");
    }
    plugin->UninitScreen(screen);
    plugin.reset();
    device->Release();
}

BENCHMARK(FirstUpdate)->Arg(104)->Arg(255)->Unit(benchmark::kMicrosecond);

} // namespace
