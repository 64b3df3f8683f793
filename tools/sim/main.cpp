// orvane-sim: plays the simulation's part for the plugin library. Loads it by path,
// calls it only by export name and vtable slot in the host's order, plays the host's
// camera and instant replay, presses scripted keys, sends scripted console commands and
// listens as the console to print what the plugin sends.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "ConsolePeer.h"
#include "ConsoleScript.h"
#include "HostCamera.h"
#include "HostDriver.h"
#include "HostRecords.h"
#include "IniRewriter.h"
#include "KeyScript.h"
#include "OvertakeCounter.h"
#include "RaceGenerator.h"
#include "SimKeyboard.h"
#include "SimScreen.h"
#include "Sockets.h"
#include "TimedScript.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSimulationVersion = 1125;
constexpr int32_t kInternalsPluginType = 3;
constexpr int32_t kInterfaceVersion = 5;
// Seconds between scoring updates, and also how far each update moves the generated race; the two
// must agree for the race to keep pace with session time.
constexpr double kScoringPeriod = 0.2;
constexpr double kRealtimeAfter = 1.0;
constexpr double kEmptySessionSeconds = 5.0;
// After the last car has finished, the session goes on this long before it ends.
constexpr double kAfterFinishSeconds = 5.0;
// Ends a generated session whose cars do not all finish. It is not applied when --seconds fixes
// the length.
constexpr double kLongestSession = 4.0 * 3600.0;
constexpr int32_t kRaceSession = 10;
constexpr double kTrackLength = 4000.0;
constexpr const char* kTrackName = "Orvane Test Ring";
constexpr uint8_t kOnTrack = 3;
constexpr int kFinalDrainMilliseconds = 300;
// Real time the frame waits after sending console commands, so that the plugin's
// listener has them before the frame's callbacks on both builds alike.
constexpr int kCommandSettleMilliseconds = 100;
// A script's time is reached by the frame within this much of it.
constexpr double kTimeTolerance = 1e-9;
// The plugin's name arrives as a bare pointer, so printing it needs a bound of its own in case no
// terminator follows.
constexpr size_t kMaxPrintedName = 256;
// The plain colour behind the overlay in every frame, on both builds.
constexpr D3DCOLOR kBackdrop = 0xFF1E2A38;

// Filled by ParseOptions, after which main adds the default plugin path. The folders stay as typed
// here; Run makes them absolute when it uses them.
struct Options {
    std::string plugin;
    std::string layout = "samples/Orvane";
    std::string run;
    // 0: until every car has finished (a few seconds more), or 5 s without cars.
    double seconds = 0.0;
    int fps = 30;
    int cars = 20;
    uint32_t seed = 1;
    RaceGenerator::Kind kind = RaceGenerator::Kind::Race;
    int laps = 3;
    double minutes = 10.0;
    bool printRanking = false;
    // Times the plugin's render callbacks, the whole frame and the first scoring update.
    bool timing = false;
    int width = 1920;
    int height = 1080;
    // Simulated seconds of the frames saved as PNG; none given saves the last frame.
    std::vector<double> frameTimes;
    // Folder for the draw log of each saved frame; empty for none.
    std::string drawLog;
    // Scripts of key presses and console commands; empty for none.
    std::string keys;
    std::string console;
};

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: orvane-sim [--plugin PATH] [--layout DIR] [--run DIR] [--seconds S] [--fps N]\n"
        "                  [--width W] [--height H] [--frames T1,T2,...] [--cars N] [--seed S]\n"
        "                  [--session race|qualifying] [--laps L] [--minutes M] [--ranking 0|1]\n"
        "                  [--draw-log DIR] [--keys FILE] [--console FILE] [--timing 0|1]\n"
        "  --plugin   the plugin library (default: the one beside this program)\n"
        "  --layout   folder copied as the plugin's Orvane folder (default samples/Orvane)\n"
        "  --run      where the run folder is made (default orvane-run in the temp folder)\n"
        "  --seconds  simulated seconds of session (default: until every car has finished)\n"
        "  --cars     cars in the generated session, 0 for none (default 20, at most 104)\n"
        "  --seed     seed of the generated session (default 1)\n"
        "  --session  race or qualifying (default race)\n"
        "  --laps     laps of a race (default 3); --minutes of a qualifying (default 10)\n"
        "  --ranking  1 prints every standings datagram too (default 0: counted only)\n"
        "  --timing   1 times the plugin's two render callbacks in each frame and the whole\n"
        "             frame (clear, scene, present), and the session's first scoring update,\n"
        "             and prints them at the end (default 0)\n"
        "  --fps      frames per simulated second (default 30)\n"
        "  --width, --height  screen size (default 1920x1080)\n"
        "  --frames   simulated seconds of the frames saved as RUN/frames/frame-<seconds>.png\n"
        "             (default: the last frame; a time past the end gives the last frame)\n"
        "  --draw-log folder for each saved frame's draw log, DIR/frame-<seconds>.txt\n"
        "             (the software stand-in's frames only)\n"
        "  --keys     a script of key presses (Linux build only; on Windows the keyboard is\n"
        "             the real one), one a line:\n"
        "               12.5 down 0x31       the key goes down at 12.5 s of session\n"
        "               12.6 up 0x31         the key comes up\n"
        "               12.5 press 0x31 0.2  down, and up 0.2 s later (0.1 s if left out)\n"
        "             keys are Windows virtual-key codes 1-254, decimal or 0x hexadecimal\n"
        "  --console  a script of console commands, sent over UDP from the console's address\n"
        "             to the plugin's listener, one a line (seconds of session first):\n"
        "               30 camera-mode 1 -1 0          camera mode (0 off, 1 follow the\n"
        "                                              leader, 2 cycle the running cars,\n"
        "                                              3 cycle the category leaders),\n"
        "                                              camera type (-1 keep), interval s\n"
        "               40 view 7 -1                   view slot 7, camera type (-1 keep)\n"
        "               50 start-replay 7 -1 35.0      replay slot 7, camera type, from 35 s\n"
        "               55 stop-replay\n"
        "               20 display-option 4 1          option (0-255), value (-128-127)\n"
        "               21 widget-visible 8 0          widget number, visible (0-255)\n"
        "               22 widget-status               the plugin sends the widget status\n"
        "               23 environment-path            the plugin sends its folder\n"
        "               24 store 1 2 3 4               four bytes (0-255) to store\n"
        "               25 radar FILE                  the file's bytes as the radar picture\n"
        "                                              (found beside the script)\n"
        "  In both scripts blank lines and lines starting with # are skipped; a bad line\n"
        "  stops the run with its number. The host's view starts on the player's car with\n"
        "  camera type 4 (trackside) and follows the plugin's camera and replay requests,\n"
        "  each printed as it changes. The host watches from the monitor for the first\n"
        "  second, then enters realtime, which ends a replay. The console and the plugin's\n"
        "  listener get free ports, written into the run folder's Orvane.ini.\n",
        out);
}

