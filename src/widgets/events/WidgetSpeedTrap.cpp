#include "widgets/events/WidgetSpeedTrap.h"

#include <cmath>
#include <cstdio>

#include "core/model/DriverInfo.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "SpeedTrap";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
constexpr int32_t kDefaultLapsBeforeDisplay = 2;
constexpr int32_t kDefaultDisplaySeconds = 4;
// Samples above this are glitches of the host, not speeds (metres per second).
constexpr double kHighestSpeed = 500.0;
// The zone round the category's top-speed point, in metres of lap distance.
constexpr double kZoneBefore = 300.0;
constexpr double kZoneAfter = 200.0;
constexpr double kKilometresPerHourPerMetrePerSecond = 3.6;

template <std::size_t N> void FormatSpeed(char (&text)[N], double metresPerSecond) {
    std::snprintf(text, N, "%0.1f km/h", metresPerSecond * kKilometresPerHourPerMetrePerSecond);
}
} // namespace

WidgetSpeedTrap::WidgetSpeedTrap(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "SpeedTrap", kSection);
}

void WidgetSpeedTrap::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    lapsBeforeDisplay =
        reader.Int(kSection, "completed.laps.before.display", kDefaultLapsBeforeDisplay);
    displayDuration = reader.Int(kSection, "display.duration.second", kDefaultDisplaySeconds);
    reader.MainImage(kSection, resources.images, mainImage);
    reader.TextOnly("SpeedTrap.Speed", speed);
    reader.TextOnly("SpeedTrap.Best", best);
    common.initialized = true;
}

void WidgetSpeedTrap::Update(const VehicleScoringInfoV01& vehicle, DriverInfo& driver,
                             bool isFocused, TimingInfo& categoryTiming, double pluginClock) {
    if (!common.available) {
        return;
    }
    const TelemVect3& velocity = vehicle.mLocalVel;
    const double sample =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    // Written so that a sample that is not a number is outside as well.
    if (!(sample >= 0.0 && sample <= kHighestSpeed)) {
        return;
    }
    if (sample > driver.topSpeed) {
        driver.topSpeed = sample;
    }
    if (sample > driver.lapTopSpeed) {
        driver.lapTopSpeed = sample;
    }
    if (sample > categoryTiming.topSpeed) {
        categoryTiming.topSpeed = sample;
        categoryTiming.topSpeedLapDistance = vehicle.mLapDist;
    }

    // The zone does not wrap at the line: a point just after it misses the cars that
    // reach their top speed before it.
    const double point = categoryTiming.topSpeedLapDistance;
    const double lapDistance = vehicle.mLapDist;
    const bool inZone =
        !vehicle.mInPits && point - kZoneBefore < lapDistance && lapDistance < point + kZoneAfter;
    if (!inZone) {
        driver.trapZonePeak = 0.0;
        driver.trapSpeed = 0.0;
        return;
    }
    if (sample >= driver.trapZonePeak) {
        driver.trapZonePeak = sample;
    } else if (driver.trapZonePeak > driver.trapSpeed) {
        driver.trapSpeed = driver.trapZonePeak;
        driver.trapTime = pluginClock;
        driver.trapShown = true;
        if (isFocused) {
            FormatTexts(driver, categoryTiming);
        }
    }
}

void WidgetSpeedTrap::FormatTexts(const DriverInfo& driver, const TimingInfo& categoryTiming) {
    FormatSpeed(speedText, driver.trapSpeed);
    FormatSpeed(bestText, categoryTiming.topSpeed);
    textsSlotId = driver.slotId;
    textsTime = driver.trapTime;
}

bool WidgetSpeedTrap::TextsShow(const DriverInfo& driver) const {
    return textsSlotId == driver.slotId && textsTime == driver.trapTime;
}

void WidgetSpeedTrap::Render(int32_t profile, const ScreenInfoV01&, DriverInfo& focusedDriver,
                             DrawingResources& resources, double pluginClock) {
    if (!common.Visible(profile) || !focusedDriver.trapShown ||
        focusedDriver.totalLaps < lapsBeforeDisplay) {
        return;
    }
    if (pluginClock >= focusedDriver.trapTime + displayDuration) {
        focusedDriver.trapShown = false;
        return;
    }
    // A reading taken while another car was followed left its value in no text (the
    // record forgets it when the car leaves the zone): it is not drawn, so the texts
    // shown are always the followed car's own reading.
    if (!TextsShow(focusedDriver)) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(mainImage, resources.images, resources, offset);
    if (speed.available) {
        DrawTextElement(speed.text, speedText, resources, offset);
    }
    if (best.available) {
        DrawTextElement(best.text, bestText, resources, offset);
    }
}

} // namespace orvane
