#pragma once
// The plugin object: the simulation's callbacks and the owner of every piece of state
// that more than one part of the plugin reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "InternalsPlugin.h"
#include "Sockets.h"
#include "console/CommandQueue.h"
#include "console/ConsoleCommand.h"
#include "console/ConsoleDatagrams.h"
#include "console/ConsoleListener.h"
#include "console/ConsoleSender.h"
#include "core/log/DebugLog.h"
#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "core/model/ProfileFileSnapshot.h"
#include "core/model/ProfileSectionCache.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetProfile.h"

namespace orvane {

class DriverDetail;
class DriverTiming;
class WidgetCommon;
class WidgetBackground;
class WidgetScrollingBanner;
class WidgetWeatherInfo;
class WidgetSessionStatus;
class WidgetUIInfo;
class WidgetOvertake;
class WidgetCompare3Driver;
class WidgetTower;
class WidgetSpeedTrap;
class WidgetReplay;
class WidgetWeatherFull;
class WidgetCuttingLineGap;
class WidgetFastestLap;
class WidgetWinner;

constexpr const char* kPluginName = "Orvane - v3.0.1";
constexpr int32_t kPluginVersion = 5;

class ExampleInternalsPlugin final : public InternalsPluginV05 {
public:
    static constexpr std::size_t kPathCount = 16;
    static constexpr std::size_t kPathSize = 800;
    static constexpr std::size_t kFileSize = 1000;
    static constexpr int kProfileSlots = 10;

    ExampleInternalsPlugin();
    ~ExampleInternalsPlugin();
    ExampleInternalsPlugin(const ExampleInternalsPlugin&) = delete;
    ExampleInternalsPlugin& operator=(const ExampleInternalsPlugin&) = delete;

    // Slot 0: what the host's compiler makes of a virtual destructor.
    void* ScalarDeletingDestructor(uint32_t flags) override;

    void Startup(int32_t version) override;
    void Shutdown() override;
    void StartSession() override;
    void EndSession() override;
    void EnterRealtime() override;
    void ExitRealtime() override;
    bool WantsScoringUpdates() override;
    void UpdateScoring(const ScoringInfoV01& info) override;
    int32_t WantsTelemetryUpdates() override;
    void UpdateTelemetry(const TelemInfoV01& info) override;
    bool WantsGraphicsUpdates() override;
    bool RequestCommentary(CommentaryRequestInfoV01& info) override;
    bool HasHardwareInputs() override;
    void UpdateHardware(const double timeStep) override;
    void EnableHardware() override;
    void DisableHardware() override;
    bool CheckHWControl(const char* const controlName, double& value) override;
    uint8_t WantsToViewVehicle(CameraControlInfoV01& camera) override;
    void UpdateGraphics(const GraphicsInfoV02& graphics) override;
    bool WantsToDisplayMessage(MessageInfoV01& message) override;
    void SetEnvironment(const EnvironmentInfoV01& info) override;
    void InitScreen(const ScreenInfoV01& screen) override;
    void UninitScreen(const ScreenInfoV01& screen) override;
    void RenderScreenBeforeOverlays(const ScreenInfoV01& screen) override;
    void RenderScreenAfterOverlays(const ScreenInfoV01& screen) override;
    void PreReset(const ScreenInfoV01& screen) override;
    void PostReset(const ScreenInfoV01& screen) override;

    // Settings and the core's profile keys; creates the widgets or re-arms them.
    void LoadUI();

    // Applies, whole and in arrival order, the console commands the listener has queued
    // since the last call. Every callback that uses the fields they write calls it first.
    void DrainConsoleCommands();
    // One decoded command's effect on the plugin and its widgets.
    void ApplyConsoleCommand(const ConsoleCommand& command);
    // Decodes one datagram as the listener would and applies it at once.
    void ExecuteConsoleDatagram(const uint8_t* bytes, std::size_t size);

    // Shared by the hotkeys and the console.
    // 0 (all) -> 1 -> ... -> N -> 0 over the N categories of the session; 0 with none.
    void SelectNextCategory();
    // The Tower's data column: (dataMode + 1) % 6, the remainder taking the dividend's sign.
    void CycleTowerDataMode();
    // profileCount as far as it bounds activeProfile: 0 to 10.
    int32_t UsableProfileCount() const;

    // The widgets exist once the Driver Panel, built last, is there.
    bool WidgetsExist() const { return driverDetail != nullptr; }
    // The widget the console knows by this number (0 to 14); null when the number names
    // none or the widget is not built.
    WidgetCommon* RemoteWidget(int number) const;

    // The car's record, built from the mapping files the first time the car or a new
    // driver in it is seen. `known` is the table's record for the car's slot when the
    // caller found it already, null to look it up here.
    DriverInfo& GetDriverInfo(const VehicleScoringInfoV01& vehicle, DriverInfo* known = nullptr);
    void UpdateBestTimes(const VehicleScoringInfoV01& vehicle, DriverInfo& record,
                         TimingInfo& overall, TimingInfo& category);