// The whole text must be a number: end has to move and then stop at the terminator, so "" and "5s"
// fail. The range test is a negation so that NaN, which compares false with everything, is
// refused. On failure value is left alone.
bool ParseDouble(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(parsed >= low && parsed <= high)) {
        return false;
    }
    value = parsed;
    return true;
}

// Reads base 10, so "010" is ten and "0x10" stops at the x and fails. On failure value is left
// alone.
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
    // Collected apart, so one bad item leaves times as it was. The terminator closes the last item
    // just as a comma does: "1,2.5" gives 1 and 2.5, while "1," and "1,,2" hold an empty item,
    // which ParseDouble refuses.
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
    // Apart from help, options come in pairs of name and value. A repeated option overwrites its
    // earlier value. After a failure the options read so far stay stored, so the caller must not
    // go on with them.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Tested before the check for a value, since help takes none. main has started nothing at
        // this point, so leaving the process here skips no cleanup.
        if (option == "--help" || option == "-h") {
            PrintUsage(stdout);
            std::exit(0);
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        // Steps over the value whatever it looks like: after --run, the word --help is taken as a
        // folder name.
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
        } else if (option == "--cars") {
            valid = ParseInt(value, 0, RaceGenerator::kMaxCars, options.cars);
        } else if (option == "--seed") {
            // ParseInt works on int, so the seed is read as one first; the range starts at zero,
            // and the cast to unsigned changes nothing.
            int seed = 0;
            valid = ParseInt(value, 0, 2147483647, seed);
            options.seed = static_cast<uint32_t>(seed);
        } else if (option == "--session") {
            const std::string session = value;
            // A word that is neither of the two still sets kind to Race below, but the option is
            // then refused as a bad value.
            valid = session == "race" || session == "qualifying";
            options.kind = session == "qualifying" ? RaceGenerator::Kind::Qualifying
                                                   : RaceGenerator::Kind::Race;
        } else if (option == "--laps") {
            valid = ParseInt(value, 1, 1000, options.laps);
        } else if (option == "--minutes") {
            valid = ParseDouble(value, 0.1, 1440.0, options.minutes);
        } else if (option == "--ranking") {
            int ranking = 0;
            valid = ParseInt(value, 0, 1, ranking);
            options.printRanking = ranking == 1;
        } else if (option == "--timing") {
            int timing = 0;
            valid = ParseInt(value, 0, 1, timing);
            options.timing = timing == 1;
        } else if (option == "--frames") {
            valid = ParseTimes(value, 0.0, 86400.0, options.frameTimes);
        } else if (option == "--draw-log") {
            options.drawLog = value;
            valid = !options.drawLog.empty();
        } else if (option == "--keys") {
            options.keys = value;
            valid = !options.keys.empty();
        } else if (option == "--console") {
            options.console = value;
            valid = !options.console.empty();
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

// Tells a Windows program by its name, in upper or lower case. The cast to unsigned char is needed
// because tolower is undefined for negative values other than EOF.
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
    // Normalising folds the dots away: /opt/sim/./orvane-sim gives the folder /opt/sim.
    const fs::path folder =
        fs::absolute(fs::path(program), ignored).lexically_normal().parent_path();
    const bool windows = EndsWithExe(program);
    const fs::path preferred = folder / (windows ? "Orvane.dll" : "liborvane.so");
    const fs::path other = folder / (windows ? "liborvane.so" : "Orvane.dll");
    // With neither file there, the preferred path is returned, so that the load which then fails
    // is for the name that belongs to this platform.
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
    // A path such as /tmp/run/ ends in an empty filename, and its parent is /tmp/run. A bare root
    // has no relative part and must stay as it is.
    if (!clean.has_filename() && clean.has_relative_path()) {
        clean = clean.parent_path();
    }
    return clean;
}

