/*
 * Reads the replay picture and its blink timing from the widget's settings, then decides at each
 * Render whether to draw it. Initialize turns the durations into seconds, BlinkShown keeps the
 * cycle in blinkStart, and Render draws with no profile offset.
 */
#include "widgets/events/WidgetReplay.h"

#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "Replay";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
constexpr int32_t kDefaultShownMilliseconds = 1000;
constexpr int32_t kDefaultHiddenMilliseconds = 500;
constexpr double kMillisecondsPerSecond = 1000.0;
} // namespace

WidgetReplay::WidgetReplay(const char* baseFolder, const char* uiFile) {
    common.ConstructWithoutProfiles(baseFolder, uiFile, "Replay", kSection);
}

void WidgetReplay::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        // An unavailable widget counts as initialized too, with its settings unread.
        common.initialized = true;
        return;
    }
    blinkStart = -1.0;
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    // Only 1 blinks; other numbers give a steady picture.
    blinking = reader.Int(kSection, "blinking", 1) == 1;
    // Dividing by a double keeps fractions: 500 becomes 0.5, not 0.
    shownDuration = reader.Int(kSection, "shown.duration.millisecond", kDefaultShownMilliseconds) /
                    kMillisecondsPerSecond;
    hiddenDuration =
        reader.Int(kSection, "hidden.duration.millisecond", kDefaultHiddenMilliseconds) /
        kMillisecondsPerSecond;
    reader.MainImage(kSection, resources.images, image);
    common.initialized = true;
}

bool WidgetReplay::BlinkShown(double now) {
    const double period = shownDuration + hiddenDuration;
    // A clock that went back or a gap over two periods restarts the cycle; shorter gaps need at
    // most the single period added below. With 1.0 s shown and 0.5 s hidden from 10.0, 11.2 is
    // hidden, while 11.6 moves the start to 11.5 and is shown.
    if (blinkStart <= 0.0 || blinkStart > now || now - 2.0 * period > blinkStart) {
        blinkStart = now;
    } else if (now > blinkStart + period) {
        // The next cycle starts where this one ends, so the phase never drifts.
        blinkStart += period;
    }
    // Without a shown part (both durations 0) the picture is never shown.
    return !(now - blinkStart >= shownDuration);
}

void WidgetReplay::Render(int32_t, const ScreenInfoV01&, DrawingResources& resources,
                          double pluginClock) {
    if (!common.available || !replayActive) {
        return;
    }
    // The cycle advances only on frames that get here, so a long pause ends in a restart.
    if (blinking && !BlinkShown(pluginClock)) {
        return;
    }
    DrawImageElement(image, resources.images, resources, DrawOffset{});
}

} // namespace orvane
