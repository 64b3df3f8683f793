// The console's commands: taken from the listener's queue on the simulation's thread and
// applied whole.

#include <cmath>

#include "core/ui/WidgetCommon.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetBackground.h"
#include "widgets/events/WidgetFastestLap.h"
#include "widgets/events/WidgetOvertake.h"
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

void ExampleInternalsPlugin::DrainConsoleCommands() {
    if (shutdownDone) {
        return;
    }
    // At most one queue's worth per call: a flood cannot hold the simulation's thread.
    ConsoleCommand command;
    // The count is tested before Pop; the other way round, a command taken at the limit would be
    // lost. Whatever is left waits for the next call.
    for (std::size_t i = 0; i < CommandQueue::kCapacity && consoleCommands.Pop(command); ++i) {
        ApplyConsoleCommand(command);
    }
}

void ExampleInternalsPlugin::ExecuteConsoleDatagram(const uint8_t* bytes, std::size_t size) {
    ConsoleCommand command;
    // Goes past the queue, so its effect comes ahead of commands still waiting there. A datagram
    // that does not decode changes nothing.
    if (DecodeConsoleCommand(bytes, size, command)) {
        ApplyConsoleCommand(command);
    }
}

WidgetCommon* ExampleInternalsPlugin::RemoteWidget(int number) const {
    // This test also vouches for the Driver Panel, which is why number 0 needs no check of its
    // own.
    if (!WidgetsExist()) {
        return nullptr;
    }
    // The console's numbering; the widgets not built yet have none.
    switch (number) {
    case 0:
        return &driverDetail->common;
    case 1:
        return driverTiming ? &driverTiming->common : nullptr;
    case 2:
        return widgetScrollingBanner ? &widgetScrollingBanner->common : nullptr;
    case 4:
        return widgetSessionStatus ? &widgetSessionStatus->common : nullptr;
    case 3:
        return widgetWeatherInfo ? &widgetWeatherInfo->common : nullptr;
    case 6:
        return widgetOvertake ? &widgetOvertake->common : nullptr;
    case 5:
        return widgetUIInfo ? &widgetUIInfo->common : nullptr;
    case 7:
        return widgetCompare3Driver ? &widgetCompare3Driver->common : nullptr;
    case 8:
        return widgetTower ? &widgetTower->common : nullptr;
    case 9:
        return widgetSpeedTrap ? &widgetSpeedTrap->common : nullptr;
    case 10:
        return widgetWeatherFull ? &widgetWeatherFull->common : nullptr;
    case 11:
        return widgetCuttingLineGap ? &widgetCuttingLineGap->common : nullptr;
    case 12:
        return widgetFastestLap ? &widgetFastestLap->common : nullptr;
    case 14:
        return widgetWinner ? &widgetWinner->common : nullptr;
    case 13:
        return widgetBackground ? &widgetBackground->common : nullptr;
    default:
        return nullptr;
    }
}

