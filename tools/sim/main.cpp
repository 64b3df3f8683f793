// orvane-sim: plays the simulation's part for the plugin library. Loads it by path,
// calls it only by export name and vtable slot in the host's order, and listens on the
// console port to print what the plugin sends.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "ConsolePeer.h"
#include "HostDriver.h"
#include "HostRecords.h"
#include "SimScreen.h"
#include "Sockets.h"
#include "win32/Win32.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSimulationVersion = 1125;
constexpr int32_t kInternalsPluginType = 3;
constexpr int32_t kInterfaceVersion = 5;
constexpr double kScoringPeriod = 0.2;
constexpr double kRealtimeAfter = 1.0;
constexpr int32_t kRaceSession = 10;
constexpr double kTrackLength = 4000.0;
constexpr const char* kTrackName = "Orvane Test Ring";
constexpr uint8_t kOnTrack = 3;
constexpr int kDefaultConsolePort = 668;
constexpr int kFinalDrainMilliseconds = 300;
constexpr size_t kMaxPrintedName = 256;
// The plain colour behind the overlay in every frame, on both builds.
constexpr D3DCOLOR kBackdrop = 0xFF1E2A38;

struct Options {
    std::string plugin;
    std::string layout = "samples/Orvane";
    std::string run;
    double seconds = 5.0;
    int fps = 30;
    int width = 1920;
    int height = 1080;
    // Simulated seconds of the frames saved as PNG; none given saves the last frame.
    std::vector<double> frameTimes;
};

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: orvane-sim [--plugin PATH] [--layout DIR] [--run DIR] [--seconds S] [--fps N]\n"
        "                  [--width W] [--height H] [--frames T1,T2,...]\n"
        "  --plugin   the plugin library (default: the one beside this program)\n"
        "  --layout   folder copied as the plugin's Orvane folder (default samples/Orvane)\n"
        "  --run      where the run folder is made (default orvane-run in the temp folder)\n"
        "  --seconds  simulated seconds of session (default 5)\n"
        "  --fps      frames per simulated second (default 30)\n"
        "  --width, --height  screen size (default 1920x1080)\n"
        "  --frames   simulated seconds of the frames saved as RUN/frames/frame-<seconds>.png\n"
        "             (default: the last frame; a time past the end gives the last frame)\n",
        out);
}

bool ParseDouble(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(parsed >= low && parsed <= high)) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseInt(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// A comma-separated list of seconds, each in [low, high].
bool ParseTimes(const char* text, double low, double high, std::vector<double>& times) {
    std::vector<double> parsed;
    std::string item;
    for (const char* c = text;; ++c) {
        if (*c != ',' && *c != '\0') {
            item += *c;
            continue;
        }
        double value = 0.0;
        if (!ParseDouble(item.c_str(), low, high, value)) {
            return false;
        }
        parsed.push_back(value);
        item.clear();
        if (*c == '\0') {
            break;
        }
    }
    times = parsed;
    return true;
}

// False with a message on a bad command line.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        bool valid = true;
        if (option == "--plugin") {
            options.plugin = value;
        } else if (option == "--layout") {
            options.layout = value;
        } else if (option == "--run") {
            options.run = value;
        } else if (option == "--seconds") {
            valid = ParseDouble(value, 0.0, 86400.0, options.seconds);
        } else if (option == "--fps") {
            valid = ParseInt(value, 1, 1000, options.fps);
        } else if (option == "--width") {
            valid = ParseInt(value, 1, 16384, options.width);
        } else if (option == "--height") {
            valid = ParseInt(value, 1, 16384, options.height);
        } else if (option == "--frames") {
            valid = ParseTimes(value, 0.0, 86400.0, options.frameTimes);
        } else {
            error = "unknown option " + option;
            return false;
        }
        if (!valid) {
            error = "bad value for " + option + ": " + value;
            return false;
        }
    }
    return true;
}

bool EndsWithExe(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return tail == ".exe";
}

