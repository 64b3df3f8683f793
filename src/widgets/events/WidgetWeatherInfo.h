#pragma once
// Weather Panel: the air and track temperatures of the host's scoring record, in whole
// degrees Celsius.

#include <cstddef>
#include <cstdint>

#include "HostRecords.h"
#include "core/ui/ImageElement.h"
#include "core/ui/TextElement.h"
#include "core/ui/WidgetCommon.h"

namespace orvane {

class DrawingResources;

class WidgetWeatherInfo final {
public:
    // A whole number of at most six characters, a space, the degree sign and "C".
    static constexpr std::size_t kTempTextSize = 10;

    WidgetWeatherInfo(const char* baseFolder, const char* uiFile);
    WidgetWeatherInfo(const WidgetWeatherInfo&) = delete;
    WidgetWeatherInfo& operator=(const WidgetWeatherInfo&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    void Update(const ScoringInfoV01& info);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);

    // "%0.0f \xB0C" of the temperature; one whose whole number needs more than six
    // characters, or that is no number, is written "-- \xB0C".
    static void FormatTemperature(char (&text)[kTempTextSize], double celsius);

    WidgetCommon common;
    ImageElement image;
    bool airTempAvailable = false;
    TextElement airTemp;
    char airTempText[kTempTextSize] = {};
    bool trackTempAvailable = false;
    TextElement trackTemp;
    char trackTempText[kTempTextSize] = {};

private:
    // A text formatted again only when its temperature moved to another key (bit for
    // bit, so a NaN that stays is no change); each holds its text's key.
    struct Shown {
        uint64_t bits = 0;
        bool number = false;
        bool set = false;
    };
    static void Refresh(char (&text)[kTempTextSize], Shown& shown, double celsius);
    Shown airTempShown;
    Shown trackTempShown;
};

} // namespace orvane
