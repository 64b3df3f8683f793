// The scoring update of the plugin as a user runs it (bench/ConfiguredPlugin.h: the sample
// layout, every widget configured, the console link open on loopback) for fields of 1 to
// 255 cars in steady state (every car's record built), against a baseline measured in the
// same run: a plain copy of the host's vehicle records, timed beside each update in the
// same loop. The goal is no allocation and no file read per update, and a cost within a
// few copies of the records.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConfiguredPlugin.h"
#include "RaceSnapshots.h"
#include "SteadyCosts.h"
#include "PluginFolder.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetOvertake.h"
#include "widgets/standings/WidgetCuttingLineGap.h"

namespace {

using bench::RaceSnapshots;

// 25 s of racing: the loop goes back to the first only once every 125 updates.
constexpr int kSnapshots = 125;
// A hair over the host's period, so that rounding never moves the console's ranking (once
// a second of the plugin's clock) from the fifth update to the sixth.
constexpr double kClockStep = RaceSnapshots::kScoringPeriod + 1e-9;
// The console's datagrams arrive from the plugin's sender within this.
constexpr int kDatagramWaitMilliseconds = 2000;

// What a steady-state loop of updates cost beyond time: allocations, file calls and
// ranking bursts, as counters; a skip when anything but time was spent.
class SteadyState {
public:
    explicit SteadyState(const orvane::ExampleInternalsPlugin& plugin)
        : plugin(plugin), lastRankingSend(plugin.lastRankingSend),
          costs("update", "a steady-state scoring update") {}

    // After each update: counts the ranking burst it sent, if it did.
    void Updated() {
        countsBursts = true;
        if (plugin.lastRankingSend != lastRankingSend) {
            lastRankingSend = plugin.lastRankingSend;
            ++bursts;
        }
    }

    // Sets the counters; false (the benchmark skipped with the reason) when an update
    // allocated or touched a file.
    bool Report(benchmark::State& state, int cars) {
        const bool clean = costs.Report(state);
        if (countsBursts) {
            state.counters["ranking bursts/update"] =
                static_cast<double>(bursts) / static_cast<double>(state.iterations());
        }
        state.counters["cars"] = cars;
        return clean;
    }

    long long Bursts() const { return bursts; }

private:
    const orvane::ExampleInternalsPlugin& plugin;
    double lastRankingSend;
    long long bursts = 0;
    bool countsBursts = false;
    // Last, so that it starts counting once the rest is made.
    bench::SteadyCosts costs;
};

// The baseline: the host's vehicle records of one moment of the race copied into another
// array. The records are those the updates read, in the same turn: the host hands a new
// array at every update, so copying one array again and again from the cache would be no
// measure of the work of reading them.
class VehicleRecordCopy {
public:
    explicit VehicleRecordCopy(const RaceSnapshots& race)
        : race(race), to(static_cast<std::size_t>(race.infos[0].mNumVehicles)) {}

    void Copy(std::size_t snapshot) {
        std::memcpy(to.data(), race.infos[snapshot].mVehicle,
                    to.size() * sizeof(VehicleScoringInfoV01));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }

private:
    const RaceSnapshots& race;
    std::vector<VehicleScoringInfoV01> to;
};

void VehicleCopy(benchmark::State& state) {
    const std::size_t cars = static_cast<std::size_t>(state.range(0));
    const RaceSnapshots race(static_cast<int>(cars), kSnapshots);
    VehicleRecordCopy copy(race);
    std::size_t next = 0;
    for (auto _ : state) {
        copy.Copy(next);
        next = (next + 1) % race.infos.size();
    }
    state.counters["cars"] = static_cast<double>(cars);
    state.counters["bytes"] = static_cast<double>(cars * sizeof(VehicleScoringInfoV01));
}

// Times each update and, right after it, the baseline's copy of the records of the moment
// half the loop away (read as long before as the update's own), so that the two see the
// same load of a shared machine: the update's time is the benchmark's (manual time), the
// copy's the counter "copy ns".
class TimedBesideCopy {
public:
    using Clock = std::chrono::steady_clock;