// Links are resolved as far as the path exists, since the run folder may not be there yet. Equal
// folders give "." and count as inside; /a/Orvane seen from /a/b gives ../Orvane and does not.
// Paths without a common root, such as two Windows drives, give an empty result and are not inside
// either.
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
    // This has to come before anything is removed. A layout inside the target would be deleted by
    // remove_all below, and a target inside the layout would make the recursive copy run into
    // itself.
    if (IsInside(target, layout) || IsInside(layout, target)) {
        error = "the run folder " + run.string() + " overlaps the layout folder " + layout.string();
        return false;
    }
    fs::create_directories(run, failure);
    if (failure) {
        error = "cannot make " + run.string() + ": " + failure.message();
        return false;
    }
    // Clears the Orvane folder alone: changes made to it in an earlier run are gone, while other
    // things in the run folder stay. A folder that is not there is no error.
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

// The console's port and the plugin's listener port into the run's Orvane.ini, so that
// no fixed port is ever needed.
bool WritePorts(const fs::path& run, uint16_t consolePort, uint16_t listenerPort,
                std::string& error) {
    const std::string ini = (run / "Orvane" / "Orvane.ini").string();
    // The address is written along with the ports, so the console is looked for on this machine
    // whatever address the layout's ini holds.
    const struct {
        const char* section;
        const char* key;
        std::string value;
    } settings[] = {
        {"RemoteConsole", "Address", "127.0.0.1"},
        {"RemoteConsole", "Port", std::to_string(consolePort)},
        {"Plugin.ConsoleListener", "Port", std::to_string(listenerPort)},
    };
    for (const auto& setting : settings) {
        // Stops at the first setting that fails. Those before it are already written, but into the
        // run's copy and not into the layout.
        if (!IniRewriter::SetValueInFile(ini, setting.section, setting.key, setting.value, error)) {
            return false;
        }
    }
    return true;
}

// What the scripts ask for during the session.
struct Scripts {
    std::vector<KeyScript::Event> keys;
    std::vector<ConsoleScript::Command> commands;
};

bool ReadScripts(const Options& options, Scripts& scripts, std::string& error) {
    std::string text;
    if (!options.keys.empty()) {
        // Refused before the file is read, so that a key script never seems to play on a build
        // where SetKeyDown does nothing.
        if (!SimKeyboard::CanPressKeys()) {
            error = "--keys: this build reads the real Windows keyboard, which a script cannot "
                    "press; key scripts run on the Linux build";
            return false;
        }
        // Reading and parsing leave their message in the same error, which then gets the option
        // and the file name put in front.
        if (!TimedScript::ReadFile(options.keys, text, error) ||
            !KeyScript::Parse(text, scripts.keys, error)) {
            error = "--keys " + options.keys + ": " + error;
            return false;
        }
    }
    if (!options.console.empty()) {
        // Files named in the script are found from its own folder and not from the current one.
        // For a bare file name this is empty.
        const std::string folder = fs::path(options.console).parent_path().string();
        if (!TimedScript::ReadFile(options.console, text, error) ||
            !ConsoleScript::Parse(text, folder, scripts.commands, error)) {
            error = "--console " + options.console + ": " + error;
            return false;
        }
    }
    return true;
}

// The car the host shows first: the player's, else the first listed; none without cars.
int32_t FirstViewedCar(const ScoringInfoV01& scoring) {
    for (int32_t i = 0; i < scoring.mNumVehicles; ++i) {
        if (scoring.mVehicle[i].mIsPlayer) {
            return scoring.mVehicle[i].mID;
        }
    }
    return scoring.mNumVehicles > 0 ? scoring.mVehicle[0].mID : -1;
}

