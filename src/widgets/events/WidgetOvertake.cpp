#include "widgets/events/WidgetOvertake.h"

#include <cmath>
#include <cstdio>

#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "Overtake";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
constexpr double kBulgePixels = 10.0;
// Not the full value of pi: at the end of the swap the sideways term stays a few
// millionths of a pixel and truncates to 0.
constexpr double kHalfTurn = 3.14159;

// A duration in the file's milliseconds; one below 0 is none, so every phase of the
// display has a length of 0 or more and the banner always leaves.
double Seconds(int32_t milliseconds) {
    return milliseconds > 0 ? milliseconds / 1000.0 : 0.0;
}

// "max.overtake.bufferized" + 1 entries, the one on screen included, worked out in 64 bits
// so that the largest value does not wrap; SetLimit cuts it to the queue's room.
std::size_t QueueLimit(int32_t bufferized) {
    const int64_t wanted = static_cast<int64_t>(bufferized) + 1;
    return wanted < 1 ? 1 : static_cast<std::size_t>(wanted);
}

// The place as shown; in int, so the place behind 255 is 256.
void PlaceText(char (&text)[WidgetOvertake::kPlaceTextSize], int place) {
    std::snprintf(text, sizeof text, "%d", place);
}

void DrawBox(const MovingElement& box, const char* name, DrawingResources& resources,
             DrawOffset offset) {
    const DrawOffset moved = {offset.x + box.moveX, offset.y + box.moveY};
    DrawImageElement(box.image, resources.images, resources, moved);
    DrawTextElement(box.text, name, resources, moved);
}
} // namespace

WidgetOvertake::WidgetOvertake(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "Overtake", kSection);
}

void WidgetOvertake::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    queue.SetLimit(QueueLimit(reader.Int(kSection, "max.overtake.bufferized", kDefaultBufferized)));
    inhibitionDuration = reader.Int(kSection, "inhibition.duration", 0);
    timeBeforeAnimation = Seconds(reader.Int(kSection, "millisecond.before.animation", 500));
    timeForAnimation = Seconds(reader.Int(kSection, "millisecond.for.animation", 1000));
    timeAfterAnimation = Seconds(reader.Int(kSection, "millisecond.after.animation", 500));
    reader.MainImage(kSection, resources.images, mainImage);
    reader.TextOnly("Overtake.FrontPlace", frontPlace);
    reader.TextOnly("Overtake.BackPlace", backPlace);
    reader.Element("Overtake.Looser", resources.images, looser);
    reader.Element("Overtake.Winner", resources.images, winner);
    bulgeAmplitude = TruncatePixels(kBulgePixels * static_cast<double>(resources.scaleX));
    common.initialized = true;
}

void WidgetOvertake::OnOvertake(double pluginClock, const DriverInfo& overtaken,
                                const DriverInfo& overtaker, uint8_t oldPlace, uint8_t newPlace) {
    if (!(pluginClock > static_cast<double>(inhibitionDuration))) {
        return;
    }
    OvertakeEntry* entry = queue.Reserve();
    if (entry == nullptr) {
        return;
    }
    CopyText(entry->overtaker, sizeof entry->overtaker, overtaker.displayName,
             sizeof overtaker.displayName);
    CopyText(entry->overtaken, sizeof entry->overtaken, overtaken.displayName,
             sizeof overtaken.displayName);
    entry->oldPlace = oldPlace;
    entry->newPlace = newPlace;
    queue.Commit();
}

void WidgetOvertake::Update(double pluginClock) {
    if (queue.Empty()) {
        displaying = false;
        return;
    }
    const OvertakeEntry& head = queue.Front();
    if (!displaying) {
        displayStart = pluginClock;
        PlaceText(frontPlaceText, head.newPlace);
        PlaceText(backPlaceText, head.oldPlace);
        displaying = true;
        return;
    }
    const double elapsed = pluginClock - displayStart;
    const double swapStart = timeBeforeAnimation;
    const double swapEnd = swapStart + timeForAnimation;
    if (elapsed >= swapStart && elapsed <= swapEnd) {
        PlaceText(backPlaceText, head.newPlace + 1);
    } else if (elapsed > swapEnd + timeAfterAnimation) {
        // The next entry starts at the following update, never in this one.
        displaying = false;
        queue.PopFront();
    }
}

void WidgetOvertake::StartSession() {
    queue.Clear();
    displaying = false;
}

double WidgetOvertake::Progress(double pluginClock) const {
    const double elapsed = pluginClock - displayStart;
    if (!(elapsed >= timeBeforeAnimation)) {
        return 0.0;
    }
    // A swap of no length is a jump: no division by it.
    if (!(timeForAnimation > 0.0) || elapsed >= timeBeforeAnimation + timeForAnimation) {
        return 1.0;
    }
    return (elapsed - timeBeforeAnimation) / timeForAnimation;
}

void WidgetOvertake::Move(double pluginClock) {
    const double p = Progress(pluginClock);
    // Each box travels to the other's text position; the overtaker's bulges sideways.
    const double dx = static_cast<double>(looser.text.left) - winner.text.left;
    const double dy = static_cast<double>(looser.text.top) - winner.text.top;
    looser.moveX = TruncatePixels(-dx * p);
    looser.moveY = TruncatePixels(-dy * p);
    // The bulge is whole pixels of its own: added before truncating, its few millionths
    // left at the end of the swap would stop a box travelling left one pixel short.
    const int64_t bulge = TruncatePixels(std::sin(kHalfTurn * p) * bulgeAmplitude);
    winner.moveX = TruncatePixels(static_cast<double>(bulge) + TruncatePixels(dx * p));
    winner.moveY = TruncatePixels(dy * p);
}

void WidgetOvertake::Render(int32_t profile, const ScreenInfoV01&, DrawingResources& resources,
                            double pluginClock) {
    if (!displaying || queue.Empty()) {
        return;
    }
    Move(pluginClock);
    if (!common.Visible(profile)) {
        return;
    }
    const OvertakeEntry& head = queue.Front();
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(mainImage, resources.images, resources, offset);
    if (frontPlace.available) {
        DrawTextElement(frontPlace.text, frontPlaceText, resources, offset);
    }
    if (backPlace.available) {
        DrawTextElement(backPlace.text, backPlaceText, resources, offset);
    }
    if (looser.available) {
        DrawBox(looser, head.overtaken, resources, offset);
    }
    if (winner.available) {
        DrawBox(winner, head.overtaker, resources, offset);
    }
}

} // namespace orvane