    explicit TimedBesideCopy(const RaceSnapshots& race) : race(race), copy(race) {}

    template <typename Update>
    void Time(benchmark::State& state, std::size_t snapshot, Update&& update) {
        const Clock::time_point start = Clock::now();
        update();
        const Clock::time_point updated = Clock::now();
        copy.Copy((snapshot + race.infos.size() / 2) % race.infos.size());
        const Clock::time_point copied = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(updated - start).count());
        copyTime += copied - updated;
    }

    void Report(benchmark::State& state) const {
        if (state.iterations() > 0) {
            state.counters["copy ns"] =
                std::chrono::duration<double, std::nano>(copyTime).count() /
                static_cast<double>(state.iterations());
        }
    }

private:
    const RaceSnapshots& race;
    VehicleRecordCopy copy;
    Clock::duration copyTime{};
};

BENCHMARK(VehicleCopy)->Arg(1)->Arg(20)->Arg(60)->Arg(104)->Arg(255);

// Loads the configured plugin and runs it through every snapshot once (every record
// built); false, with the benchmark skipped, when it could not be set up.
bool SetUp(benchmark::State& state, bench::ConfiguredPlugin& configured,
           const RaceSnapshots& race) {
    std::string error;
    if (!configured.Load(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    orvane::ExampleInternalsPlugin& plugin = configured.Plugin();
    const uint64_t before = configured.Received();
    for (const ScoringInfoV01& info : race.infos) {
        plugin.pluginClock += kClockStep;
        plugin.UpdateScoring(info);
    }
    if (!configured.WaitForDatagram(before, kDatagramWaitMilliseconds)) {
        state.SkipWithError("the console received no ranking from the plugin");
        return false;
    }
    return true;
}

// The plugin through the snapshots in turn, the clock moving by step at each update, each
// update timed beside the copy. bursts, when given, counts the ranking bursts sent while
// timed. False when an update allocated or touched a file.
bool TimedUpdates(benchmark::State& state, orvane::ExampleInternalsPlugin& plugin,
                  const RaceSnapshots& race, double step, long long* bursts) {
    std::size_t next = 0;
    TimedBesideCopy timed(race);
    SteadyState steady(plugin);
    for (auto _ : state) {
        timed.Time(state, next, [&] {
            plugin.pluginClock += step;
            plugin.UpdateScoring(race.infos[next]);
        });
        if (bursts != nullptr) {
            steady.Updated();
        }
        next = (next + 1) % race.infos.size();
    }
    if (bursts != nullptr) {
        *bursts = steady.Bursts();
    }
    const bool steadyState = steady.Report(state, race.infos[0].mNumVehicles);
    timed.Report(state); // after the allocations are counted: a counter allocates
    return steadyState;
}

// The configured plugin through the snapshots; bursts: the ranking bursts sent while
// timed. False when it could not be set up or an update cost more than time.
bool ConfiguredUpdates(benchmark::State& state, bool rankingEveryUpdate, long long& bursts) {
    const RaceSnapshots race(static_cast<int>(state.range(0)), kSnapshots);
    bench::ConfiguredPlugin configured;
    if (!SetUp(state, configured, race)) {
        return false;
    }
    orvane::ExampleInternalsPlugin& plugin = configured.Plugin();
    const double step = rankingEveryUpdate ? plugin.rankingSendPeriod + kClockStep : kClockStep;
    return TimedUpdates(state, plugin, race, step, &bursts);
}

// Updates at the host's rate, so the loop averages the updates of a race second: one
// ranking burst to the console in every five.
void ScoringUpdate(benchmark::State& state) {
    long long bursts = 0;
    if (ConfiguredUpdates(state, false, bursts)) {
        const long long expected = state.iterations() / 5;
        if (bursts < expected - 1 || bursts > expected + 1) {
            state.SkipWithError("the ranking did not go out once in five updates");
        }
    }
}

BENCHMARK(ScoringUpdate)->Arg(1)->Arg(20)->Arg(60)->Arg(104)->Arg(255)->UseManualTime();

// The worst update: every one sends the ranking burst.
void ScoringUpdateWithRanking(benchmark::State& state) {
    long long bursts = 0;
    if (ConfiguredUpdates(state, true, bursts) && bursts != state.iterations()) {
        state.SkipWithError("an update sent no ranking");
    }
}

BENCHMARK(ScoringUpdateWithRanking)
    ->Arg(1)
    ->Arg(20)
    ->Arg(60)
    ->Arg(104)
    ->Arg(255)
    ->UseManualTime();

// The bare update, for comparison: no layout, no widgets, no console link.
void ScoringUpdateBare(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    const RaceSnapshots race(cars, kSnapshots);
    auto plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    plugin->StartSession();
    for (const ScoringInfoV01& info : race.infos) { // builds every record
        plugin->UpdateScoring(info);
    }
    TimedUpdates(state, *plugin, race, kClockStep, nullptr);
}

BENCHMARK(ScoringUpdateBare)->Arg(104)->UseManualTime();

// The CuttingLineGap board open with only it built: every crossing runs the lap hook (a
// board at every lap, the category walk when a category is selected).
void ScoringUpdateWithBoard(benchmark::State& state) {
    // Two minutes of racing, so every car crosses the line in the loop.
    const RaceSnapshots race(static_cast<int>(state.range(0)), 600);
    PluginFolder folder;
    // A console host that never resolves: no datagram goes out.
    folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n[RemoteConsole]\nAddress=console.invalid\n");
    folder.WriteFile("ui.ini", "[UI Widgets]\nCuttingLineGap.ini=cut.ini\n");
    folder.WriteFile("cut.ini", "[CuttingLineGap]\navailable=1\n"
                                "display.every.completed.laps=1\n"
                                "maximum.second.without.cut.before.hiding.widget=100000\n");
    auto plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    plugin->SetEnvironment(folder.Environment());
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
    SteadyState steady(*plugin);
    for (auto _ : state) {
        plugin->pluginClock += kClockStep;
        plugin->UpdateScoring(race.infos[next]);
        next = (next + 1) % race.infos.size();
    }
    if (steady.Report(state, static_cast<int>(state.range(0))) &&
        state.iterations() >= static_cast<benchmark::IterationCount>(race.infos.size()) &&
        board.lastCrossingTime < 0.0) {
        // A whole pass over the two minutes brings every car over the line.
        state.SkipWithError("no car crossed the line: the lap hook did not run");
    }
}

BENCHMARK(ScoringUpdateWithBoard)->Args({20, 0})->Args({104, 0})->Args({104, 1});

// The configured plugin and a field whose cars swap places in pairs at every update: a
// burst of overtakes each update (each an event to the console), queued until the
// banner's queue is full and dropped after that, while the banner on screen runs its
// course.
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

    bench::ConfiguredPlugin configured;
    std::string error;
    if (!configured.Load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    orvane::ExampleInternalsPlugin& plugin = configured.Plugin();
    orvane::WidgetOvertake& banner = *plugin.widgetOvertake;
    if (!banner.common.available) {
        state.SkipWithError("the sample layout's overtake banner was not built");
        return;
    }
    // Past the layout's inhibition, with every record built.
    plugin.pluginClock = banner.inhibitionDuration + 1.0;
    for (int i = 0; i < 4; ++i) {
        plugin.UpdateScoring(updates[i % 2]);
    }

    std::size_t next = 0;
    std::size_t mostQueued = 0;
    SteadyState steady(plugin);
    for (auto _ : state) {
        plugin.pluginClock += kClockStep;
        plugin.UpdateScoring(updates[next]);
        steady.Updated();
        next = 1 - next;
        mostQueued = banner.QueueCount() > mostQueued ? banner.QueueCount() : mostQueued;
    }
    if (steady.Report(state, cars) && mostQueued != banner.MaxQueued()) {
        state.SkipWithError("the overtakes did not fill the banner's queue");
    }
    state.counters["overtakes/update"] = static_cast<double>(cars / 2);
}

BENCHMARK(ScoringUpdateWithOvertakes)->Arg(20)->Arg(104);

} // namespace
