#pragma once
// The SpeedTrap: every car's session and lap top speeds and its category's top speed with
// the lap distance where it fell; a reading each time a car passes the zone round that
// point, shown for the followed car beside the category's best for a few seconds.

#include <cstdint>

#include "HostRecords.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;
class DriverInfo;
class TimingInfo;

class WidgetSpeedTrap {
public:
    static constexpr int kTextSize = 20;

    WidgetSpeedTrap(const char* baseFolder, const char* uiFile);
    WidgetSpeedTrap(const WidgetSpeedTrap&) = delete;
    WidgetSpeedTrap& operator=(const WidgetSpeedTrap&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // Every car at every scoring update; pluginClock times the reading.
    void Update(const VehicleScoringInfoV01& vehicle, DriverInfo& driver, bool isFocused,
                TimingInfo& categoryTiming, double pluginClock);
    // The followed car's pending reading; its flag is cleared once its time is over.
    void Render(int32_t profile, const ScreenInfoV01& screen, DriverInfo& focusedDriver,
                DrawingResources& resources, double pluginClock);

    WidgetCommon common;
    ImageElement mainImage;
    int32_t displayDuration = 0;
    int32_t lapsBeforeDisplay = 0;
    WidgetElement speed;
    char speedText[kTextSize] = {};
    WidgetElement best;
    char bestText[kTextSize] = {};
    // The reading the texts were formatted for: its car's slot and its pluginClock. A
    // reading taken while another car was followed has no texts and is never drawn.
    int32_t textsSlotId = -1;
    double textsTime = 0.0;

private:
    void FormatTexts(const DriverInfo& driver, const TimingInfo& categoryTiming);
    bool TextsShow(const DriverInfo& driver) const;
};

} // namespace orvane
