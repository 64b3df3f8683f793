// orvane-reset-check: the host's device reset with the plugin loaded. The plugin draws a
// frame (which makes its fonts and pictures on the device), lets go of them in PreReset,
// the device is reset and the plugin draws again. Direct3D 9 refuses the reset while any
// default-pool object is alive, so on the real device this shows that PreReset releases
// everything.
//
// Exit status: 0 the reset succeeded, 3 the device refused it, 1 anything else.
// --skip-pre-reset leaves PreReset out; on the real device that reset must be refused,
// which shows the check can see a held resource at all.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "HostDriver.h"
#include "HostRecords.h"
#include "PluginFolder.h"
#include "SimScreen.h"
#include "Sockets.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSimulationVersion = 1125;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr uint8_t kOnTrack = 3;
constexpr D3DCOLOR kBackdrop = 0xFF1E2A38;
constexpr int kResetRefused = 3;
constexpr const char* kPicture = "quarters.png";

// One font and one picture: the least that puts objects of both kinds on the device.
constexpr const char* kSettings = "[UI]\n"
                                  "debugMode=0\n"
                                  "ini=orvane_ui.ini\n";
constexpr const char* kLayout = "[Resolution]\n"
                                "width=1024\n"
                                "height=768\n"
                                "[Font List]\n"
                                "count=1\n"
                                "font.1.name=Arial\n"
                                "font.1.size=22\n"
                                "font.1.weight=700\n"
                                "[Image List]\n"
                                "count=1\n"
                                "image.1.src=pictures\\quarters.png\n";

struct Options {
    std::string pictureFolder;
    std::string plugin;
    bool skipPreReset = false;
};

bool ReadFile(const fs::path& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    contents = bytes.str();
    return true;
}

std::string PluginBeside(const char* argv0) {
    std::error_code ignored;
    const fs::path program = fs::absolute(fs::path(argv0 != nullptr ? argv0 : ""), ignored);
    return (program.parent_path() / ORVANE_PLUGIN_FILE).string();
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--skip-pre-reset") {
            options.skipPreReset = true;
        } else if (argument == "--plugin" && i + 1 < argc) {
            options.plugin = argv[++i];
        } else if (options.pictureFolder.empty() && argument.rfind("--", 0) != 0) {
            options.pictureFolder = argument;
        } else {
            return false;
        }
    }
    if (options.plugin.empty()) {
        options.plugin = PluginBeside(argc > 0 ? argv[0] : nullptr);
    }
    return !options.pictureFolder.empty();
}

void Frame(const HostDriver& host, SimScreen& screen, const ScreenInfoV01& info) {
    screen.BeginFrame(kBackdrop);
    host.Screen(HostDriver::kRenderScreenBeforeOverlays, info);
    host.Screen(HostDriver::kRenderScreenAfterOverlays, info);
    screen.EndFrame();
}

int Run(const Options& options) {
    std::string picture;
    if (!ReadFile(fs::path(options.pictureFolder) / kPicture, picture)) {
        std::fprintf(stderr, "orvane-reset-check: cannot read %s in %s\n", kPicture,
                     options.pictureFolder.c_str());
        return 1;
    }
    PluginFolder folder;
    folder.WriteFile("Orvane.ini", kSettings);
    folder.WriteFile("orvane_ui.ini", kLayout);
    folder.WriteFile(std::string("pictures/") + kPicture, picture);

    SimScreen screen;
    if (!screen.Create(kScreenWidth, kScreenHeight)) {
        std::fprintf(stderr, "orvane-reset-check: no device: %s\n", screen.Error().c_str());
        return 1;
    }
    HostDriver host;
    if (!host.Load(options.plugin) || !host.Create()) {
        std::fprintf(stderr, "orvane-reset-check: %s\n", host.Error().c_str());
        return 1;
    }

    ScreenInfoV01 info = {};
    info.mAppWindow = screen.Window();
    info.mDevice = screen.Device();
    info.mWidth = kScreenWidth;
    info.mHeight = kScreenHeight;
    info.mWindowed = 1;
    info.mOptionsLocation = kOnTrack;

    host.Startup(kSimulationVersion);
    host.SetEnvironment(folder.Environment());
    host.Screen(HostDriver::kInitScreen, info);
    host.StartSession();
    host.EnableHardware();
    Frame(host, screen, info);

    if (!options.skipPreReset) {
        host.Screen(HostDriver::kPreReset, info);
    }
    const HRESULT result = screen.Reset();
    std::printf("reset-check: Reset %s (0x%08lX)%s\n", SUCCEEDED(result) ? "succeeded" : "refused",
                static_cast<unsigned long>(result),
                options.skipPreReset ? " without PreReset" : "");
    // A device whose reset failed is lost: nothing more is drawn on it.
    if (SUCCEEDED(result)) {
        host.Screen(HostDriver::kPostReset, info);
        Frame(host, screen, info);
    }

    host.EndSession();
    host.Screen(HostDriver::kUninitScreen, info);
    host.Shutdown();
    host.Destroy();
    return SUCCEEDED(result) ? 0 : kResetRefused;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: orvane-reset-check PICTURE_FOLDER [--plugin PATH] [--skip-pre-reset]\n");
        return 2;
    }
    // The host has the sockets library started before any plugin call.
    if (!platform::StartSockets()) {
        std::fprintf(stderr, "orvane-reset-check: cannot start the sockets library\n");
        return 1;
    }
    int status = 1;
    try {
        status = Run(options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "orvane-reset-check: %s\n", failure.what());
    }
    platform::StopSockets();
    return status;
}