// The plugin library beside this program: the Windows one for a Windows program, else
// the Linux one; the other name when only that one is there.
std::string DefaultPlugin(const char* argv0) {
    const std::string program = argv0 != nullptr ? argv0 : "";
    std::error_code ignored;
    const fs::path folder =
        fs::absolute(fs::path(program), ignored).lexically_normal().parent_path();
    const bool windows = EndsWithExe(program);
    const fs::path preferred = folder / (windows ? "Orvane.dll" : "liborvane.so");
    const fs::path other = folder / (windows ? "liborvane.so" : "Orvane.dll");
    if (!fs::exists(preferred, ignored) && fs::exists(other, ignored)) {
        return other.string();
    }
    return preferred.string();
}

// An absolute folder path in the platform's own separators, with no trailing one.
fs::path CleanFolder(const fs::path& folder) {
    std::error_code ignored;
    fs::path clean = fs::absolute(folder, ignored).lexically_normal();
    clean.make_preferred();
    if (!clean.has_filename() && clean.has_relative_path()) {
        clean = clean.parent_path();
    }
    return clean;
}

bool IsInside(const fs::path& path, const fs::path& folder) {
    std::error_code ignored;
    const fs::path relative = fs::weakly_canonical(path, ignored)
                                  .lexically_relative(fs::weakly_canonical(folder, ignored));
    return !relative.empty() && *relative.begin() != "..";
}

// Makes the run folder with a fresh copy of the layout as its Orvane folder.
bool PrepareRun(const fs::path& layout, const fs::path& run, std::string& error) {
    std::error_code failure;
    if (!fs::is_directory(layout, failure)) {
        error = "layout folder " + layout.string() + " not found";
        return false;
    }
    const fs::path target = run / "Orvane";
    if (IsInside(target, layout) || IsInside(layout, target)) {
        error = "the run folder " + run.string() + " overlaps the layout folder " + layout.string();
        return false;
    }
    fs::create_directories(run, failure);
    if (failure) {
        error = "cannot make " + run.string() + ": " + failure.message();
        return false;
    }
    fs::remove_all(target, failure);
    if (failure) {
        error = "cannot clear " + target.string() + ": " + failure.message();
        return false;
    }
    fs::copy(layout, target, fs::copy_options::recursive, failure);
    if (failure) {
        error =
            "cannot copy " + layout.string() + " to " + target.string() + ": " + failure.message();
        return false;
    }
    return true;
}

int ConsolePort(const fs::path& run) {
    const std::string ini = (run / "Orvane" / "Orvane.ini").string();
    const UINT port =
        GetPrivateProfileIntA("RemoteConsole", "Port", kDefaultConsolePort, ini.c_str());
    if (port == 0 || port > 65535) {
        std::fprintf(stderr, "orvane-sim: console port %u in %s is not usable, listening on %d\n",
                     port, ini.c_str(), kDefaultConsolePort);
        return kDefaultConsolePort;
    }
    return static_cast<int>(port);
}

std::string BoundedText(const char* text, size_t width) {
    std::string copy;
    for (size_t i = 0; text != nullptr && i < width && text[i] != '\0'; ++i) {
        copy += text[i];
    }
    return copy;
}

// Prints every datagram that has arrived; waits up to waitMilliseconds for each next one.
void DrainConsole(ConsolePeer& console, int waitMilliseconds, long long& received) {
    std::vector<uint8_t> datagram;
    while (console.IsOpen() && console.Receive(datagram, waitMilliseconds)) {
        ++received;
        std::printf("console: %s\n", ConsolePeer::Describe(datagram).c_str());
    }
    std::fflush(stdout);
}

ScoringInfoV01 MakeScoring(double now, double sessionLength) {
    ScoringInfoV01 scoring = {};
    std::snprintf(scoring.mTrackName, sizeof(scoring.mTrackName), "%s", kTrackName);
    scoring.mSession = kRaceSession;
    scoring.mCurrentET = now;
    scoring.mEndET = sessionLength;
    scoring.mLapDist = kTrackLength;
    static char noResults[] = "";
    scoring.mResultsStream = noResults;
    scoring.mNumVehicles = 0;
    scoring.mVehicle = nullptr;
    scoring.mInRealtime = now >= kRealtimeAfter;
    return scoring;
}