    void SendSessionEvent(SessionEventValue value);
    // Which widgets the active profile shows; only once the widgets are configured.
    void SendWidgetStatus();
    // Built in a buffer of its own: 1024 bytes do not fit scratchBuffer.
    void SendEnvironmentPath();

    void LogLine(LogMode mode, const char* text) const { debugLog.Line(mode, text); }
    void LogString(LogMode mode, const char* format, const char* text) const {
        debugLog.String(mode, format, text);
    }
    void LogInt(LogMode mode, const char* format, int32_t value) const {
        debugLog.Int(mode, format, value);
    }

    // Host state and flags.
    bool active = false;
    bool inRealtime = false;
    bool isRace = false;
    int32_t numVehicles = 0;
    bool screenReady = false;
    void* appWindow = nullptr;
    bool showNamePending = true;
    bool winnerShown = false;

    // Clock and ranking timer.
    double pluginClock = 0.0;
    double lastRankingSend = 0.0;
    float rankingSendPeriod = 1.0f;

    // Files and settings.
    bool environmentSet = false;
    char environmentPaths[kPathCount][kPathSize] = {};
    char baseFolder[kPathSize] = {};
    char settingsFile[kPathSize] = {};
    char logFile[kPathSize] = {};
    char uiFile[kFileSize] = {};
    char driverMapFile[kFileSize] = {};
    char vehicleClassMapFile[kFileSize] = {};
    char vehicleNameMapFile[kFileSize] = {};
    bool debugMode = false;
    bool reinitOnDriverNameChange = true;
    // A new driver's own mapping section, and those that new drivers share (a vehicle's, a
    // class's, the default), each read once while shared: during one scoring update's first
    // pass only. Apart, so that the drivers' and vehicles' own never push a class out.
    // While shared, each mapping file is also read whole once (when a new driver needs it)
    // and its sections are listed from that snapshot.
    ProfileSection driverMapSection;
    ProfileSectionCache vehicleNameMapSections;
    ProfileSectionCache vehicleClassMapSections;
    ProfileFileSnapshot driverMapSnapshot;
    ProfileFileSnapshot vehicleNameMapSnapshot;
    ProfileFileSnapshot vehicleClassMapSnapshot;
    bool mappingSectionsShared = false;

    // Keyboard. The keys are read through these two, so that tests can put a table of
    // keys in place of the system's keyboard (the Windows tests cannot press real keys).
    using KeyDownFunction = bool (*)(int32_t virtualCode);
    using FocusFunction = void* (*)();
    static bool SystemKeyDown(int32_t virtualCode);
    static void* SystemFocusWindow();
    KeyDownFunction keyDown = &ExampleInternalsPlugin::SystemKeyDown;
    FocusFunction focusWindow = &ExampleInternalsPlugin::SystemFocusWindow;
    int32_t toggleDisplayOnMonitorModifier = 0;
    int32_t toggleDisplayOnMonitorKey = 0;
    int32_t cycleCategoriesModifier = 0;
    int32_t cycleCategoriesKey = 0;
    int32_t cycleTowerModifier = 0;
    int32_t cycleTowerKey = 0;
    int32_t reloadUIModifier = 0;
    int32_t reloadUIKey = 0;
    int32_t pinUnpinModifier = 0;
    int32_t pinUnpinKey = 0;
    int32_t cycleProfilesModifier = 0;
    int32_t cycleProfilesKey = 0;
    int32_t digitKeys[10] = {};
    int32_t cameraTypeModifiers[5] = {};
    int32_t typedNumber = 0;
    double digitTime = 0.0;
    int32_t lastKey = 0;
    int32_t pendingPlace = 0;

    // Profiles and display.
    int32_t profileCount = 0;
    WidgetProfile cameraControlProfiles[kProfileSlots];
    int32_t activeProfile = 0;
    int32_t activeCategoryIndex = 0;
    bool displayOnMonitor = true;

    // Fonts, colours, pictures and scale factors; its designHeight of 0 loads them on
    // the next frame.
    DrawingResources resources;

    // Widgets, owned; built by LoadUI with the Driver Panel last.
    std::unique_ptr<WidgetBackground> widgetBackground;
    std::unique_ptr<DriverDetail> driverDetail;
    std::unique_ptr<DriverTiming> driverTiming;
    std::unique_ptr<WidgetScrollingBanner> widgetScrollingBanner;
    std::unique_ptr<WidgetWeatherInfo> widgetWeatherInfo;
    std::unique_ptr<WidgetSessionStatus> widgetSessionStatus;
    std::unique_ptr<WidgetUIInfo> widgetUIInfo;
    std::unique_ptr<WidgetOvertake> widgetOvertake;
    std::unique_ptr<WidgetCompare3Driver> widgetCompare3Driver;
    std::unique_ptr<WidgetTower> widgetTower;
    std::unique_ptr<WidgetSpeedTrap> widgetSpeedTrap;
    std::unique_ptr<WidgetReplay> widgetReplay;
    std::unique_ptr<WidgetWeatherFull> widgetWeatherFull;
    std::unique_ptr<WidgetCuttingLineGap> widgetCuttingLineGap;
    std::unique_ptr<WidgetFastestLap> widgetFastestLap;
    std::unique_ptr<WidgetWinner> widgetWinner;

