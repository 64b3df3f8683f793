// One scoring update in steady state (every car's record built) for fields of 20, 60 and
// 104 cars, without widgets and with the sample layout's widgets fed by it: time per
// update and heap allocations per update. The goal is no allocation and no file read per
// update, and a cost that grows linearly with the cars.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "RaceGenerator.h"
#include "TempFolder.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetOvertake.h"
#include "widgets/standings/WidgetCompare3Driver.h"
#include "widgets/standings/WidgetCuttingLineGap.h"

namespace {

// Scoring records of a running race, copied out so the generator's cost stays outside.
struct RaceSnapshots {
    // count updates taken after warmUp updates of racing.
    explicit RaceSnapshots(int cars, int count = 64, int warmUp = 300) {
        RaceGenerator::Options options;
        options.cars = cars;
        options.raceLaps = 20;
        RaceGenerator race(options);
        for (int i = 0; i < warmUp; ++i) { // past the start: the field is running
            race.Advance(0.2);
        }
        for (int i = 0; i < count; ++i) {
            race.Advance(0.2);
            infos.push_back(race.Scoring());
            vehicles.emplace_back(race.Scoring().mVehicle,
                                  race.Scoring().mVehicle + race.Scoring().mNumVehicles);
        }
        for (int i = 0; i < count; ++i) {
            infos[i].mVehicle = vehicles[i].data();
        }
    }
    std::vector<ScoringInfoV01> infos;
    std::vector<std::vector<VehicleScoringInfoV01>> vehicles;
};

// The sample layout as <temp>/Orvane; the widgets are built by the load. False when
// they were not.
bool LoadSampleLayout(orvane::ExampleInternalsPlugin& plugin, const TempFolder& temp,
                      const std::string& hostFile) {
    std::error_code failure;
    std::filesystem::copy(std::filesystem::path(ORVANE_SAMPLES_DIR) / "Orvane", temp.File("Orvane"),
                          std::filesystem::copy_options::recursive, failure);
    EnvironmentInfoV01 environment = {};
    environment.mPath[0] = temp.Path().c_str();
    environment.mPath[1] = hostFile.c_str();
    plugin.SetEnvironment(environment);
    // The load opens the console link; its ranking broadcast is not what is measured.
    plugin.rankingSendPeriod = 1e9f;
    return !failure && plugin.WidgetsExist() && plugin.widgetCompare3Driver->common.available;
}

void ScoringUpdate(benchmark::State& state) {
    const RaceSnapshots race(static_cast<int>(state.range(0)));
    const bool withWidgets = state.range(1) != 0;
    auto plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    TempFolder temp;
    const std::string hostFile = temp.File("CustomPluginVariables.JSON");
    if (withWidgets && !LoadSampleLayout(*plugin, temp, hostFile)) {
        state.SkipWithError("the sample layout's widgets were not built");
        return;
    }
    plugin->StartSession();
    for (const ScoringInfoV01& info : race.infos) { // builds every record
        plugin->UpdateScoring(info);
    }

    std::size_t next = 0;
    const uint64_t allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        plugin->pluginClock += 0.2;
        plugin->UpdateScoring(race.infos[next]);
        next = (next + 1) % race.infos.size();
    }
    const double allocations = static_cast<double>(bench::Allocations() - allocationsBefore);
    state.counters["allocations/update"] =
        benchmark::Counter(allocations / static_cast<double>(state.iterations()));
    state.counters["cars"] = static_cast<double>(state.range(0));
    state.counters["widgets"] = withWidgets ? 1.0 : 0.0;
    if (allocations > 0) {
        state.SkipWithError("a steady-state scoring update allocated");
    }
}

BENCHMARK(ScoringUpdate)->ArgsProduct({{20, 60, 104}, {0, 1}});

