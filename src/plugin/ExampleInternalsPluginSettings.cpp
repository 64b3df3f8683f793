/*
 * Turns the host's paths and the ini files beneath them into the plugin's settings, and opens the
 * UDP link to the remote console. SetEnvironment does its work once: it fixes the folder, starts
 * the log and the sockets, then calls LoadUI. LoadUI may run again, reading the key codes,
 * profiles and mapping paths anew, creating or rearming the widgets and ending in LoadConsoleLink,
 * which replaces the old link. The settings path must be known before the first read, since the
 * values all hang on it or on the UI file it names.
 */
#include <cstdio>
#include <cstring>

#include "core/model/BoundedText.h"
#include "core/model/ProfileFile.h"
#include "plugin/CallbackGuard.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace orvane {

namespace {

// Separators at both ends let it sit between a folder and a file name: "C:\Sim" becomes
// "C:\Sim\Orvane\", and then "C:\Sim\Orvane\Orvane.ini".
constexpr const char* kOrvaneFolder = "\\Orvane\\";
constexpr std::size_t kValueSize = 256;
// Room for a file name read into kValueSize bytes.
constexpr std::size_t kValueLength = kValueSize - 1;
constexpr const char* kDefaultConsoleHost = "localhost";

// The folder of a host path: the text before its last '/' or '\', or the whole path
// when it has neither. False when the path is empty or longer than a path field holds.
bool HostFolder(const char* hostPath, char (&folder)[ExampleInternalsPlugin::kPathSize]) {
    folder[0] = '\0';
    if (hostPath == nullptr || hostPath[0] == '\0') {
        return false;
    }
    const std::size_t length = std::strlen(hostPath);
    // A path exactly as long as the field is refused as well, because the terminating zero needs a
    // byte.
    if (length >= sizeof folder) {
        return false;
    }
    // The search runs from the end: "C:\Sim\a" has length 8 and its last separator at index 6, so
    // cut becomes 6 and the folder is "C:\Sim". A path that ends in a separator loses just that
    // separator.
    std::size_t cut = length;
    for (std::size_t i = length; i > 0; --i) {
        if (hostPath[i - 1] == '/' || hostPath[i - 1] == '\\') {
            cut = i - 1;
            break;
        }
    }
    CopyText(folder, sizeof folder, hostPath, cut);
    return true;
}

// A file of the plugin's folder; none when there is no folder or the name does not fit.
template <std::size_t N> void FileInFolder(char (&path)[N], const char* folder, const char* name) {
    // Emptied first, so that no earlier path survives a reload when there is no folder.
    path[0] = '\0';
    if (folder[0] != '\0') {
        JoinText(path, folder, name);
    }
}

// Ties one ini key to the int32_t member it fills. A pointer to member names no particular object,
// so a single static table can serve; LoadUI applies it through this.
struct KeyBinding {
    const char* section;
    const char* key;
    int32_t ExampleInternalsPlugin::*field;
};

} // namespace

void ExampleInternalsPlugin::SetEnvironment(const EnvironmentInfoV01& info) {
    GuardedCall(debugLog, "SetEnvironment", [&] {
        if (environmentSet) {
            return;
        }
        // Set before the work below, so a later call returns at once even if this one ended early.
        environmentSet = true;
        // The plugin keeps its own copies, so these paths do not depend on the host's strings
        // after the call.
        for (std::size_t i = 0; i < kPathCount; ++i) {
            CopyText(environmentPaths[i], info.mPath[i]);
        }

        // A host path that is missing or too long gives no folder: every file then
        // reads as missing instead of a file somewhere else.
        char hostFolder[kPathSize];
        if (HostFolder(info.mPath[1], hostFolder)) {
            JoinText(baseFolder, hostFolder, kOrvaneFolder);
        }
        FileInFolder(settingsFile, baseFolder, "Orvane.ini");
        FileInFolder(logFile, baseFolder, "Orvane.log");

        // Only the value 1 turns debugging on; 2, like a missing key, leaves it off.
        debugMode = ReadProfileInt(settingsFile, "UI", "debugMode", 0) == 1;
        // The log must know its file before the first line is written, and that line starts the
        // log afresh.
        debugLog.Configure(logFile, debugMode);
        LogLine(LogMode::Truncate, kPluginName);

        // Has to come before LoadUI, because LoadConsoleLink opens a socket and resolves a host
        // name, and Winsock must be started for both.
        socketsStarted = platform::StartSockets();
        LoadUI();
    });
}

