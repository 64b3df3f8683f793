/*
 * Draws a framed image with one fixed caption over it, both taken from the widget's layout file.
 * Initialize reads them once at the screen's scale, and Render then only draws, shifted by the
 * offset of the profile asked for. Nothing is refreshed between frames, so a changed caption shows
 * only after another Initialize.
 */
#include "widgets/events/WidgetUIInfo.h"

#include "core/model/ProfileFile.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "UI Info";
constexpr const char* kVersionSection = "UI Info.Version";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
} // namespace

WidgetUIInfo::WidgetUIInfo(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "UIInfo", kSection);
}

void WidgetUIInfo::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    // Nothing is read for an unavailable widget, yet it still counts as initialized.
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    reader.MainImage(kSection, resources.images, mainImage);
    versionAvailable = reader.Available(kVersionSection);
    if (versionAvailable) {
        // A longer caption keeps its first 48 characters.
        ReadProfileString(common.widgetFile, kVersionSection, "version", "", versionText,
                          sizeof versionText);
        reader.Text(kVersionSection, version);
    }
    common.initialized = true;
}

void WidgetUIInfo::Render(int32_t profile, const ScreenInfoV01&, DrawingResources& resources) {
    if (!common.Visible(profile)) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(mainImage, resources.images, resources, offset);
    // The text element was read only under this flag, so it is drawn only under it too.
    if (versionAvailable) {
        DrawTextElement(version, versionText, resources, offset);
    }
}

} // namespace orvane