// The numbers of the frames to save: the one nearest each chosen time, or the last.
std::set<long long> FramesToSave(const Options& options, long long frames) {
    std::set<long long> chosen;
    if (frames <= 0) {
        return chosen;
    }
    if (options.frameTimes.empty()) {
        chosen.insert(frames - 1);
    }
    for (const double seconds : options.frameTimes) {
        chosen.insert(std::min(std::llround(seconds * options.fps), frames - 1));
    }
    return chosen;
}

// Saves the frame just drawn as frames/frame-<seconds>.png; false when it cannot.
bool SaveFrame(SimScreen& simScreen, const fs::path& framesFolder, double now) {
    char name[64];
    std::snprintf(name, sizeof name, "frame-%.3f.png", now);
    const std::string path = (framesFolder / name).string();
    if (!simScreen.SaveFrame(path)) {
        std::fprintf(stderr, "orvane-sim: cannot save %s: %s\n", path.c_str(),
                     simScreen.Error().c_str());
        return false;
    }
    std::printf("frame: %s\n", path.c_str());
    return true;
}

// The session: frames at the chosen rate, scoring at 5 Hz, the console drained after each.
// False when a chosen frame could not be saved.
bool RunSession(const HostDriver& host, SimScreen& simScreen, const ScreenInfoV01& screen,
                const Options& options, const fs::path& framesFolder, ConsolePeer& console,
                long long& received) {
    const double timeStep = 1.0 / options.fps;
    const long long frames = std::llround(options.seconds * options.fps);
    const std::set<long long> framesToSave = FramesToSave(options, frames);
    bool saved = true;
    double nextScoring = 0.0;
    uint8_t lastCameraAnswer = 0;
    int32_t lastCameraId = -1;
    int32_t lastCameraType = -1;

    for (long long frame = 0; frame < frames; ++frame) {
        const double now = static_cast<double>(frame) * timeStep;
        if (now + 1e-9 >= nextScoring) {
            host.UpdateScoring(MakeScoring(now, options.seconds));
            nextScoring += kScoringPeriod;
            DrainConsole(console, 0, received);
        }

        host.UpdateHardware(timeStep);
        GraphicsInfoV02 graphics = {};
        graphics.mID = -1;
        host.UpdateGraphics(graphics);

        CameraControlInfoV01 camera = {};
        camera.mID = -1;
        camera.mReplaySeconds = static_cast<float>(now);
        const uint8_t cameraAnswer = host.WantsToViewVehicle(camera);
        if (cameraAnswer != 0 && (cameraAnswer != lastCameraAnswer || camera.mID != lastCameraId ||
                                  camera.mCameraType != lastCameraType)) {
            std::printf("camera: answer %u, car %d, camera type %d at %.3f s\n", cameraAnswer,
                        camera.mID, camera.mCameraType, now);
        }
        lastCameraAnswer = cameraAnswer;
        lastCameraId = camera.mID;
        lastCameraType = camera.mCameraType;

        MessageInfoV01 message = {};
        if (host.WantsToDisplayMessage(message)) {
            std::printf("message: %s\n", BoundedText(message.mText, sizeof(message.mText)).c_str());
        }

        simScreen.BeginFrame(kBackdrop);
        host.Screen(HostDriver::kRenderScreenBeforeOverlays, screen);
        host.Screen(HostDriver::kRenderScreenAfterOverlays, screen);
        simScreen.EndFrame();
        if (framesToSave.count(frame) != 0) {
            saved = SaveFrame(simScreen, framesFolder, now) && saved;
        }
        DrainConsole(console, 0, received);
    }
    return saved;
}

