// Fuzz target: every input is a layout folder's files, one after another, each ended by a
// line "=== next file ===": the settings file, the UI file, a widget file and the
// driver, vehicle class and vehicle name mappings, written as Orvane.ini,
// orvane_ui.ini, widget.ini, map_driver.ini, map_vehicle_class.ini and
// map_vehicle_name.ini (a file the input does not reach is absent) beside the sample
// layout's pictures, each as a 4 x 4 picture of its own (the load is what is fuzzed, not
// the decoder, and small pictures keep an input to milliseconds). Then the plugin is loaded from
// them as the host does, shown a small generated race for a few updates and frames (one rasterised,
// so the fonts and pictures the files name are really drawn), reloaded, drawn again and shut down;
// the device must end with no resource of the plugin's alive.
//
// The settings file starts with a console section of the target's own: sends go to a
// loopback sink and the listener takes any free port (the first section of a name wins),
// so no input reaches out for a host name or a fixed port.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "FuzzWorld.h"
#include "RaceGenerator.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr char kSeparator[] = "\n=== next file ===\n";
constexpr const char* kFiles[] = {
    "Orvane.ini",     "orvane_ui.ini",         "widget.ini",
    "map_driver.ini", "map_vehicle_class.ini", "map_vehicle_name.ini"};
constexpr int kWidth = 480;
constexpr int kHeight = 270;

struct LayoutWorld : FuzzWorld {
    std::string consoleSection;
};

LayoutWorld* world = nullptr;

void BuildWorld() {
    world = new LayoutWorld;
    world->Open(kWidth, kHeight);
    namespace fs = std::filesystem;
    // A corner of the colour key's magenta, the rest white with a see-through pixel.
    uint8_t rgba[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        const bool key = i == 0;
        rgba[i * 4 + 0] = 255;
        rgba[i * 4 + 1] = key ? 0 : 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = i == 5 ? 0 : 255;
    }
    const fs::path pictures = fs::path(world->folder.Root()) / "Orvane" / "pictures";
    fs::create_directories(pictures);
    for (const auto& entry :
         fs::directory_iterator(fs::path(ORVANE_SAMPLES_DIR) / "Orvane" / "pictures")) {
        const std::string path = (pictures / entry.path().filename()).string();
        stbi_write_png(path.c_str(), 4, 4, 4, rgba, 4 * 4);
    }
    world->consoleSection = world->ConsoleSettings("send.ranking.every.ms=200\n");
}

void WriteFiles(const uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string separator = kSeparator;
    std::size_t start = 0;
    for (std::size_t file = 0; file < std::size(kFiles); ++file) {
        const std::string name = kFiles[file];
        if (start > input.size()) {
            std::filesystem::remove(std::filesystem::path(world->folder.Root()) / "Orvane" / name);
            continue;
        }
        const std::size_t end = input.find(separator, start);
        const std::string part =
            input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        world->folder.WriteFile(name, file == 0 ? world->consoleSection + part : part);
        start = end == std::string::npos ? input.size() + 1 : end + separator.size();
    }
    std::filesystem::remove(std::filesystem::path(world->folder.Root()) / "Orvane" / "Orvane.log");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    BuildWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    WriteFiles(data, size);
    {
        auto plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
        plugin->SetEnvironment(world->folder.Environment());
        plugin->StartSession();
        plugin->InitScreen(world->screen);

        RaceGenerator::Options options;
        options.cars = 5;
        options.raceLaps = 2;
        options.trackLength = 1500.0;
        RaceGenerator race(options);
        // The first frame configures the widgets; then updates across laps, with a
        // frame after each, the last one rasterised.
        world->Frame(*plugin, false);
        const double steps[] = {0.2, 20.0, 40.0, 60.0};
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            race.Advance(steps[i]);
            plugin->UpdateScoring(race.Scoring());
            world->Frame(*plugin, i + 1 == std::size(steps));
        }
        plugin->LoadUI();
        world->Frame(*plugin, false);
        race.Advance(0.2);
        plugin->UpdateScoring(race.Scoring());
        world->Frame(*plugin, false);
        plugin->UninitScreen(world->screen);
        plugin->Shutdown();
    }
    if (standin::LiveResources(world->device) != 0) {
        std::fprintf(stderr, "fuzz: %d device resources outlive the plugin\n",
                     standin::LiveResources(world->device));
        std::abort();
    }
    return 0;
}
