// One scoring update in steady state (every car's record built) for fields of 20, 60 and
// 104 cars: time per update and heap allocations per update. The goal is no allocation
// and no file read per update, and a cost that grows linearly with the cars.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "RaceGenerator.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace {

// Scoring records of a running race, copied out so the generator's cost stays outside.
struct RaceSnapshots {
    explicit RaceSnapshots(int cars) {
        RaceGenerator::Options options;
        options.cars = cars;
        options.raceLaps = 20;
        RaceGenerator race(options);
        for (int i = 0; i < 300; ++i) { // past the start: the field is running
            race.Advance(0.2);
        }
        for (int i = 0; i < kCount; ++i) {
            race.Advance(0.2);
            infos.push_back(race.Scoring());
            vehicles.emplace_back(race.Scoring().mVehicle,
                                  race.Scoring().mVehicle + race.Scoring().mNumVehicles);
        }
        for (int i = 0; i < kCount; ++i) {
            infos[i].mVehicle = vehicles[i].data();
        }
    }
    static constexpr int kCount = 64;
    std::vector<ScoringInfoV01> infos;
    std::vector<std::vector<VehicleScoringInfoV01>> vehicles;
};

void ScoringUpdate(benchmark::State& state) {
    const RaceSnapshots race(static_cast<int>(state.range(0)));
    auto plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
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
    if (allocations > 0) {
        state.SkipWithError("a steady-state scoring update allocated");
    }
}

BENCHMARK(ScoringUpdate)->Arg(20)->Arg(60)->Arg(104);

} // namespace
