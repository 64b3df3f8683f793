// One frame of the sample layout's widgets, each up as a broadcast shows it at its
// busiest (a Tower of 25 rows, the Scrolling Banner over every car, Driver Timing pinned,
// the CuttingLineGap board open with every car crossed behind the leader, the event
// banners and readings showing), with 104 cars in the session, drawn into the stand-in's
// draw log with its rasterising off, so what is measured is the plugin's own work: time
// per frame, heap allocations and file reads and writes per frame. The goal is none of
// either.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CommandDatagram.h"
#include "ConfiguredPlugin.h"
#include "PluginFolder.h"
#include "RaceGenerator.h"
#include "RaceSnapshots.h"
#include "SteadyCosts.h"
#include "core/model/DriverInfo.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetBackground.h"
#include "widgets/events/WidgetFastestLap.h"
#include "widgets/events/WidgetOvertake.h"
#include "widgets/events/WidgetReplay.h"
#include "widgets/events/WidgetSessionStatus.h"
#include "widgets/events/WidgetSpeedTrap.h"
#include "widgets/events/WidgetUIInfo.h"
#include "widgets/events/WidgetWeatherFull.h"
#include "widgets/events/WidgetWeatherInfo.h"
#include "widgets/events/WidgetWinner.h"
#include "widgets/standings/DriverTiming.h"
#include "widgets/standings/WidgetCompare3Driver.h"
#include "widgets/standings/WidgetCuttingLineGap.h"
#include "widgets/standings/WidgetScrollingBanner.h"
#include "widgets/standings/WidgetTower.h"

