#pragma once
// The winner's banner: once per session, the first car to finish in first place, with
// its identity, its race time (or best lap), its distance and its top speed.

#include <cstdint>
#include <string>

#include "HostRecords.h"
#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "core/ui/IdentityBlock.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;

class WidgetWinner {
public:
    WidgetWinner(const char* baseFolder, const char* uiFile);

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // Fills the banner from the winner's record and puts it up; the scoring update calls
    // it at most once per session.
    void OnWinner(const ScoringInfoV01& scoring, const DriverInfo& winner,
                  const CategoryTimingTable& categories);
    // Takes the banner down once its time is up.
    void Tick(double now);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);
    void StartSession();

    WidgetCommon common;
    bool displaying = false;
    double displayStart = 0.0;
    double displayDuration = 15.0;
    ImageElement image;
    IdentityBlock identity;
    WidgetElement time;
    char timeText[20] = {};
    WidgetElement distance;
    char distanceText[30] = {};
    WidgetElement maxSpeed;
    char maxSpeedText[30] = {};

private:
    // A winner met before the widget file was read: its identity is prepared once the
    // elements are known.
    DriverInfo pendingWinner;
    bool pendingLeads = false;
    bool identityPending = false;
    // Reused for the category lookup, so it allocates nothing.
    std::string categoryKey;
};

} // namespace orvane
