// Fuzz target: every input is one whole datagram from the console, applied to a plugin
// loaded with the sample layout, in a session with cars, after its first frame; then the
// callbacks that consume what the commands wrote run on it.
//
// ORVANE_FUZZ_WRITE_SEEDS=<folder> writes seeds (each command at its exact size) into the
// folder and ends; the corpus in tests/fuzz/corpus/console was started so.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CommandDatagram.h"
#include "FuzzSeeds.h"
#include "FuzzWorld.h"
#include "ScoringScript.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ConsoleWorld : FuzzWorld {
    std::unique_ptr<orvane::ExampleInternalsPlugin> plugin;
};

ConsoleWorld* world = nullptr;

void WriteSeeds(const std::string& folder) {
    const SeedFiles seeds = {
        {"get-environment-path", command::GetEnvironmentPath()},
        {"start-replay", command::StartReplay(2, 3, 12.5)},
        {"stop-replay", command::StopReplay()},
        {"view-vehicle", command::ViewVehicle(1, 4)},
        {"display-on-monitor", command::DisplayOption(1, 1)},
        {"driver-timing-pinned", command::DisplayOption(2, 1)},
        {"next-category", command::DisplayOption(3, 0)},
        {"tower-data-mode", command::DisplayOption(4, 1)},
        {"gap-to-leader", command::DisplayOption(5, 1)},
        {"widget-visible", command::SetWidgetVisible(8, 0)},
        {"camera-mode", command::SetCameraMode(2, 1, 5.0)},
        {"get-widget-status", command::GetWidgetStatus()},
        {"store-value", command::StoreValue(7)},
        {"radar-image", command::RadarImage(4, 4)},
        {"radar-image-empty", command::RadarImage(0, 0)},
        {"unknown", Bytes{9}},
    };
    WriteSeedFiles(folder, seeds);
}

void BuildWorld() {
    world = new ConsoleWorld;
    world->Open(640, 360);
    standin::SetRasterizing(world->device, false);
    // Nothing is sent to the listener here: the datagrams are executed directly.
    world->CopySampleLayout("");

    auto& plugin = world->plugin;
    plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    plugin->SetEnvironment(world->folder.Environment());
    plugin->StartSession();
    plugin->InitScreen(world->screen);
    ScoringScript script;
    script.Session(10).Track("Fuzz Ring", 4000.0).Realtime(true);
    script.Car(1, "Lena Marsh").VehicleClass("GT3").Laps(3).Best(30.0, 61.0, 92.0);
    script.Car(2, "Arno Vell").VehicleClass("LMP2").Laps(3).Best(29.0, 60.0, 90.5);
    script.Car(3, "Ida Kern").VehicleClass("GT4").Laps(2).Best(32.0, 65.0, 97.0);
    plugin->UpdateScoring(script.Time(100.0).Info());
    plugin->RenderScreenBeforeOverlays(world->screen); // configures the widgets
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    WriteSeedsWhenAsked(WriteSeeds);
    BuildWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& plugin = *world->plugin;
    plugin.ExecuteConsoleDatagram(data, size);

    // What the camera, the keys and the frame make of the fields just written.
    plugin.UpdateHardware(0.016);
    double value = 0.0;
    plugin.CheckHWControl("InstantReplay", value);
    CameraControlInfoV01 camera = {};
    plugin.WantsToViewVehicle(camera);
    GraphicsInfoV02 graphics = {};
    plugin.UpdateGraphics(graphics);
    standin::ClearFrame(world->device, 0xFF000000);
    plugin.RenderScreenBeforeOverlays(world->screen);
    plugin.RenderScreenAfterOverlays(world->screen);
    return 0;
}