// A message field has a fixed size and may be full to its last char with no terminator, so the
// copy stops at width as well as at the zero. A null pointer gives an empty string.
std::string BoundedText(const char* text, size_t width) {
    std::string copy;
    for (size_t i = 0; text != nullptr && i < width && text[i] != '\0'; ++i) {
        copy += text[i];
    }
    return copy;
}

// What the plugin told the console, for the summary at the end.
struct ConsoleTally {
    long long received = 0;
    long long rankingDatagrams = 0;
    long long overtakes = 0;
    long long spins = 0;
    long long offTracks = 0;
    long long finishes = 0;
    std::string firstFinisher;
};

// Prints every datagram that has arrived (the standings only when asked for); waits up
// to waitMilliseconds for each next one.
void DrainConsole(ConsolePeer& console, int waitMilliseconds, bool printRanking,
                  ConsoleTally& tally) {
    std::vector<uint8_t> datagram;
    // The wait starts anew for each datagram: 300 ms means until 300 ms pass in silence, not 300
    // ms in all. With 0 it takes what is there and returns.
    while (console.IsOpen() && console.Receive(datagram, waitMilliseconds)) {
        ++tally.received;
        // The first byte is the type: 3 to 5 are standings and 2 is an event, whose second byte
        // tells the kind. An empty datagram becomes type 0 and is still counted and printed.
        const uint32_t type = datagram.empty() ? 0 : datagram[0];
        const bool ranking = type >= 3 && type <= 5;
        tally.rankingDatagrams += ranking ? 1 : 0;
        if (type == 2 && datagram.size() > 1) {
            switch (datagram[1]) {
            case 1:
                ++tally.overtakes;
                break;
            case 2:
                ++tally.finishes;
                // A finish event has to read 1 here to supply the name, and once a name is stored,
                // later events do not replace it.
                if (tally.firstFinisher.empty() && ConsolePeer::ReadInt(datagram, 14, 1) == 1) {
                    tally.firstFinisher = ConsolePeer::ReadText(datagram, 15, 32);
                }
                break;
            case 3:
                ++tally.offTracks;
                break;
            case 4:
                ++tally.spins;
                break;
            default:
                break;
            }
        }
        if (!ranking || printRanking) {
            std::printf("console: %s\n", ConsolePeer::Describe(datagram).c_str());
        }
    }
    std::fflush(stdout);
}

// The scoring record of a session without cars.
ScoringInfoV01 EmptyScoring(double now, double sessionLength) {
    ScoringInfoV01 scoring = {};
    std::snprintf(scoring.mTrackName, sizeof(scoring.mTrackName), "%s", kTrackName);
    scoring.mSession = kRaceSession;
    scoring.mCurrentET = now;
    scoring.mEndET = sessionLength;
    scoring.mLapDist = kTrackLength;
    // Static because the returned record keeps a pointer to it; a local array would be gone by the
    // time the plugin reads it.
    static char noResults[] = "";
    scoring.mResultsStream = noResults;
    scoring.mNumVehicles = 0;
    scoring.mVehicle = nullptr;
    return scoring;
}

// The numbers of the frames saved at the chosen times.
std::set<long long> FramesToSave(const Options& options) {
    std::set<long long> chosen;
    for (const double seconds : options.frameTimes) {
        // A time goes to its nearest frame: at 30 fps, 2.5 s is frame 75. Times that round to the
        // same frame, such as 1.0 and 1.01, are merged by the set and saved once.
        chosen.insert(std::llround(seconds * options.fps));
    }
    return chosen;
}

// Where the frames and their draw logs go; no draw log folder keeps none.
struct FrameFolders {
    fs::path frames;
    fs::path drawLogs;
};

// Saves the frame just drawn as frames/frame-<seconds>.png, and its draw log when asked
// for; false when it cannot.
bool SaveFrame(SimScreen& simScreen, const FrameFolders& folders, double now) {
    char name[64];
    // Three decimals are enough to tell frames apart, as --fps allows at most 1000. Frame 1 at 30
    // fps becomes frame-0.033.
    std::snprintf(name, sizeof name, "frame-%.3f", now);
    const std::string path = (folders.frames / (std::string(name) + ".png")).string();
    if (!simScreen.SaveFrame(path)) {
        std::fprintf(stderr, "orvane-sim: cannot save %s: %s\n", path.c_str(),
                     simScreen.Error().c_str());
        return false;
    }
    std::printf("frame: %s\n", path.c_str());
    // The picture stays on disk even when its log then fails; the result is still false.
    if (folders.drawLogs.empty()) {
        return true;
    }
    const std::string logPath = (folders.drawLogs / (std::string(name) + ".txt")).string();
    if (!simScreen.SaveDrawLog(logPath)) {
        std::fprintf(stderr, "orvane-sim: cannot save %s: %s\n", logPath.c_str(),
                     simScreen.Error().c_str());
        return false;
    }
    std::printf("draw log: %s\n", logPath.c_str());
    return true;
}

