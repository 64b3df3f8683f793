#pragma once
// The fastest-lap banner: each car whose new best lap beats the field's or its category's
// is shown in turn, with its identity and the lap, for a few seconds of session time.

#include <cstdint>
#include <string>

#include "HostRecords.h"
#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "core/model/FixedQueue.h"
#include "core/ui/IdentityBlock.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;

class WidgetFastestLap {
public:
    static constexpr std::size_t kQueueSize = 15;

    WidgetFastestLap(const char* baseFolder, const char* uiFile);

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // A copy of the record, its new best lap stored; dropped when the queue is full.
    void OnFastestLap(const DriverInfo& record);
    // One step of the display: start the oldest record, or end it when its time is up.
    void Update(const ScoringInfoV01& scoring, const CategoryTimingTable& categories);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);
    // Takes the banner down and forgets what waits.
    void StartSession();

    WidgetCommon common;
    // The head is the record on screen while displaying.
    FixedQueue<DriverInfo, kQueueSize> queue;
    bool displaying = false;
    double displayStart = 0.0;
    double displayDuration = 4.0;
    ImageElement image;
    IdentityBlock identity;
    WidgetElement laptime;
    char laptimeText[20] = {};

private:
    void Start(const DriverInfo& head, double now, const CategoryTimingTable& categories);

    // Reused for every category lookup, so starting a record allocates nothing.
    std::string categoryKey;
};

} // namespace orvane
