/*
 * Runs the plugin's life cycle: it builds, re-arms and deletes the widgets, resets the session
 * state, and passes encoded datagrams to the console's sender. Session callbacks empty the driver
 * tables before anything new fills them, and announce the start or end to the console. Shutdown
 * and the destructor share one routine that acts once and takes things down in a fixed order:
 * listener, sender, socket, widgets, socket layer. The widgets count as existing exactly while the
 * Driver Panel does, so it is built last and deleted first. Outgoing messages are encoded into one
 * of two member buffers and leave through SendToConsole.
 */
#include "plugin/ExampleInternalsPlugin.h"

#include <cstdio>
#include <new>

#include "plugin/CallbackGuard.h"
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
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/DriverTiming.h"
#include "widgets/standings/WidgetCompare3Driver.h"
#include "widgets/standings/WidgetCuttingLineGap.h"
#include "widgets/standings/WidgetScrollingBanner.h"
#include "widgets/standings/WidgetTower.h"

namespace orvane {

namespace {

// Empties the driver and category tables, first taking the category entries' addresses
// from the copies of records that outlive them (byPlace, the board's), so none is read
// after its entry is freed.
void ClearDriverTables(ExampleInternalsPlugin& plugin) {
    UnlinkCategories(plugin.byPlace);
    // The board's snapshot can be reached only through its widget, and this test covers that
    // pointer too, because CreateWidgets builds the board before the Driver Panel.
    if (plugin.WidgetsExist()) {
        UnlinkCategories(plugin.widgetCuttingLineGap->snapshot);
    }
    plugin.driverInfoTable.clear();
    plugin.categoryTimingTable.clear();
}

} // namespace

ExampleInternalsPlugin::ExampleInternalsPlugin() {
    // This flag is not among the fields the class declares with initial values, so it is set here.
    replayActive = false;
}

ExampleInternalsPlugin::~ExampleInternalsPlugin() {
    GuardedCall(debugLog, "~ExampleInternalsPlugin", [&] { ShutdownOnce(); });
}

void* ExampleInternalsPlugin::ScalarDeletingDestructor(uint32_t flags) {
    // Bit 0 of flags decides who frees the storage: 1 destroys the object and frees it, 0 destroys
    // it and leaves the memory to the caller. After a free, the returned address is a bare value
    // that must not be dereferenced.
    this->~ExampleInternalsPlugin();
    if ((flags & 1U) != 0) {
        ::operator delete(static_cast<void*>(this));
    }
    return this;
}

void ExampleInternalsPlugin::Startup(int32_t) {}

void ExampleInternalsPlugin::Shutdown() {
    GuardedCall(debugLog, "Shutdown", [&] { ShutdownOnce(); });
}

void ExampleInternalsPlugin::ShutdownOnce() {
    if (shutdownDone) {
        return;
    }
    // Set before the work, so the destructor running after Shutdown returns above, and
    // DrainConsoleCommands applies nothing from here on.
    shutdownDone = true;
    // No command is applied once Shutdown has begun: the listener ends first and what it
    // queued goes with it.
    consoleListener.Stop();
    consoleCommands.Clear();
    // What was posted goes out before the socket closes; nothing is sent after Shutdown.
    consoleSender.Stop();
    if (sendSocket != INVALID_SOCKET) {
        closesocket(sendSocket);
        // With the handle back at INVALID_SOCKET, SendToConsole drops whatever later code tries to
        // send.
        sendSocket = INVALID_SOCKET;
    }
    focusedDriver = nullptr;
    active = false;
    DeleteWidgets();
    // The socket layer ends last, once the listener, the sender and the socket that use it are
    // finished, and only if it was started.
    if (socketsStarted) {
        platform::StopSockets();
        socketsStarted = false;
    }
}

// Should a constructor throw, the Driver Panel at the end stays unbuilt, so WidgetsExist remains
// false and code that tests it leaves the partial set alone.
void ExampleInternalsPlugin::CreateWidgets() {
    LogLine(LogMode::Append, "Creating Widgets ....");
    widgetBackground = std::make_unique<WidgetBackground>(baseFolder, uiFile);
    driverTiming = std::make_unique<DriverTiming>(baseFolder, uiFile);
    widgetScrollingBanner = std::make_unique<WidgetScrollingBanner>(baseFolder, uiFile);
    widgetWeatherInfo = std::make_unique<WidgetWeatherInfo>(baseFolder, uiFile);
    widgetSessionStatus = std::make_unique<WidgetSessionStatus>(baseFolder, uiFile);
    widgetUIInfo = std::make_unique<WidgetUIInfo>(baseFolder, uiFile);
    widgetOvertake = std::make_unique<WidgetOvertake>(baseFolder, uiFile);
    widgetCompare3Driver = std::make_unique<WidgetCompare3Driver>(baseFolder, uiFile);
    widgetTower = std::make_unique<WidgetTower>(baseFolder, uiFile);
    widgetSpeedTrap = std::make_unique<WidgetSpeedTrap>(baseFolder, uiFile);
    widgetReplay = std::make_unique<WidgetReplay>(baseFolder, uiFile);
    widgetWeatherFull = std::make_unique<WidgetWeatherFull>(baseFolder, uiFile);
    widgetCuttingLineGap = std::make_unique<WidgetCuttingLineGap>(baseFolder, uiFile);
    widgetFastestLap = std::make_unique<WidgetFastestLap>(baseFolder, uiFile);
    widgetWinner = std::make_unique<WidgetWinner>(baseFolder, uiFile);
    driverDetail = std::make_unique<DriverDetail>(baseFolder, uiFile);
    LogLine(LogMode::Append, "Widgets Created.");
}

// The Driver Panel goes first, so WidgetsExist is false before another widget disappears.
// Resetting an empty pointer does nothing, so a partly built set can be deleted as well.
void ExampleInternalsPlugin::DeleteWidgets() {
    driverDetail.reset();
    driverTiming.reset();
    widgetScrollingBanner.reset();
    widgetWeatherInfo.reset();
    widgetSessionStatus.reset();
    widgetUIInfo.reset();
    widgetOvertake.reset();
    widgetCompare3Driver.reset();
    widgetTower.reset();
    widgetSpeedTrap.reset();
    widgetReplay.reset();
    widgetWeatherFull.reset();
    widgetCuttingLineGap.reset();
    widgetFastestLap.reset();
    widgetWinner.reset();
    widgetBackground.reset();
}

// Dereferences the widgets without a test, so it may be called only while WidgetsExist is true.
// Until the Driver Panel is configured again, SendWidgetStatus stays silent.
void ExampleInternalsPlugin::RearmWidgets() {
    widgetBackground->common.initialized = false;
    driverTiming->common.initialized = false;
    widgetScrollingBanner->common.initialized = false;
    widgetWeatherInfo->common.initialized = false;
    widgetSessionStatus->common.initialized = false;
    widgetUIInfo->common.initialized = false;
    widgetOvertake->common.initialized = false;
    widgetCompare3Driver->common.initialized = false;
    widgetTower->common.initialized = false;
    widgetSpeedTrap->common.initialized = false;
    widgetReplay->common.initialized = false;
    widgetWeatherFull->common.initialized = false;
    widgetCuttingLineGap->common.initialized = false;
    widgetFastestLap->common.initialized = false;
    widgetWinner->common.initialized = false;
    driverDetail->common.initialized = false;
    resources.designHeight = 0;
}

void ExampleInternalsPlugin::SendWidgetStatus() {
    // The order matters: the second test dereferences the pointer that the first one checks.
    if (!WidgetsExist() || !driverDetail->common.initialized) {
        return;
    }
    // Widgets not built report hidden.
    bool shown[kRemoteWidgetCount] = {};
    for (int number = 0; number < kRemoteWidgetCount; ++number) {
        const WidgetCommon* widget = RemoteWidget(number);
        // Each index is the console's widget number, so this array and RemoteWidget must keep the
        // same numbering.
        shown[number] = widget != nullptr && !widget->Profile(activeProfile).hide;
    }
    SendToConsole(replyBuffer, EncodeWidgetStatus(replyBuffer, sizeof replyBuffer, shown));
}

void ExampleInternalsPlugin::StartSession() {
    GuardedCall(debugLog, "StartSession", [&] {
        ClearDriverTables(*this);
        // Without this record FollowLeader leaves the camera alone, so the old session's leader is
        // not followed into the new one.
        overallTiming.reset();
        // The banners of the old session go, with everything they had queued.
        if (WidgetsExist()) {
            widgetOvertake->StartSession();
            widgetFastestLap->StartSession();
            widgetWinner->StartSession();
        }

        active = true;
        focusedSlotId = -1;
        requestedCameraType = -1;
        // The clock restarts, so the times measured on it restart too. If lastCameraSwitch stayed
        // at 500 with an interval of 10, CycleCars would not move until the new clock reached 510.
        pluginClock = 0.0;
        lastRankingSend = 0.0;
        // A plain pointer to a driver record: it is emptied along with the tables so that it
        // cannot lead to a record that is gone.
        focusedDriver = nullptr;
        // State 0 lets CheckHWControl press the replay control once for the new session;
        // WantsToViewVehicle then moves the state from 1 to 2.
        replayState = 0;
        replayRequest = false;
        // A number typed just before the restart must not be committed in the new session.
        typedNumber = 0;
        digitTime = 0.0;

        SendSessionEvent(SessionEventValue::Started);

        winnerShown = false;
        lastCameraSwitch = pluginClock;
    });
}

void ExampleInternalsPlugin::EndSession() {
    GuardedCall(debugLog, "EndSession", [&] {
        // Cleared first, so CheckHWControl refuses from here on. The rows of byPlace remain, with
        // only their category links removed.
        active = false;
        ClearDriverTables(*this);
        overallTiming.reset();
        focusedDriver = nullptr;
        SendSessionEvent(SessionEventValue::Ended);
    });
}

void ExampleInternalsPlugin::EnterRealtime() {
    // State 2 skips the opening press, so in realtime the replay control is pressed only for a
    // waiting request.
    replayState = 2;
    replayRequest = false;
}

void ExampleInternalsPlugin::ExitRealtime() {}

bool ExampleInternalsPlugin::WantsScoringUpdates() {
    return true;
}

int32_t ExampleInternalsPlugin::WantsTelemetryUpdates() {
    return 0;
}

void ExampleInternalsPlugin::UpdateTelemetry(const TelemInfoV01&) {}

bool ExampleInternalsPlugin::WantsGraphicsUpdates() {
    return true;
}

bool ExampleInternalsPlugin::RequestCommentary(CommentaryRequestInfoV01&) {
    return false;
}

bool ExampleInternalsPlugin::HasHardwareInputs() {
    // The plugin does supply an input: the InstantReplay press that CheckHWControl reports.
    return true;
}

void ExampleInternalsPlugin::EnableHardware() {
    // The same flag is written by the session callbacks, so whichever call came last decides it.
    active = true;
}

void ExampleInternalsPlugin::DisableHardware() {
    active = false;
}

bool ExampleInternalsPlugin::WantsToDisplayMessage(MessageInfoV01& message) {
    return GuardedCall(debugLog, "WantsToDisplayMessage", false, [&] {
        // Outside realtime the flag is left set, so the name waits for the first call in realtime
        // and is then shown once.
        if (!inRealtime || !showNamePending) {
            return false;
        }
        showNamePending = false;
        message.mDestination = 0;
        message.mTranslate = 0;
        std::snprintf(message.mText, sizeof message.mText, "%s", kPluginName);
        return true;
    });
}

void ExampleInternalsPlugin::SendSessionEvent(SessionEventValue value) {
    // scratchBuffer is shared with the key text in FollowCameraType, so nothing may rely on its
    // contents after the call that filled it.
    const std::size_t size = EncodeSessionEvent(scratchBuffer, sizeof scratchBuffer, value);
    SendToConsole(scratchBuffer, size);
}

void ExampleInternalsPlugin::SendEnvironmentPath() {
    SendToConsole(replyBuffer,
                  EncodeEnvironmentPath(replyBuffer, sizeof replyBuffer, environmentPaths[1]));
}

void ExampleInternalsPlugin::SendToConsole(const uint8_t* bytes, std::size_t size) {
    // A size of 0 means there is nothing to send, so callers can pass an encoder's result straight
    // on.
    if (sendSocket == INVALID_SOCKET || !consoleAddressValid || size == 0) {
        return;
    }
    consoleSender.Post(bytes, size);
}

} // namespace orvane