    // Driver and timing model.
    DriverInfoTable driverInfoTable;
    CategoryTimingTable categoryTimingTable;
    std::unique_ptr<TimingInfo> overallTiming;
    ByPlaceTable byPlace;
    int32_t focusedSlotId = -1;
    DriverInfo* focusedDriver = nullptr;

    // Camera and replay.
    int32_t currentCameraType = -1;
    int32_t requestedCameraType = -1;
    bool switchCameraPending = false;
    int32_t targetSlotId = -1;
    uint8_t replayState = 0;
    bool replayRequest = false;
    bool replaySeekPending = false;
    double replaySeconds = 0.0;
    int32_t replaySlotId = -1;
    int32_t replayCameraType = -1;
    int32_t savedSlotId = -1;
    int32_t savedCameraType = -1;
    int32_t cameraMode = 0;
    int32_t forcedCameraType = -1;
    double cameraCycleInterval = 0.0;
    double lastCameraSwitch = 0.0;
    // The host's replay flag as the last WantsToViewVehicle saw it, and whether the
    // waiting replay request starts a replay (else it stops one): a start presses the
    // replay control only while the host shows none, whatever order the host calls in.
    bool hostReplayActive = false;
    bool replayRequestStarts = false;

    // Console link. consoleAddressValid is false while the console's host name did not
    // resolve: then nothing is sent until the next load.
    SOCKET sendSocket = INVALID_SOCKET;
    sockaddr_in consoleAddress = {};
    bool consoleAddressValid = false;
    // Puts every datagram on the wire from its own thread, through sendSocket, in the
    // order posted; runs while a console link exists.
    ConsoleSender consoleSender;
    uint16_t consolePort = 0;
    uint16_t listenPort = 0;
    // Filled by the listener's thread, emptied by DrainConsoleCommands; the listener
    // (declared after the queue, so it goes first) runs while a console link exists.
    CommandQueue consoleCommands;
    ConsoleListener consoleListener;
    uint8_t scratchBuffer[1000] = {};
    uint8_t replyBuffer[kEnvironmentPathMessageSize] = {};

private:
    void ShutdownOnce();
    void CreateWidgets();
    void DeleteWidgets();
    // The widgets are configured again on the next frame, not built again.
    void RearmWidgets();
    void InitializeWidgets(const ScreenInfoV01& screen);
    void RenderWidgets(const ScreenInfoV01& screen);
    // Everything created on the host's device goes before the device is reset or ends.
    void ReleaseDeviceObjects();
    void LoadConsoleLink();
    // Hands one encoded datagram to the sender; nothing while there is no console link.
    void SendToConsole(const uint8_t* bytes, std::size_t size);
    void ApplyDisplayOption(uint8_t option, int8_t value);
    void ApplyWidgetVisible(uint8_t widgetNumber, uint8_t visible);
    void ResolveIdentity(const VehicleScoringInfoV01& vehicle, DriverInfo& record);
    void LogNewDriver(const VehicleScoringInfoV01& vehicle, const DriverInfo& record) const;
    void FindRecords(const ScoringInfoV01& info, int32_t cars);
    // index: the car's entry in the host's array, under which the first pass keeps the
    // car's record and category for the second.
    void ScoringFirstPass(const ScoringInfoV01& info, const VehicleScoringInfoV01& vehicle,
                          std::size_t index);
    // focusedPlace: the followed car's place once it is met.
    void ScoringSecondPass(const ScoringInfoV01& info, const VehicleScoringInfoV01& vehicle,
                           std::size_t index, int32_t& focusedPlace);
    void SendRanking(const ScoringInfoV01& info);
    void PollKeys();
    bool PollDigits();
    void PollHotkeys();
    void CommitTypedNumber();
    bool KeyDown(int32_t virtualCode) const;
    bool DigitsDisabled() const;
    // activeProfile from a 1-based profile number p >= 1; then the widget status goes out.
    void SelectProfileNumber(int32_t profileNumber);
    void FollowCameraType(int32_t cameraType);
    uint8_t AutomaticCamera(CameraControlInfoV01& camera);
    uint8_t FollowLeader(CameraControlInfoV01& camera);
    uint8_t CycleCars(CameraControlInfoV01& camera);
    DebugLog debugLog;
    // Reused for every category lookup, so a scoring update allocates nothing.
    std::string strKey;
    // Each car's record and category as the first pass of this update found them (at most
    // one car per place), so the second pass looks neither up again.
    std::array<DriverInfo*, kPlaceCount> passRecords{};
    std::array<TimingInfo*, kPlaceCount> passCategories{};
    bool shutdownDone = false;
    bool socketsStarted = false;
};

} // namespace orvane