// The same with the widgets built and the CuttingLineGap board open: every crossing runs
// the lap hook (a board at every lap, the category walk when a category is selected).
void ScoringUpdateWithBoard(benchmark::State& state) {
    // Two minutes of racing, so every car crosses the line in the loop.
    const RaceSnapshots race(static_cast<int>(state.range(0)), 600);
    TempFolder temp;
    // A console host that never resolves: no datagram goes out, as in the benchmark above.
    temp.Write("Orvane/Orvane.ini", "[UI]\nini=ui.ini\n[RemoteConsole]\nAddress=console.invalid\n");
    temp.Write("Orvane/ui.ini", "[UI Widgets]\nCuttingLineGap.ini=cut.ini\n");
    temp.Write("Orvane/cut.ini", "[CuttingLineGap]\navailable=1\n"
                                 "display.every.completed.laps=1\n"
                                 "maximum.second.without.cut.before.hiding.widget=100000\n");
    const std::string hostFile = temp.File("CustomPluginVariables.JSON");
    EnvironmentInfoV01 environment = {};
    environment.mPath[0] = temp.Path().c_str();
    environment.mPath[1] = hostFile.c_str();
    auto plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    plugin->SetEnvironment(environment);
    plugin->StartSession();
    if (!plugin->WidgetsExist() || !plugin->widgetCuttingLineGap->common.available ||
        plugin->consoleAddressValid) {
        state.SkipWithError("the board was not built, or the console link was");
        return;
    }
    orvane::WidgetCuttingLineGap& board = *plugin->widgetCuttingLineGap;
    board.Initialize(ScreenInfoV01{}, plugin->resources);
    plugin->activeCategoryIndex = static_cast<int32_t>(state.range(1));
    for (const ScoringInfoV01& info : race.infos) {
        plugin->UpdateScoring(info);
    }
    board.boardActive = true;
    board.cutPlace = 1;
    board.lastCrossingTime = -1.0;

    std::size_t next = 0;
    const uint64_t allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        plugin->pluginClock += 0.2;
        plugin->UpdateScoring(race.infos[next]);
        next = (next + 1) % race.infos.size();
    }
    const double allocations = static_cast<double>(bench::Allocations() - allocationsBefore);
    state.counters["allocations/update"] =
        benchmark::Counter(allocations / static_cast<double>(state.iterations()));
    state.counters["cars"] = static_cast<double>(state.range(0));
    if (allocations > 0) {
        state.SkipWithError("a steady-state scoring update allocated");
    } else if (state.iterations() >= static_cast<benchmark::IterationCount>(race.infos.size()) &&
               board.lastCrossingTime < 0.0) {
        // A whole pass over the two minutes brings every car over the line.
        state.SkipWithError("no car crossed the line: the lap hook did not run");
    }
}

BENCHMARK(ScoringUpdateWithBoard)->Args({20, 0})->Args({104, 0})->Args({104, 1});

// The sample layout's widgets, the overtake banner configured, and a field whose cars
// swap places in pairs at every update: a burst of overtakes each update, queued until
// the queue is full and dropped after that, while the banner on screen runs its course.
void ScoringUpdateWithOvertakes(benchmark::State& state) {
    const RaceSnapshots race(static_cast<int>(state.range(0)), 1);
    // The same moment with the cars at places 2k - 1 and 2k swapped.
    std::vector<VehicleScoringInfoV01> swapped = race.vehicles[0];
    const int32_t cars = race.infos[0].mNumVehicles;
    for (VehicleScoringInfoV01& vehicle : swapped) {
        const int32_t place = vehicle.mPlace;
        if (place % 2 == 1 && place < cars) {
            vehicle.mPlace = static_cast<uint8_t>(place + 1);
        } else if (place % 2 == 0 && place > 0) {
            vehicle.mPlace = static_cast<uint8_t>(place - 1);
        }
    }
    ScoringInfoV01 updates[2] = {race.infos[0], race.infos[0]};
    updates[1].mVehicle = swapped.data();

    auto plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    TempFolder temp;
    const std::string hostFile = temp.File("CustomPluginVariables.JSON");
    if (!LoadSampleLayout(*plugin, temp, hostFile) || !plugin->widgetOvertake->common.available) {
        state.SkipWithError("the sample layout's overtake banner was not built");
        return;
    }
    plugin->StartSession();
    orvane::WidgetOvertake& banner = *plugin->widgetOvertake;
    banner.Initialize(ScreenInfoV01{}, plugin->resources);
    // Past the layout's inhibition, with every record built.
    plugin->pluginClock = banner.inhibitionDuration + 1.0;
    for (int i = 0; i < 4; ++i) {
        plugin->UpdateScoring(updates[i % 2]);
    }

    std::size_t next = 0;
    std::size_t mostQueued = 0;
    const uint64_t allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        plugin->pluginClock += 0.2;
        plugin->UpdateScoring(updates[next]);
        next = 1 - next;
        mostQueued = banner.QueueCount() > mostQueued ? banner.QueueCount() : mostQueued;
    }
    const double allocations = static_cast<double>(bench::Allocations() - allocationsBefore);
    state.counters["allocations/update"] =
        benchmark::Counter(allocations / static_cast<double>(state.iterations()));
    state.counters["cars"] = static_cast<double>(state.range(0));
    state.counters["overtakes/update"] = static_cast<double>(cars / 2);
    if (allocations > 0) {
        state.SkipWithError("a scoring update with overtakes allocated");
    } else if (mostQueued != banner.MaxQueued()) {
        state.SkipWithError("the overtakes did not fill the banner's queue");
    }
}

BENCHMARK(ScoringUpdateWithOvertakes)->Arg(20)->Arg(104);

} // namespace