void ExampleInternalsPlugin::LoadUI() {
    reinitOnDriverNameChange =
        ReadProfileInt(settingsFile, "Main", "Reinit.AllInfo.On.DriverName.Changed", 1) != 0;

    // One buffer serves four file names in turn; each is made into a full path before the next
    // read overwrites it.
    char uiIni[kValueSize];
    ReadProfileString(settingsFile, "UI", "ini", "", uiIni, kValueLength);
    FileInFolder(uiFile, baseFolder, uiIni);

    ReadProfileString(settingsFile, "Mapping", "driver.ini", "", uiIni, kValueLength);
    FileInFolder(driverMapFile, baseFolder, uiIni);
    ReadProfileString(settingsFile, "Mapping", "vehicleClass.ini", "", uiIni, kValueLength);
    FileInFolder(vehicleClassMapFile, baseFolder, uiIni);
    ReadProfileString(settingsFile, "Mapping", "vehicleName.ini", "", uiIni, kValueLength);
    FileInFolder(vehicleNameMapFile, baseFolder, uiIni);

    LogLine(LogMode::Append, "---------- Load UI -------------");
    LogString(LogMode::Append, "UI File: %s\n", uiFile);
    LogString(LogMode::Append, "Driver Mapping File: %s\n", driverMapFile);
    LogString(LogMode::Append, "Vehicle Class Mapping File: %s\n", vehicleClassMapFile);
    LogString(LogMode::Append, "Vehicle Name Mapping File: %s\n", vehicleNameMapFile);

    static const KeyBinding keyboard[] = {
        {"Keyboard", "toggleDisplayOnMonitor.modifier.virtualCode",
         &ExampleInternalsPlugin::toggleDisplayOnMonitorModifier},
        {"Keyboard", "toggleDisplayOnMonitor.key.virtualCode",
         &ExampleInternalsPlugin::toggleDisplayOnMonitorKey},
        {"Keyboard", "cycleCategories.modifier.virtualCode",
         &ExampleInternalsPlugin::cycleCategoriesModifier},
        {"Keyboard", "cycleCategories.key.virtualCode",
         &ExampleInternalsPlugin::cycleCategoriesKey},
        {"Keyboard", "cycleTower.modifier.virtualCode",
         &ExampleInternalsPlugin::cycleTowerModifier},
        {"Keyboard", "cycleTower.key.virtualCode", &ExampleInternalsPlugin::cycleTowerKey},
        {"Keyboard", "reloadUI.modifier.virtualCode", &ExampleInternalsPlugin::reloadUIModifier},
        {"Keyboard", "reloadUI.key.virtualCode", &ExampleInternalsPlugin::reloadUIKey},
    };
    for (const KeyBinding& binding : keyboard) {
        // A key missing from the file reads as 0.
        this->*binding.field = ReadProfileInt(settingsFile, binding.section, binding.key, 0);
    }

    static const char* const cameraTypeKeys[5] = {
        "camera.tvCockpit.modifier.virtualCode", "camera.cockpit.modifier.virtualCode",
        "camera.nosecam.modifier.virtualCode",   "camera.swingman.modifier.virtualCode",
        "camera.track.modifier.virtualCode",
    };
    // The position in cameraTypeKeys is the index in cameraTypeModifiers, from 0 for tvCockpit to
    // 4 for track, so reordering the names would move the modifiers to other cameras.
    for (int i = 0; i < 5; ++i) {
        cameraTypeModifiers[i] =
            ReadProfileInt(settingsFile, "Keyboard.CameraControl", cameraTypeKeys[i], 0);
    }
    for (int digit = 0; digit < 10; ++digit) {
        char key[32];
        // Digit 7 reads "7.key.virtualCode": 17 characters and the terminating zero, well within
        // the 32 bytes.
        std::snprintf(key, sizeof key, "%d.key.virtualCode", digit);
        digitKeys[digit] = ReadProfileInt(settingsFile, "Keyboard.CameraControl", key, 0);
    }

    profileCount = ReadProfileInt(uiFile, "Profiles", "count", 0);
    cycleProfilesModifier =
        ReadProfileInt(uiFile, "Profiles", "cycleProfiles.modifier.virtualCode", 0);
    cycleProfilesKey = ReadProfileInt(uiFile, "Profiles", "cycleProfiles.key.virtualCode", 0);
    LogInt(LogMode::Append, "Number of profiles: %d\n", profileCount);

    // The core has room for ten profiles, whatever the file claims.
    for (int32_t n = 1; n <= profileCount && n <= kProfileSlots; ++n) {
        // The file counts profiles from 1 and the array from 0, so "Profile.1" fills slot 0. With
        // a count of 12 the loop ends after "Profile.10", while profileCount keeps the 12; a count
        // of 0 or less reads none. The section name stays in scratchBuffer just long enough for
        // the read below.
        std::snprintf(reinterpret_cast<char*>(scratchBuffer), sizeof scratchBuffer, "Profile.%d",
                      n);
        cameraControlProfiles[n - 1].disableCameraControl =
            ReadProfileInt(uiFile, reinterpret_cast<const char*>(scratchBuffer),
                           "disable.camera.control", 0) != 0;
    }

    pinUnpinModifier =
        ReadProfileInt(settingsFile, "Keyboard.DriverTiming", "PinUnpin.modifier.virtualCode", 0);
    pinUnpinKey =
        ReadProfileInt(settingsFile, "Keyboard.DriverTiming", "PinUnpin.key.virtualCode", 0);

    // The first load finds no widgets, nor does the one in PreReset, and both create them; a
    // reload with widgets in place rearms them. The paths above must be set by now, because widget
    // constructors take baseFolder and uiFile.
    if (WidgetsExist()) {
        RearmWidgets();
    } else {
        CreateWidgets();
    }

    LoadConsoleLink();
}

