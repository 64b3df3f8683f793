// The operator's keyboard: the clock, the digit keys that type a place to follow and the
// hotkeys.

#include <algorithm>

#include "plugin/CallbackGuard.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/DriverTiming.h"
#include "widgets/standings/WidgetScrollingBanner.h"
#include "widgets/standings/WidgetTower.h"
#include "win32/Win32.h"

namespace orvane {

namespace {

constexpr int32_t kNothingHeld = -1;
constexpr int32_t kHotkeyHeld = -2;
constexpr double kDigitPause = 0.375;
// No car holds a place above this; a longer number is neither grown nor committed.
constexpr int32_t kHighestPlace = 255;
constexpr int kCameraTypes = 5;

void PinUnpin(ExampleInternalsPlugin& plugin) {
    if (plugin.WidgetsExist() && plugin.driverTiming) {
        plugin.driverTiming->pinned = !plugin.driverTiming->pinned;
    }
}

void ToggleDisplayOnMonitor(ExampleInternalsPlugin& plugin) {
    plugin.displayOnMonitor = !plugin.displayOnMonitor;
}

void CycleCategories(ExampleInternalsPlugin& plugin) {
    const int32_t before = plugin.activeCategoryIndex;
    plugin.SelectNextCategory();
    if (plugin.activeCategoryIndex != before && plugin.WidgetsExist() &&
        plugin.widgetScrollingBanner) {
        plugin.widgetScrollingBanner->RestartStrip();
    }
}

void CycleTower(ExampleInternalsPlugin& plugin) {
    plugin.CycleTowerDataMode();
}

void CycleProfiles(ExampleInternalsPlugin& plugin) {
    const int64_t next = static_cast<int64_t>(plugin.activeProfile) + 1;
    plugin.activeProfile =
        next >= 0 && next < plugin.UsableProfileCount() ? static_cast<int32_t>(next) : 0;
    plugin.SendWidgetStatus();
}

void ReloadUI(ExampleInternalsPlugin& plugin) {
    plugin.driverInfoTable.clear();
    plugin.focusedDriver = nullptr;
    plugin.LoadUI();
}

struct Hotkey {
    int32_t ExampleInternalsPlugin::*modifier;
    int32_t ExampleInternalsPlugin::*key;
    void (*action)(ExampleInternalsPlugin&);
};

// In order of priority: the first one down is the frame's hotkey.
constexpr Hotkey kHotkeys[] = {
    {&ExampleInternalsPlugin::pinUnpinModifier, &ExampleInternalsPlugin::pinUnpinKey, PinUnpin},
    {&ExampleInternalsPlugin::toggleDisplayOnMonitorModifier,
     &ExampleInternalsPlugin::toggleDisplayOnMonitorKey, ToggleDisplayOnMonitor},
    {&ExampleInternalsPlugin::cycleCategoriesModifier, &ExampleInternalsPlugin::cycleCategoriesKey,
     CycleCategories},
    {&ExampleInternalsPlugin::cycleTowerModifier, &ExampleInternalsPlugin::cycleTowerKey,
     CycleTower},
    {&ExampleInternalsPlugin::cycleProfilesModifier, &ExampleInternalsPlugin::cycleProfilesKey,
     CycleProfiles},
    {&ExampleInternalsPlugin::reloadUIModifier, &ExampleInternalsPlugin::reloadUIKey, ReloadUI},
};

} // namespace

bool ExampleInternalsPlugin::SystemKeyDown(int32_t virtualCode) {
    return (static_cast<unsigned>(GetAsyncKeyState(virtualCode)) & 0x8000U) != 0;
}

void* ExampleInternalsPlugin::SystemFocusWindow() {
    return GetFocus();
}

void ExampleInternalsPlugin::UpdateHardware(const double timeStep) {
    GuardedCall(debugLog, "UpdateHardware", [&] {
        DrainConsoleCommands();
        pluginClock += timeStep;
        // Before the screen is known no window is the simulation's: a null focus (another
        // program in front) must not count as ours.
        if (appWindow != nullptr && focusWindow() == appWindow) {
            PollKeys();
        }
        CommitTypedNumber();
    });
}

bool ExampleInternalsPlugin::KeyDown(int32_t virtualCode) const {
    return virtualCode > 0 && keyDown(virtualCode);
}

bool ExampleInternalsPlugin::DigitsDisabled() const {
    return activeProfile >= 0 && activeProfile < kProfileSlots &&
           cameraControlProfiles[activeProfile].disableCameraControl;
}

void ExampleInternalsPlugin::PollKeys() {
    if (!PollDigits()) {
        PollHotkeys();
    }
}

bool ExampleInternalsPlugin::PollDigits() {
    if (DigitsDisabled()) {
        return false;
    }
    bool digitFrame = false;
    for (int32_t digit = 0; digit < 10; ++digit) {
        if (!KeyDown(digitKeys[digit])) {
            continue;
        }
        digitFrame = true;
        if (digit == lastKey) {
            continue; // still held from an earlier frame
        }
        lastKey = digit;
        digitTime = pluginClock;
        // A number that is already no place stops growing (and so cannot overflow); it
        // is dropped when its time runs out.
        if (typedNumber <= kHighestPlace) {
            typedNumber = typedNumber * 10 + digit;
        }
        for (int type = 0; type < kCameraTypes; ++type) {
            if (KeyDown(cameraTypeModifiers[type])) {
                requestedCameraType = type;
                break;
            }
        }
        break;
    }
    return digitFrame;
}

void ExampleInternalsPlugin::PollHotkeys() {
    for (const Hotkey& hotkey : kHotkeys) {
        if (!KeyDown(this->*hotkey.key)) {
            continue;
        }
        const int32_t modifier = this->*hotkey.modifier;
        if (lastKey == kNothingHeld && (modifier == 0 || KeyDown(modifier))) {
            hotkey.action(*this);
        }
        lastKey = kHotkeyHeld;
        return;
    }
    lastKey = kNothingHeld;
}

void ExampleInternalsPlugin::CommitTypedNumber() {
    if (typedNumber < 1 || (digitTime != 0.0 && pluginClock - digitTime <= kDigitPause)) {
        return;
    }
    if (typedNumber <= kHighestPlace) {
        pendingPlace = typedNumber;
    }
    typedNumber = 0;
    digitTime = 0.0;
}

void ExampleInternalsPlugin::SelectNextCategory() {
    const auto categories = static_cast<int64_t>(categoryTimingTable.size());
    const int64_t next = static_cast<int64_t>(activeCategoryIndex) + 1;
    // An index outside 0..N (a table that shrank at a session change) starts over.
    activeCategoryIndex = next >= 1 && next <= categories ? static_cast<int32_t>(next) : 0;
}

void ExampleInternalsPlugin::CycleTowerDataMode() {
    if (!WidgetsExist() || !widgetTower) {
        return;
    }
    int32_t& mode = widgetTower->dataMode;
    // The console may leave any value here; the sum must not overflow.
    mode = static_cast<int32_t>((static_cast<int64_t>(mode) + 1) % WidgetTower::kDataModeCount);
}

int32_t ExampleInternalsPlugin::UsableProfileCount() const {
    return std::clamp(profileCount, 0, kProfileSlots);
}

} // namespace orvane
