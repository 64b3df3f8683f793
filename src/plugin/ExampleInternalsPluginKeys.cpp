// The operator's keyboard: the clock, the digit keys that type a place to follow and the
// hotkeys.

#include <algorithm>

#include "plugin/CallbackGuard.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/WidgetTower.h"

namespace orvane {

void ExampleInternalsPlugin::UpdateHardware(const double timeStep) {
    GuardedCall(debugLog, "UpdateHardware", [&] {
        DrainConsoleCommands();
        pluginClock += timeStep;
    });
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