int Run(const Options& options) {
    const fs::path run = CleanFolder(options.run.empty() ? fs::temp_directory_path() / "orvane-run"
                                                         : fs::path(options.run));
    const fs::path layout = CleanFolder(options.layout);
    std::string error;
    if (!PrepareRun(layout, run, error)) {
        std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("run folder: %s\n", run.string().c_str());
    // Frames of an earlier run in the same folder would pass for this run's.
    const fs::path framesFolder = run / "frames";
    std::error_code failure;
    fs::remove_all(framesFolder, failure);
    fs::create_directories(framesFolder, failure);
    if (failure) {
        std::fprintf(stderr, "orvane-sim: cannot make %s: %s\n", framesFolder.string().c_str(),
                     failure.message().c_str());
        return 1;
    }

    SimScreen simScreen;
    if (!simScreen.Create(options.width, options.height)) {
        std::fprintf(stderr, "orvane-sim: no Direct3D device of %dx%d: %s\n", options.width,
                     options.height, simScreen.Error().c_str());
        return 1;
    }

    ConsolePeer console;
    const int port = ConsolePort(run);
    if (console.Open(static_cast<uint16_t>(port))) {
        std::printf("console: listening on 127.0.0.1:%d\n", port);
    } else {
        std::fprintf(
            stderr,
            "orvane-sim: cannot listen on 127.0.0.1:%d, nothing from the console is shown\n", port);
    }
    long long received = 0;

    HostDriver host;
    if (!host.Load(options.plugin)) {
        std::fprintf(stderr, "orvane-sim: %s\n", host.Error().c_str());
        return 1;
    }
    const int32_t type = host.PluginType();
    const int32_t version = host.PluginVersion();
    std::printf("plugin: %s \"%s\", type %d, version %d\n", options.plugin.c_str(),
                BoundedText(host.PluginName(), kMaxPrintedName).c_str(), type, version);
    if (type != kInternalsPluginType || version != kInterfaceVersion) {
        std::fprintf(
            stderr,
            "orvane-sim: not an internals plugin of interface version %d (type %d, version %d)\n",
            kInterfaceVersion, type, version);
        return 1;
    }
    if (!host.Create()) {
        std::fprintf(stderr, "orvane-sim: %s\n", host.Error().c_str());
        return 1;
    }

    host.Startup(kSimulationVersion);
    std::printf("WantsScoringUpdates: %d\n", host.WantsScoringUpdates() ? 1 : 0);
    std::printf("WantsTelemetryUpdates: %d\n", host.WantsTelemetryUpdates());
    std::printf("WantsGraphicsUpdates: %d\n", host.WantsGraphicsUpdates() ? 1 : 0);
    std::printf("HasHardwareInputs: %d\n", host.HasHardwareInputs() ? 1 : 0);
    DrainConsole(console, 0, received);

    const std::string userData = run.string();
    const std::string optionsFile = (run / "CustomPluginVariables.JSON").string();
    EnvironmentInfoV01 environment = {};
    environment.mPath[0] = userData.c_str();
    environment.mPath[1] = optionsFile.c_str();
    host.SetEnvironment(environment);
    DrainConsole(console, 0, received);

    ScreenInfoV01 screen = {};
    screen.mAppWindow = simScreen.Window();
    screen.mDevice = simScreen.Device();
    screen.mWidth = options.width;
    screen.mHeight = options.height;
    screen.mWindowed = 1;
    screen.mOptionsLocation = kOnTrack;
    host.Screen(HostDriver::kInitScreen, screen);
    host.Call<void>(HostDriver::kLoad);
    host.StartSession();
    host.EnableHardware();
    DrainConsole(console, 0, received);

    const bool saved =
        RunSession(host, simScreen, screen, options, framesFolder, console, received);

    host.EndSession();
    host.Screen(HostDriver::kUninitScreen, screen);
    host.Shutdown();
    host.Destroy();
    DrainConsole(console, kFinalDrainMilliseconds, received);

    std::printf("console: %lld datagrams received\n", received);
    return saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    if (options.plugin.empty()) {
        options.plugin = DefaultPlugin(argc > 0 ? argv[0] : nullptr);
    }
    if (!platform::StartSockets()) {
        std::fprintf(stderr, "orvane-sim: cannot start the sockets library\n");
        return 1;
    }
    int result = 1;
    try {
        result = Run(options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "orvane-sim: %s\n", failure.what());
    }
    platform::StopSockets();
    return result;
}
