/*
 * Ties the widgets to the life of the host's screen: it drops what belongs to the Direct3D device,
 * and draws in two passes, before and after the simulation's overlays. InitScreen and PostReset
 * open the gate screenReady, UninitScreen and PreReset close it, and both render callbacks stop
 * while it is closed. The first pass also loads the shared resources and initialises the widgets,
 * so the second draws nothing until that has happened. A return inside a GuardedCall lambda ends
 * the lambda, skipping the EXIT log line.
 */
#include <cstring>

#include "plugin/CallbackGuard.h"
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
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/DriverTiming.h"
#include "widgets/standings/WidgetCompare3Driver.h"
#include "widgets/standings/WidgetCuttingLineGap.h"
#include "widgets/standings/WidgetScrollingBanner.h"
#include "widgets/standings/WidgetTower.h"

namespace orvane {

namespace {

constexpr uint8_t kLocationMonitor = 2;
constexpr uint8_t kLocationOnTrack = 3;
constexpr char kReplayPage[] = "REPLAY_FULLSCREEN";

// On track, or on the monitor's full-screen replay page (a longer page name that starts
// with it counts too). The page is read no further than its field.
bool LocationDrawn(const ScreenInfoV01& screen) {
    if (screen.mOptionsLocation == kLocationOnTrack) {
        return true;
    }
    // The size counts the terminating zero, so 18 - 1 = 17 characters are compared:
    // "REPLAY_FULLSCREEN_2" matches, "REPLAY" alone does not.
    constexpr std::size_t kPrefix = sizeof kReplayPage - 1;
    static_assert(kPrefix <= sizeof screen.mOptionsPage, "the page field holds the prefix");
    return screen.mOptionsLocation == kLocationMonitor &&
           std::strncmp(screen.mOptionsPage, kReplayPage, kPrefix) == 0;
}

} // namespace

// Keeps the window and opens the gate, nothing more: loading waits for the first render call,
// whose record supplies the device and the screen size.
void ExampleInternalsPlugin::InitScreen(const ScreenInfoV01& screen) {
    appWindow = screen.mAppWindow;
    screenReady = true;
}

void ExampleInternalsPlugin::UninitScreen(const ScreenInfoV01&) {
    GuardedCall(debugLog, "UninitScreen", [&] {
        // Closed first, so that a later render call returns before it reaches device objects that
        // are gone.
        screenReady = false;
        // The device goes: nothing may keep it alive or be drawn on the next one.
        ReleaseDeviceObjects();
        // The next screen may have another size: the widgets lay themselves out again.
        if (WidgetsExist()) {
            // This path does not go through LoadUI, so unlike PreReset it does not reopen the
            // console link.
            RearmWidgets();
        }
    });
}

void ExampleInternalsPlugin::PreReset(const ScreenInfoV01&) {
    GuardedCall(debugLog, "PreReset", [&] {
        screenReady = false;
        // The host's reset fails while any default-pool object exists.
        ReleaseDeviceObjects();
        // LoadUI creates widgets only when none exist, so the old ones are deleted first;
        // otherwise it would merely rearm them. It also reads the settings files again and renews
        // the console link, so edits to those files take effect on a device reset. Without widgets
        // both steps are skipped.
        if (WidgetsExist()) {
            DeleteWidgets();
            LoadUI();
        }
    });
}

void ExampleInternalsPlugin::PostReset(const ScreenInfoV01&) {
    screenReady = true;
}

// Shared by UninitScreen and PreReset. The weather widget may not exist when this runs, hence the
// test. PreReset has to call this before DeleteWidgets, while the pointer still leads to the
// widget's device objects.
void ExampleInternalsPlugin::ReleaseDeviceObjects() {
    resources.ReleaseDeviceObjects();
    if (widgetWeatherFull) {
        widgetWeatherFull->ReleaseDeviceObjects();
    }
}

void ExampleInternalsPlugin::RenderScreenBeforeOverlays(const ScreenInfoV01& screen) {
    GuardedCall(debugLog, "RenderScreenBeforeOverlays", [&] {
        // Ahead of the checks, so console commands are taken up even while the plugin is inactive
        // or the screen is not ready.
        DrainConsoleCommands();
        LogLine(LogMode::Append, "ENTER RenderScreenBeforeOverlays");
        if (!active || !screenReady) {
            return;
        }
        // A design height of 0 marks the resources as not loaded. A load that leaves it at 0 is
        // tried again at the next call.
        if (resources.designHeight == 0) {
            resources.Load(static_cast<IDirect3DDevice9*>(screen.mDevice), screen.mWidth,
                           screen.mHeight, uiFile, baseFolder);
        }
        // With the monitor switch off, any location but the track ends the call here, so widget
        // initialisation waits for the track too. With it on, LocationDrawn still limits drawing
        // on the monitor to the replay page.
        if (!displayOnMonitor && screen.mOptionsLocation != kLocationOnTrack) {
            return;
        }
        if (WidgetsExist()) {
            // The flag of driverDetail stands for the whole set, since InitializeWidgets handles
            // the widgets together. The call that initialises does not draw; drawing starts with
            // the next one.
            if (!driverDetail->common.initialized) {
                InitializeWidgets(screen);
            } else if (LocationDrawn(screen)) {
                RenderWidgets(screen);
            }
        }
        LogLine(LogMode::Append, "EXIT RenderScreenBeforeOverlays");
    });
}

// Needs resources to be loaded already, because widgets take their scale and images from it, as
// WidgetBackground::Initialize does. The status is sent last, once the whole set has been through
// Initialize.
void ExampleInternalsPlugin::InitializeWidgets(const ScreenInfoV01& screen) {
    LogLine(LogMode::Append, "Initializing Widgets...");
    widgetBackground->Initialize(screen, resources);
    driverDetail->Initialize(screen, resources);
    driverTiming->Initialize(screen, resources);
    widgetScrollingBanner->Initialize(screen, resources);
    widgetWeatherInfo->Initialize(screen, resources);
    widgetSessionStatus->Initialize(screen, resources);
    widgetUIInfo->Initialize(screen, resources);
    widgetOvertake->Initialize(screen, resources);
    widgetCompare3Driver->Initialize(screen, resources);
    widgetTower->Initialize(screen, resources);
    widgetSpeedTrap->Initialize(screen, resources);
    widgetReplay->Initialize(screen, resources);
    widgetWeatherFull->Initialize(screen, resources);
    widgetCuttingLineGap->Initialize(screen, resources);
    widgetFastestLap->Initialize(screen, resources);
    widgetWinner->Initialize(screen, resources);
    LogLine(LogMode::Append, "Widgets Initialized.");
    SendWidgetStatus();
}

// Call order is drawing order: the background goes first so that the others land on top of it.
// Each step is logged before it runs, so the log shows which widget was reached last. widgetReplay
// is left to RenderScreenAfterOverlays.
void ExampleInternalsPlugin::RenderWidgets(const ScreenInfoV01& screen) {
    LogLine(LogMode::Append, "Rendering widgetBackground...");
    widgetBackground->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering driverDetail...");
    driverDetail->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering driverTiming...");
    driverTiming->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering widgetScrollingBanner...");
    widgetScrollingBanner->Render(activeProfile, screen, isRace, resources, byPlace,
                                  categoryTimingTable, activeCategoryIndex, pluginClock);
    LogLine(LogMode::Append, "Rendering widgetWeatherInfo...");
    widgetWeatherInfo->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering widgetSessionStatus...");
    widgetSessionStatus->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering widgetUIInfo...");
    widgetUIInfo->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering widgetOvertake...");
    widgetOvertake->Render(activeProfile, screen, resources, pluginClock);
    LogLine(LogMode::Append, "Rendering widgetCompare3Driver...");
    widgetCompare3Driver->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering widgetTower...");
    widgetTower->Render(activeProfile, screen, isRace, resources, byPlace, categoryTimingTable,
                        activeCategoryIndex);
    LogLine(LogMode::Append, "Rendering widgetSpeedTrap...");
    // Render takes the driver by reference, so the speed trap is skipped while no driver is
    // focused; the log line above is written either way.
    if (focusedDriver != nullptr) {
        widgetSpeedTrap->Render(activeProfile, screen, *focusedDriver, resources, pluginClock);
    }
    LogLine(LogMode::Append, "Rendering widgetWeatherFull...");
    widgetWeatherFull->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering widgetCuttingLineGap...");
    widgetCuttingLineGap->Render(activeProfile, screen, isRace, resources, categoryTimingTable,
                                 activeCategoryIndex);
    LogLine(LogMode::Append, "Rendering widgetFastestLap...");
    widgetFastestLap->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering widgetWinner...");
    widgetWinner->Render(activeProfile, screen, resources);
    LogLine(LogMode::Append, "Rendering done");
}

void ExampleInternalsPlugin::RenderScreenAfterOverlays(const ScreenInfoV01& screen) {
    GuardedCall(debugLog, "RenderScreenAfterOverlays", [&] {
        DrainConsoleCommands();
        if (!active || !screenReady) {
            return;
        }
        LogLine(LogMode::Append, "ENTER RenderScreenAfterOverlays");
        // Over the simulation's overlays; the monitor switch does not apply here.
        if (WidgetsExist() && driverDetail->common.initialized && LocationDrawn(screen)) {
            // The background goes first here too, so that the replay widget lies on top of it.
            widgetBackground->Render(activeProfile, screen, resources);
            widgetReplay->Render(activeProfile, screen, resources, pluginClock);
        }
        LogLine(LogMode::Append, "EXIT RenderScreenAfterOverlays");
    });
}

} // namespace orvane
