#include "widgets/events/WidgetWeatherInfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "Weather Panel";
constexpr const char* kAirSection = "Weather Panel.AirTemp";
constexpr const char* kTrackSection = "Weather Panel.TrackTemp";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
// The values whose whole number is at most six characters, sign included: the rounding
// of either bound already needs seven.
constexpr double kLowestShown = -99999.5;
constexpr double kHighestShown = 999999.5;
// The degree sign is 0xB0, its byte in Windows-1252: texts are drawn a byte a character.
// (Apart from the "C": "\xB0C" would be one escape.)
constexpr const char* kUnit = " \xB0"
                              "C";
} // namespace

WidgetWeatherInfo::WidgetWeatherInfo(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "WeatherPanel", kSection);
}

void WidgetWeatherInfo::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    reader.MainImage(kSection, resources.images, image);
    airTempAvailable = reader.Available(kAirSection);
    if (airTempAvailable) {
        reader.Text(kAirSection, airTemp);
    }
    trackTempAvailable = reader.Available(kTrackSection);
    if (trackTempAvailable) {
        reader.Text(kTrackSection, trackTemp);
    }
}

void WidgetWeatherInfo::FormatTemperature(char (&text)[kTempTextSize], double celsius) {
    // NaN fails both tests; infinities and huge values would not fit the field.
    if (!(celsius > kLowestShown && celsius < kHighestShown)) {
        std::snprintf(text, sizeof text, "--%s", kUnit);
        return;
    }
    std::snprintf(text, sizeof text, "%0.0f%s", celsius, kUnit);
}

void WidgetWeatherInfo::Update(const ScoringInfoV01& info) {
    if (!common.available) {
        return;
    }
    Refresh(airTempText, airTempShown, info.mAmbientTemp);
    Refresh(trackTempText, trackTempShown, info.mTrackTemp);
}

void WidgetWeatherInfo::Refresh(char (&text)[kTempTextSize], Shown& shown, double celsius) {
    // Between two halves of a degree the whole number is the same whichever way the C
    // library rounds a half, so a value that moves within such a stretch keeps its text;
    // a half itself, and anything not shown as a number, is its own key.
    const bool number = celsius > kLowestShown && celsius < kHighestShown;
    const double twice = celsius * 2.0;
    const double key = number && twice != std::floor(twice) ? std::floor(twice) + 0.25 : celsius;
    uint64_t bits = 0;
    std::memcpy(&bits, &key, sizeof bits);
    if (shown.set && shown.number == number && shown.bits == bits) {
        return;
    }
    FormatTemperature(text, celsius);
    shown.bits = bits;
    shown.number = number;
    shown.set = true;
}

void WidgetWeatherInfo::Render(int32_t profile, const ScreenInfoV01&, DrawingResources& resources) {
    if (!common.Visible(profile)) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(image, resources.images, resources, offset);
    if (airTempAvailable) {
        DrawTextElement(airTemp, airTempText, resources, offset);
    }
    if (trackTempAvailable) {
        DrawTextElement(trackTemp, trackTempText, resources, offset);
    }
}

} // namespace orvane