void ExampleInternalsPlugin::LoadConsoleLink() {
    // After Shutdown nothing would close a new socket (a reload hotkey, for instance).
    if (shutdownDone) {
        return;
    }
    // What the old link was given goes out on it before its socket closes.
    consoleSender.Stop();
    if (sendSocket != INVALID_SOCKET) {
        closesocket(sendSocket);
        sendSocket = INVALID_SOCKET;
    }

    consolePort = static_cast<uint16_t>(ReadProfileInt(settingsFile, "RemoteConsole", "Port", 668));
    char serverHostName[kValueSize];
    ReadProfileString(settingsFile, "RemoteConsole", "Address", kDefaultConsoleHost, serverHostName,
                      kValueLength);
    const uint32_t periodMilliseconds = static_cast<uint32_t>(
        ReadProfileInt(settingsFile, "RemoteConsole", "send.ranking.every.ms", 1000));
    // Kept in seconds: 250 in the file gives 0.25, the default of 1000 gives 1.0.
    rankingSendPeriod = static_cast<float>(periodMilliseconds) / 1000.0f;

    sendSocket = platform::OpenUdpSocket();
    if (sendSocket == INVALID_SOCKET) {
        LogLine(LogMode::Append, "Console link: no socket");
        return;
    }

    addrinfo hints = {};
    // IPv4 only, to match the sockaddr_in the result is copied into. The lookup names no service,
    // so the port is filled in separately below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = 0;
    addrinfo* results = nullptr;
    const int resolved = getaddrinfo(serverHostName, nullptr, &hints, &results);
    consoleAddress = {};
    // Withdrawn before the result is examined, so a failed lookup cannot leave the previous
    // console's address in force.
    consoleAddressValid = false;
    if (resolved == 0 && results != nullptr && results->ai_addr != nullptr &&
        results->ai_addrlen >= sizeof(sockaddr_in)) {
        sockaddr_in first;
        // Copied as bytes, not read through a cast pointer, and before freeaddrinfo releases the
        // list.
        std::memcpy(&first, results->ai_addr, sizeof first);
        consoleAddress.sin_family = AF_INET;
        consoleAddress.sin_addr = first.sin_addr;
        // The socket address holds its port in network byte order, while consolePort stays in the
        // host's.
        consoleAddress.sin_port = htons(consolePort);
        consoleAddressValid = true;
    } else {
        LogString(LogMode::Append, "Console link: cannot resolve %s\n", serverHostName);
    }
    if (results != nullptr) {
        freeaddrinfo(results);
    }

    listenPort =
        static_cast<uint16_t>(ReadProfileInt(settingsFile, "Plugin.ConsoleListener", "Port", 670));

    // One listener at a time, and only towards a console the plugin can reach; a port
    // that cannot be bound leaves the console without a say until the next load.
    consoleListener.Stop();
    if (consoleAddressValid) {
        if (!consoleSender.Start(sendSocket, consoleAddress, debugLog)) {
            LogLine(LogMode::Append, "Console link: no sender");
        }
        // Started whether or not the sender came up; within this block nothing else holds it back.
        consoleListener.Start(listenPort, consoleAddress.sin_addr, consoleCommands, debugLog);
    }
}

} // namespace orvane
