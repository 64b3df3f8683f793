#pragma once
// The replay marker: a picture shown only while the host plays a replay, blinking or
// steady. It has no profiles: no layout hides or moves it.

#include <cstdint>

#include "HostRecords.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"

namespace orvane {

class DrawingResources;

class WidgetReplay {
public:
    WidgetReplay(const char* baseFolder, const char* uiFile);
    WidgetReplay(const WidgetReplay&) = delete;
    WidgetReplay& operator=(const WidgetReplay&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // The profile is not looked at; pluginClock times the blinking.
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources,
                double pluginClock);
    // One frame of the blink cycle at now: moves the cycle on and tells whether the
    // picture is in its shown part. A frame two periods or more after the cycle began
    // starts a new one, shown.
    bool BlinkShown(double now);

    // Its initialized, widgetFile and available; the profiles stay unused.
    WidgetCommon common;
    ImageElement image;
    bool blinking = false;
    double shownDuration = 0.0;
    double hiddenDuration = 0.0;
    // Start of the current cycle in seconds of pluginClock; 0 or below when none.
    double blinkStart = -1.0;
};

} // namespace orvane