// Where the session's scripts have got to, and the link to the plugin's listener.
struct ScriptPlayer {
    // Held by reference, so the scripts must outlive the player. In Run both are locals and the
    // scripts are declared first.
    const Scripts& scripts;
    uint16_t listenerPort = 0;
    size_t nextKey = 0;
    size_t nextCommand = 0;
    bool sendFailed = false;

    // Presses the keys that are due by `now`.
    void PressKeys(double now) {
        // Stops at the first event that is not yet due, so the list has to be in time order. The
        // tolerance lets an event at exactly the frame's time count despite rounding. At 30 fps, a
        // key that goes down at 1.001 s and up at 1.011 s does both in the frame at 1.033 s and is
        // up again before the plugin is called.
        for (;
             nextKey < scripts.keys.size() && scripts.keys[nextKey].seconds <= now + kTimeTolerance;
             ++nextKey) {
            const KeyScript::Event& event = scripts.keys[nextKey];
            SimKeyboard::SetKeyDown(event.virtualKey, event.down);
            std::printf("keys: 0x%02X %s at %.3f s\n", static_cast<unsigned>(event.virtualKey),
                        event.down ? "down" : "up", now);
        }
    }

    // Sends the commands that are due by `now`, then gives the listener time to take them.
    void SendCommands(ConsolePeer& console, double now) {
        bool sent = false;
        for (; nextCommand < scripts.commands.size() &&
               scripts.commands[nextCommand].seconds <= now + kTimeTolerance;
             ++nextCommand) {
            const ConsoleScript::Command& command = scripts.commands[nextCommand];
            // A command that cannot be sent is dropped and the later ones are still tried;
            // sendFailed keeps the failure for the exit code.
            if (console.SendTo(listenerPort, command.datagram.data(), command.datagram.size())) {
                std::printf("console: sent %s at %.3f s\n", command.text.c_str(), now);
                sent = true;
            } else {
                std::fprintf(stderr, "orvane-sim: cannot send %s to 127.0.0.1:%u\n",
                             command.text.c_str(), static_cast<unsigned>(listenerPort));
                sendFailed = true;
            }
        }
        // The pause takes real time and does not move the session's clock. Frames that send
        // nothing do not wait.
        if (sent) {
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(kCommandSettleMilliseconds));
        }
    }
};

// The plugin's render callbacks and the whole frame around them, on the steady clock, in
// microseconds. The session's first frame loads the pictures and fonts: it is kept apart.
struct RenderTiming {
    using Clock = std::chrono::steady_clock;

    static double Microseconds(Clock::duration duration) {
        return std::chrono::duration<double, std::micro>(duration).count();
    }

    void AddFrame(double plugin, double frame) {
        // A duration is never negative, so a negative value means that no frame has been added
        // yet. The first frame goes no further than this and weighs on neither the means nor the
        // worst times.
        if (firstFramePlugin < 0.0) {
            firstFramePlugin = plugin;
            return;
        }
        ++frames;
        pluginTotal += plugin;
        frameTotal += frame;
        pluginWorst = std::max(pluginWorst, plugin);
        frameWorst = std::max(frameWorst, frame);
    }

    void Print() const {
        if (firstScoring >= 0.0) {
            std::printf("timing: first UpdateScoring %.1f us, %d cars, every driver new\n",
                        firstScoring, firstScoringCars);
        }
        if (firstFramePlugin >= 0.0) {
            std::printf("timing: first frame's render callbacks %.1f us (pictures and fonts "
                        "loaded)\n",
                        firstFramePlugin);
        }
        // Also keeps the divisions below from a count of zero.
        if (frames == 0) {
            std::printf("timing: no frame after the first\n");
            return;
        }
        const double count = static_cast<double>(frames);
        std::printf("timing: render callbacks per frame mean %.1f us worst %.1f us over %lld "
                    "frames\n",
                    pluginTotal / count, pluginWorst, frames);
        std::printf("timing: whole frame mean %.1f us worst %.1f us\n", frameTotal / count,
                    frameWorst);
        // Taken from the totals, so long frames weigh more: 100 of 1000 us and 900 of 3000 us give
        // 1000 of 4000, or 25 %, and not the 20 % between 10 and 30. The test covers a total of
        // zero.
        std::printf("timing: plugin share of the frame %.2f %%\n",
                    frameTotal > 0.0 ? 100.0 * pluginTotal / frameTotal : 0.0);
    }

    long long frames = 0;
    double pluginTotal = 0.0;
    double pluginWorst = 0.0;
    double frameTotal = 0.0;
    double frameWorst = 0.0;
    double firstFramePlugin = -1.0;
    // Negative until measured. RunSession writes this and the car count directly, at the first
    // update that has cars.
    double firstScoring = -1.0;
    int firstScoringCars = 0;
};

