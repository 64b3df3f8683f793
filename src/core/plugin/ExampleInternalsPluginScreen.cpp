/*
 * Handles the host's screen callbacks: they keep the screenReady flag and the life of the device
 * objects in step with the Direct3D device. Losing or resetting the device clears the flag and
 * releases the objects; InitScreen or PostReset sets it again. The next render callback then finds
 * a design height of 0 and loads the resources anew.
 */
#include "core/plugin/CallbackGuard.h"
#include "core/plugin/ExampleInternalsPlugin.h"

namespace orvane {

namespace {
constexpr uint8_t kLocationOnTrack = 3;
} // namespace

void ExampleInternalsPlugin::InitScreen(const ScreenInfoV01& screen) {
    appWindow = screen.mAppWindow;
    screenReady = true;
}

void ExampleInternalsPlugin::UninitScreen(const ScreenInfoV01&) {
    GuardedCall(debugLog, "UninitScreen", [&] {
        // Cleared before the release, so the render callbacks already stay out should the release
        // not finish.
        screenReady = false;
        // The device goes: nothing may keep it alive or be drawn on the next one.
        ReleaseDeviceObjects();
    });
}

void ExampleInternalsPlugin::PreReset(const ScreenInfoV01&) {
    GuardedCall(debugLog, "PreReset", [&] {
        screenReady = false;
        // The host's reset fails while any default-pool object exists.
        ReleaseDeviceObjects();
    });
}

void ExampleInternalsPlugin::PostReset(const ScreenInfoV01&) {
    screenReady = true;
}

void ExampleInternalsPlugin::ReleaseDeviceObjects() {
    resources.ReleaseDeviceObjects();
}

void ExampleInternalsPlugin::RenderScreenBeforeOverlays(const ScreenInfoV01& screen) {
    GuardedCall(debugLog, "RenderScreenBeforeOverlays", [&] {
        LogLine(LogMode::Append, "ENTER RenderScreenBeforeOverlays");
        if (!active || !screenReady) {
            return;
        }
        // Zero stands for nothing loaded: the release sets it and Load always leaves a positive
        // height, so this runs once per device life.
        if (resources.designHeight == 0) {
            resources.Load(static_cast<IDirect3DDevice9*>(screen.mDevice), screen.mWidth,
                           screen.mHeight, uiFile, baseFolder);
        }
        // Tested after the load, so resources are ready before the car is on track.
        if (!displayOnMonitor && screen.mOptionsLocation != kLocationOnTrack) {
            return;
        }
        LogLine(LogMode::Append, "EXIT RenderScreenBeforeOverlays");
    });
}

void ExampleInternalsPlugin::RenderScreenAfterOverlays(const ScreenInfoV01&) {
    GuardedCall(debugLog, "RenderScreenAfterOverlays", [&] {
        if (!active || !screenReady) {
            return;
        }
        LogLine(LogMode::Append, "ENTER RenderScreenAfterOverlays");
        LogLine(LogMode::Append, "EXIT RenderScreenAfterOverlays");
    });
}

} // namespace orvane