void ExampleInternalsPlugin::ApplyConsoleCommand(const ConsoleCommand& command) {
    // Camera and replay commands only leave values and flags behind; CheckHWControl and
    // WantsToViewVehicle act on them when the host next calls. The other commands take effect, or
    // send their answer, right here.
    switch (command.type) {
    case ConsoleCommandType::GetEnvironmentPath:
        SendEnvironmentPath();
        break;
    case ConsoleCommandType::StartReplay:
        // A replay started over a replay keeps the live view saved before the first.
        if (!replayActive) {
            savedCameraType = currentCameraType;
            savedSlotId = focusedSlotId;
        }
        // These values wait until CheckHWControl takes the request and sets replaySeekPending,
        // upon which WantsToViewVehicle hands them to the host. A second start before that
        // replaces the first.
        replaySlotId = command.slotId;
        replayCameraType = command.cameraType;
        replaySeconds = command.replaySeconds;
        replayRequest = true;
        replayRequestStarts = true;
        // Set at once rather than when the host reports a replay, so a second start arriving in
        // between does not save the replay's view over the live one.
        replayActive = true;
        break;
    case ConsoleCommandType::StopReplay:
        // The way back uses the same path as a start, with the saved car and camera as its target.
        // Without an earlier start, both still hold their initial -1.
        replaySlotId = savedSlotId;
        replayCameraType = savedCameraType;
        // A negative time makes WantsToViewVehicle leave the host's own replay time in place.
        replaySeconds = -1.0;
        replayRequest = true;
        replayRequestStarts = false;
        replayActive = false;
        break;
    case ConsoleCommandType::ViewVehicle:
        targetSlotId = command.slotId;
        requestedCameraType = command.cameraType;
        // Only one switch is kept: a second command before the next WantsToViewVehicle overwrites
        // the first.
        switchCameraPending = true;
        break;
    case ConsoleCommandType::DisplayOption:
        ApplyDisplayOption(command.option, command.value);
        break;
    case ConsoleCommandType::SetWidgetVisible:
        ApplyWidgetVisible(command.widgetNumber, command.visible);
        break;
    case ConsoleCommandType::SetCameraMode:
        // Taken as it comes; AutomaticCamera treats a mode it does not know as no automatic
        // switching.
        cameraMode = command.cameraMode;
        forcedCameraType = command.forcedCameraType;
        // An interval that is no duration switches at every call, as 0 does.
        cameraCycleInterval = std::isfinite(command.cycleInterval) && command.cycleInterval > 0.0
                                  ? command.cycleInterval
                                  : 0.0;
        // The first automatic move comes a full interval after the command: set at clock 20 with
        // an interval of 8, it is due at 28.
        lastCameraSwitch = pluginClock;
        break;
    case ConsoleCommandType::GetWidgetStatus:
        SendWidgetStatus();
        break;
    case ConsoleCommandType::StoreValue:
        break;
    case ConsoleCommandType::RadarImage:
        // The widget decides what it keeps: nothing before it is configured.
        if (WidgetsExist() && widgetWeatherFull) {
            widgetWeatherFull->StoreRadarImage(command.radarImage.data(),
                                               command.radarImage.size());
        }
        break;
    case ConsoleCommandType::Unknown:
        LogInt(LogMode::Append, "Unknown command received: buf[0]=%d\n", command.rawType);
        break;
    }
}

void ExampleInternalsPlugin::ApplyDisplayOption(uint8_t option, int8_t value) {
    // The options are split over two switches: those here work without widgets and return, the
    // rest pass the WidgetsExist test first. An unknown option falls through both defaults and
    // changes nothing.
    switch (static_cast<DisplayOptionType>(option)) {
    case DisplayOptionType::SetDisplayOnMonitor:
        // Only 1 turns the display on; every other value turns it off.
        displayOnMonitor = value == 1;
        return;
    case DisplayOptionType::SelectNextCategory:
        // Also without widgets; the banner restarts whether the index moved or not.
        SelectNextCategory();
        if (WidgetsExist() && widgetScrollingBanner) {
            widgetScrollingBanner->RestartStripAndPages(pluginClock);
        }
        return;
    default:
        break;
    }
    if (!WidgetsExist()) {
        return;
    }
    switch (static_cast<DisplayOptionType>(option)) {
    case DisplayOptionType::SetDriverTimingPinned:
        if (driverTiming) {
            driverTiming->pinned = value == 1;
        }
        break;
    case DisplayOptionType::SetTowerDataMode:
        // The value 1 is reserved for stepping to the next mode, so direct choices start at 2: a
        // value of 2 stores mode 0, and 7 stores mode 5.
        if (value == 1) {
            CycleTowerDataMode();
        } else if (widgetTower) {
            widgetTower->dataMode = static_cast<int32_t>(value) - 2;
        }
        break;
    case DisplayOptionType::SetGapToLeader:
        // Three widgets hold their own copy of this choice, so all of them are written to keep
        // their gaps on the same basis.
        if (widgetTower) {
            widgetTower->gapToLeader = value == 1;
        }
        if (widgetScrollingBanner) {
            widgetScrollingBanner->gapToLeader = value == 1;
        }
        if (widgetCuttingLineGap) {
            widgetCuttingLineGap->gapToLeader = value == 1;
        }
        break;
    default:
        break;
    }
}

void ExampleInternalsPlugin::ApplyWidgetVisible(uint8_t widgetNumber, uint8_t visible) {
    WidgetCommon* widget = RemoteWidget(widgetNumber);
    // Null covers both a number that names no widget and a command that arrives before the widgets
    // are built.
    if (widget == nullptr) {
        return;
    }
    // Only the active profile changes; outside the ten profiles nothing does.
    if (WidgetProfile* profile = widget->ProfileToWrite(activeProfile)) {
        // The console sends visibility while the profile stores its opposite: 0 hides, and any
        // other value shows. No status goes back from here; the console has to ask for it.
        profile->hide = visible == 0;
    }
}

} // namespace orvane