void PrintLine(const std::string& line) {
    if (!line.empty()) {
        std::printf("%s\n", line.c_str());
    }
}

// The session: frames at the chosen rate, scoring at 5 Hz, the console drained after each.
// The host is on the monitor for its first second and then goes into the car. False
// when a chosen frame could not be saved or a command could not be sent.
bool RunSession(const HostDriver& host, SimScreen& simScreen, const ScreenInfoV01& screen,
                const Options& options, const FrameFolders& folders, ConsolePeer& console,
                ScriptPlayer& scripts, ConsoleTally& tally, OvertakeCounter& overtakes,
                RenderTiming& timing) {
    using Clock = RenderTiming::Clock;
    const double timeStep = 1.0 / options.fps;
    // Stays null with --cars 0, so the code below has to test it before asking the race for
    // anything.
    std::unique_ptr<RaceGenerator> race;
    if (options.cars > 0) {
        RaceGenerator::Options raceOptions;
        raceOptions.seed = options.seed;
        raceOptions.cars = options.cars;
        raceOptions.kind = options.kind;
        raceOptions.raceLaps = options.laps;
        raceOptions.qualifyingMinutes = options.minutes;
        race = std::make_unique<RaceGenerator>(raceOptions);
    }
    // A fixed length, or until every car has finished and a little more has been seen.
    const long long fixedFrames =
        options.seconds > 0.0 ? std::llround(options.seconds * options.fps) : -1;
    // Goes into the record of a session without cars and nowhere else; with cars, the generator's
    // own record is sent.
    const double sessionLength = options.seconds > 0.0 ? options.seconds : kEmptySessionSeconds;
    const std::set<long long> framesToSave = FramesToSave(options);
    bool saved = true;
    double nextScoring = 0.0;
    double finishedAt = -1.0;
    double now = 0.0;
    bool inRealtime = false;
    HostCamera camera;
    camera.StartOn(race ? FirstViewedCar(race->Scoring()) : -1);

    long long frame = 0;
    // A frame runs in a fixed order: end test, entry to realtime, scoring when due, scripted
    // input, the plugin's update and camera calls, drawing, then the console. Input comes before
    // those calls so that the plugin can answer a key in the same frame.
    for (;; ++frame) {
        // Worked out from the frame number and not summed up, so rounding does not pile up over a
        // long session.
        now = static_cast<double>(frame) * timeStep;
        if (fixedFrames >= 0) {
            // 2.5 s at 30 fps gives 75 frames, 0 to 74, the last at 2.467 s. A length of less than
            // half a frame rounds to no frames, and then nothing is drawn or saved.
            if (frame >= fixedFrames) {
                break;
            }
        } else if (!race) {
            if (now >= kEmptySessionSeconds) {
                break;
            }
        } else {
            // Set once, at the first frame that finds every car finished. The extra seconds count
            // from there: a finish seen at 270 s ends the session at 275 s.
            if (finishedAt < 0.0 && race->Finished()) {
                finishedAt = now;
            }
            if ((finishedAt >= 0.0 && now >= finishedAt + kAfterFinishSeconds) ||
                now >= kLongestSession) {
                break;
            }
        }
        // Comes before the scoring, so that an update in the same frame already carries the new
        // mInRealtime. At 30 fps both fall on frame 30.
        if (!inRealtime && now + kTimeTolerance >= kRealtimeAfter) {
            inRealtime = true;
            host.EnterRealtime();
            PrintLine(camera.EnterRealtime(now));
        }
        // At 30 fps this holds on every sixth frame. The tolerance is needed because nextScoring
        // is a running sum of 0.2 and may lie a hair above the frame's time.
        if (now + kTimeTolerance >= nextScoring) {
            // The update at time 0 sends the race as it was generated. After that the race moves
            // first, so the overtake counter and the plugin both get the new state.
            if (race && now > 0.0) {
                race->Advance(kScoringPeriod);
                overtakes.Update(race->Scoring());
            }
            // A copy, so that setting mInRealtime does not touch the generator's own record.
            ScoringInfoV01 scoring = race ? race->Scoring() : EmptyScoring(now, sessionLength);
            scoring.mInRealtime = inRealtime;
            const Clock::time_point scoringStart = Clock::now();
            host.UpdateScoring(scoring);
            // The clock is read again after the call has returned. Later updates find firstScoring
            // set and leave it alone.
            if (timing.firstScoring < 0.0 && scoring.mNumVehicles > 0) {
                timing.firstScoring = RenderTiming::Microseconds(Clock::now() - scoringStart);
                timing.firstScoringCars = scoring.mNumVehicles;
            }
            nextScoring += kScoringPeriod;
            DrainConsole(console, 0, options.printRanking, tally);
        }
        scripts.PressKeys(now);
        scripts.SendCommands(console, now);

        host.UpdateHardware(timeStep);
        host.UpdateGraphics(camera.Graphics());
        double controlValue = 0.0;
        // The camera takes in the replay control before it makes the record for the view question,
        // so a press in this frame is dealt with before that question is asked.
        const bool pressed = host.CheckHWControl("InstantReplay", controlValue);
        PrintLine(camera.ReplayControl(pressed, now));
        CameraControlInfoV01 control = camera.Control();
        const uint8_t answer = host.WantsToViewVehicle(control);
        PrintLine(camera.ViewAnswer(answer, control, now));

        MessageInfoV01 message = {};
        if (host.WantsToDisplayMessage(message)) {
            std::printf("message: %s\n", BoundedText(message.mText, sizeof(message.mText)).c_str());
        }

        // Two nested spans: the outer one holds the clear, the scene and the callbacks, the inner
        // one just the two callbacks. The outer one stops before the save and has the time of
        // Present added later.
        const Clock::time_point frameStart = Clock::now();
        simScreen.BeginFrame(kBackdrop);
        const Clock::time_point pluginStart = Clock::now();
        host.Screen(HostDriver::kRenderScreenBeforeOverlays, screen);
        host.Screen(HostDriver::kRenderScreenAfterOverlays, screen);
        const Clock::duration plugin = Clock::now() - pluginStart;
        simScreen.EndFrame();
        Clock::duration whole = Clock::now() - frameStart;
        if (framesToSave.count(frame) != 0) {
            // SaveFrame stands first so that it still runs after an earlier failure; the other way
            // round, && would skip it.
            saved = SaveFrame(simScreen, folders, now) && saved;
        }
        // Presented after the save, which reads the back buffer; the save is not timed.
        if (options.timing) {
            const Clock::time_point presentStart = Clock::now();
            simScreen.Present();
            whole += Clock::now() - presentStart;
            timing.AddFrame(RenderTiming::Microseconds(plugin), RenderTiming::Microseconds(whole));
        }
        DrainConsole(console, 0, options.printRanking, tally);
        camera.Advance(timeStep, now + timeStep);
    }
    // The last frame, unless chosen times were given that all fell inside the session.
    const bool timesPastTheEnd = !framesToSave.empty() && *framesToSave.rbegin() >= frame;
    // Both frame and now are one step past the last frame drawn, hence the step back for its name.
    // After 75 frames, --frames 2.5 asks for frame 75, which was not drawn, and gets frame 74 as
    // frame-2.467. When no frame was drawn there is nothing to save.
    if (frame > 0 && (options.frameTimes.empty() || timesPastTheEnd)) {
        saved = SaveFrame(simScreen, folders, now - timeStep) && saved;
    }
    // A session shorter than a second never entered realtime, so it must not leave it either.
    if (inRealtime) {
        host.ExitRealtime();
    }
    // A script may end, or the session may stop, with a key still down.
    SimKeyboard::ReleaseAllKeys();
    return saved && !scripts.sendFailed;
}