namespace {

constexpr int kCars = 104;
constexpr int kTowerRows = 25;
constexpr double kScoringPeriod = bench::RaceSnapshots::kScoringPeriod;
// A minute of racing: the field is strung out and every car has its record and times.
constexpr int kScoringUpdates = 300;
// At most this many more (ten minutes), until the leader has completed the lap that opens
// the board and the last car has crossed the line behind it.
constexpr int kBoardUpdates = 3000;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr D3DCOLOR kBackdrop = bench::ConfiguredPlugin::kBackdrop;

void WidgetFrame(benchmark::State& state) {
    bench::ConfiguredPlugin configured;
    std::string error;
    if (!configured.Load(error, kTowerRows)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const PluginFolder& folder = configured.Folder();
    std::error_code failure;
    std::filesystem::copy(std::filesystem::path(ORVANE_SAMPLES_DIR) / "radar" /
                              "weather_radar_1.png",
                          folder.FilePath("radar.png"), failure);
    if (failure) {
        state.SkipWithError("the sample radar picture could not be copied");
        return;
    }
    IDirect3DDevice9* device = configured.Device();
    orvane::ExampleInternalsPlugin* plugin = &configured.Plugin();
    // The followed car's last reading stays up for the whole run: the widgets are
    // configured before the race, so it is taken during it.
    orvane::WidgetSpeedTrap& trap = *plugin->widgetSpeedTrap;
    trap.displayDuration = INT32_MAX;
    RaceGenerator::Options options;
    options.cars = kCars;
    options.raceLaps = 20;
    RaceGenerator race(options);
    for (int i = 0; i < kScoringUpdates; ++i) {
        race.Advance(kScoringPeriod);
        plugin->pluginClock += kScoringPeriod;
        plugin->UpdateScoring(race.Scoring());
    }
    const orvane::WidgetCuttingLineGap& board = *plugin->widgetCuttingLineGap;
    for (int i = 0; i < kBoardUpdates && !(board.boardActive && board.cutPlace >= kCars); ++i) {
        race.Advance(kScoringPeriod);
        plugin->pluginClock += kScoringPeriod;
        plugin->UpdateScoring(race.Scoring());
    }
    // Driver Timing on screen all the time, as the operator's pin keeps it.
    plugin->driverTiming->pinned = true;
    // An overtake on screen; with no scoring update between the frames it stays there.
    orvane::WidgetOvertake& overtake = *plugin->widgetOvertake;
    if (!overtake.displaying) {
        overtake.OnOvertake(plugin->pluginClock, plugin->byPlace[0], plugin->byPlace[1], 2, 1);
        overtake.Update(plugin->pluginClock);
    }
    // A frame with the field in it. The stand-in's log grows to a frame's size over the
    // next two, the first drawn and the first cleared after drawing.
    configured.DrawFrame();
    // The banner's strip across the whole screen from here, where the first frame started
    // it off the right edge: it draws only the items on screen.
    plugin->widgetScrollingBanner->scrollX = 0.0;
    // Both banners up for the whole run: the frames move no session time.
    plugin->widgetFastestLap->OnFastestLap(plugin->byPlace[1]);
    plugin->widgetFastestLap->Update(race.Scoring(), plugin->categoryTimingTable);
    plugin->widgetWinner->OnWinner(race.Scoring(), plugin->byPlace[0], plugin->categoryTimingTable);
    // The console's radar picture, decoded once at the next frame and drawn in every one.
    const std::string radarPicture = folder.ReadFile("radar.png");
    const std::vector<uint8_t> radarCommand =
        command::RadarPicture(std::vector<uint8_t>(radarPicture.begin(), radarPicture.end()));
    plugin->ExecuteConsoleDatagram(radarCommand.data(), radarCommand.size());
    for (int frame = 0; frame < 2; ++frame) {
        standin::ClearFrame(device, kBackdrop);
        configured.DrawFrame();
    }
    const std::size_t drawCalls = standin::DrawLog(device).size();
    const orvane::DriverInfo* followed = plugin->focusedDriver;
    const bool trapShown = trap.common.available && followed != nullptr && followed->trapShown &&
                           trap.textsSlotId == followed->slotId &&
                           followed->totalLaps >= trap.lapsBeforeDisplay;
    bool overtakeDrawn = false;
    for (const standin::DrawRecord& record : standin::DrawLog(device)) {
        overtakeDrawn = overtakeDrawn || record.source.find("overtake_winner") != std::string::npos;
    }
    // The banner scrolls over the whole field, as the sample layout has it.
    const orvane::WidgetScrollingBanner& banner = *plugin->widgetScrollingBanner;
    if (!plugin->WidgetsExist() || plugin->widgetTower->driverCount != kTowerRows ||
        !banner.common.available || banner.displayMode == 1 || banner.vehicleCount != kCars ||
        plugin->activeCategoryIndex != 0 || !plugin->widgetCompare3Driver->common.available ||
        !plugin->widgetCompare3Driver->rowShown[plugin->widgetCompare3Driver->focusedRow] ||
        !plugin->driverTiming->common.available || !board.common.available || !board.boardActive ||
        board.cutPlace < kCars || board.vehicleCount != kCars || !trapShown ||
        !plugin->widgetSessionStatus->common.available ||
        plugin->widgetSessionStatus->infoText[0] == '\0' || !plugin->widgetFastestLap->displaying ||
        !plugin->widgetWinner->displaying || !plugin->widgetWeatherInfo->common.available ||
        !plugin->widgetWeatherFull->common.available ||
        !plugin->widgetWeatherFull->radarSprite.loaded || !overtake.common.available ||
        !overtake.displaying || !overtakeDrawn || !plugin->widgetBackground->common.available ||
        !plugin->widgetUIInfo->versionAvailable || !plugin->widgetReplay->common.available ||
        orvane::replayActive || drawCalls == 0) {
        state.SkipWithError("the widgets were not configured as the layout says");
        return;
    }

    const bench::SteadyCosts costs("frame", "a frame");
    for (auto _ : state) {
        state.PauseTiming();
        // Nothing is drawn into the picture (rasterising is off): filling its 8 MB each
        // time would empty the caches before every timed frame, which a host's device,
        // clearing on the graphics card, does not.
        standin::ClearDrawLog(device);
        plugin->pluginClock += kFrameSeconds;
        state.ResumeTiming();
        configured.DrawFrame();
    }
    costs.Report(state);
    state.counters["draw calls/frame"] = static_cast<double>(standin::DrawLog(device).size());
    state.counters["sprite batches/frame"] = standin::SpriteBatches(device);
    state.counters["font draws/frame"] = standin::FontDraws(device);
    state.counters["cars"] = kCars;
    state.counters["tower rows"] = kTowerRows;
    state.counters["banner items"] = banner.vehicleCount;
    state.counters["board rows"] = board.cutPlace;
    // The banner draws only the items on screen: one coming in or going out at an edge
    // changes the count by its few draws.
    constexpr std::size_t kEdgeItemDraws = 16;
    const std::size_t lastDrawCalls = standin::DrawLog(device).size();
    if (lastDrawCalls + kEdgeItemDraws < drawCalls || lastDrawCalls > drawCalls + kEdgeItemDraws) {
        state.SkipWithError("a frame drew another number of elements than the first");
    }
}

BENCHMARK(WidgetFrame);

} // namespace
