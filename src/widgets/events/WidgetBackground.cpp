/*
 * Draws a single picture, shifted by the active profile's offset. Initialize scales the profiles
 * and reads the picture from the widget file; Render then only checks visibility and draws, so
 * Initialize has to come first.
 */
#include "widgets/events/WidgetBackground.h"

#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "UIBackground";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
} // namespace

WidgetBackground::WidgetBackground(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "UIBackground", kSection);
}

void WidgetBackground::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        // An unavailable widget has nothing to read, yet it counts as initialised, so it does not
        // appear to be still waiting.
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    reader.MainImage(kSection, resources.images, mainImage);
    common.initialized = true;
}

void WidgetBackground::Render(int32_t profile, const ScreenInfoV01&, DrawingResources& resources) {
    if (!common.Visible(profile)) {
        return;
    }
    DrawImageElement(mainImage, resources.images, resources, OffsetOf(common.Profile(profile)));
}

} // namespace orvane