// Prepares the folder, screen, ports and focus before loading the plugin, plays the session and
// takes the plugin down again. Returns 2 for a bad script or an option this build cannot serve, 1
// for a failure while running and 0 otherwise. The order of the locals matters: they are destroyed
// in reverse, so the host goes before the console and the screen's device.
int Run(const Options& options) {
    Scripts scripts;
    std::string scriptError;
    // Checked before a folder is cleared or a device made, so a bad script leaves the files of the
    // last run untouched.
    if (!ReadScripts(options, scripts, scriptError)) {
        std::fprintf(stderr, "orvane-sim: %s\n", scriptError.c_str());
        return 2;
    }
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
    FrameFolders folders;
    folders.frames = run / "frames";
    std::error_code failure;
    fs::remove_all(folders.frames, failure);
    fs::create_directories(folders.frames, failure);
    if (failure) {
        std::fprintf(stderr, "orvane-sim: cannot make %s: %s\n", folders.frames.string().c_str(),
                     failure.message().c_str());
        return 1;
    }

    SimScreen simScreen;
    if (!simScreen.Create(options.width, options.height)) {
        std::fprintf(stderr, "orvane-sim: no Direct3D device of %dx%d: %s\n", options.width,
                     options.height, simScreen.Error().c_str());
        return 1;
    }
    if (!options.drawLog.empty()) {
        if (!simScreen.KeepsDrawLog()) {
            std::fprintf(stderr, "orvane-sim: --draw-log: this build draws on real Direct3D, "
                                 "which keeps no draw log\n");
            return 2;
        }
        // Unlike the frames folder, this one is not emptied: a log of the same name is replaced
        // and others stay.
        folders.drawLogs = CleanFolder(options.drawLog);
        fs::create_directories(folders.drawLogs, failure);
        if (failure) {
            std::fprintf(stderr, "orvane-sim: cannot make %s: %s\n",
                         folders.drawLogs.string().c_str(), failure.message().c_str());
            return 1;
        }
    }

    // The console on any free port, and another free one for the plugin's listener.
    ConsolePeer console;
    // Port 0 lets the system pick a free port, and Port() then tells which one it was.
    if (!console.Open(0)) {
        std::fprintf(stderr, "orvane-sim: cannot open the console's UDP socket on 127.0.0.1\n");
        return 1;
    }
    const uint16_t listenerPort = ConsolePeer::FreePort();
    if (listenerPort == 0) {
        std::fprintf(stderr, "orvane-sim: no free UDP port on 127.0.0.1 for the plugin's "
                             "console listener\n");
        return 1;
    }
    // Has to follow PrepareRun, which replaces the whole Orvane folder, and to come before the
    // plugin is loaded and can read the file.
    if (!WritePorts(run, console.Port(), listenerPort, error)) {
        std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("console: listening on 127.0.0.1:%u\n", static_cast<unsigned>(console.Port()));
    std::printf("console: the plugin takes commands on port %u\n",
                static_cast<unsigned>(listenerPort));
    ConsoleTally tally;
    ScriptPlayer player{scripts, listenerPort};
    // Given before the plugin is loaded, so that its first key read already finds the focus on the
    // screen's window.
    SimKeyboard::TakeFocus(simScreen.Window());

    HostDriver host;
    if (!host.Load(options.plugin)) {
        std::fprintf(stderr, "orvane-sim: %s\n", host.Error().c_str());
        return 1;
    }
    // Type and version are asked for before Create, so a library of another kind is turned away
    // before a plugin object is made from it.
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
    // These answers are printed and nothing more; RunSession makes its calls whatever they are.
    std::printf("WantsScoringUpdates: %d\n", host.WantsScoringUpdates() ? 1 : 0);
    std::printf("WantsTelemetryUpdates: %d\n", host.WantsTelemetryUpdates());
    std::printf("WantsGraphicsUpdates: %d\n", host.WantsGraphicsUpdates() ? 1 : 0);
    std::printf("HasHardwareInputs: %d\n", host.HasHardwareInputs() ? 1 : 0);
    // Drained after each stage of the start, so that the plugin's datagrams are printed close to
    // the calls that led to them.
    DrainConsole(console, 0, options.printRanking, tally);

    // mPath holds bare pointers into these two strings, so they are named locals that last beyond
    // host.Destroy.
    const std::string userData = run.string();
    const std::string optionsFile = (run / "CustomPluginVariables.JSON").string();
    EnvironmentInfoV01 environment = {};
    environment.mPath[0] = userData.c_str();
    environment.mPath[1] = optionsFile.c_str();
    host.SetEnvironment(environment);
    DrainConsole(console, 0, options.printRanking, tally);

    // One record serves the init call, the two render calls of each frame and the uninit call, so
    // the plugin is given the same device and window throughout.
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
    DrainConsole(console, 0, options.printRanking, tally);

    OvertakeCounter overtakes;
    RenderTiming timing;
    const bool saved = RunSession(host, simScreen, screen, options, folders, console, player, tally,
                                  overtakes, timing);

    // Undoes the start in reverse: the session, the screen, then the plugin itself. The device is
    // still alive here, so the plugin can let go of what it made on it.
    host.EndSession();
    host.Screen(HostDriver::kUninitScreen, screen);
    host.Shutdown();
    host.Destroy();
    // Datagrams sent during the shutdown may still be on their way, so this last drain waits where
    // the earlier ones did not.
    DrainConsole(console, kFinalDrainMilliseconds, options.printRanking, tally);

    std::printf("console: %lld datagrams received (%lld of them standings)\n", tally.received,
                tally.rankingDatagrams);
    std::printf("events: %lld overtakes, %lld spins, %lld off track, %lld finish changes\n",
                tally.overtakes, tally.spins, tally.offTracks, tally.finishes);
    if (!tally.firstFinisher.empty()) {
        std::printf("events: first to finish: %s\n", tally.firstFinisher.c_str());
    }
    // Counted from the generated standings; the demo and CI logs show this line.
    std::printf("Overtakes: %lld\n", overtakes.Count());
    if (options.timing) {
        timing.Print();
    }
    return saved ? 0 : 1;
}

} // namespace

// Brackets Run between starting and stopping the sockets library. A standard exception from Run
// ends as a message and exit code 1, and StopSockets still runs. By then Run's locals, the console
// among them, are already destroyed.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    // An empty --plugin counts as not given. argv may hold nothing at all, and then there is no
    // program path to start from.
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
