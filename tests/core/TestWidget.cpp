/*
 * Configures and draws one small widget. The constructor settles whether it is available,
 * Initialize turns the widget file's sections into stored screen geometry, and Render draws that
 * geometry, so they run in that order. Drawing goes from the main image through label, variant and
 * mark to the avatar, so later elements cover earlier ones, and one profile offset moves them
 * together.
 */
#include "TestWidget.h"

#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "Test Widget";
constexpr const char* kLabel = "Test Widget.Label";
constexpr const char* kLabelVariant = "Test Widget.LabelVariant";
constexpr const char* kMark = "Test Widget.Mark";
constexpr const char* kAvatar = "Test Widget.Avatar";
} // namespace

TestWidget::TestWidget(const char* baseFolder, const char* uiFile) {
    Construct(baseFolder, uiFile, "TestWidget", kSection);
}

void TestWidget::Initialize(const ScreenInfoV01&, float scaleX, float scaleY,
                            const ElementReader::PictureTable& images,
                            const ElementReader::PictureTable& avatars) {
    if (!available) {
        // Set even without a widget file; the elements then keep their defaults.
        initialized = true;
        return;
    }
    ScaleProfiles(scaleX, scaleY);
    ElementReader reader(widgetFile, scaleX, scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    reader.MainImage(kSection, images, image);
    reader.Element(kLabel, images, label);
    // The label must be read first, because the variant takes from it whatever its own section
    // leaves out.
    reader.ElementVariant(kLabelVariant, images, label, labelVariant);
    markAvailable = reader.Available(kMark);
    if (markAvailable) {
        reader.ImageVariant(kMark, "image", images, label.image, mark);
    }
    avatarAvailable = reader.Available(kAvatar);
    if (avatarAvailable) {
        reader.Image(kAvatar, "avatar", avatars, avatar);
    }
    initialized = true;
}

void TestWidget::Render(int32_t profile, DrawingResources& resources, int32_t driverAvatarId) {
    if (!Visible(profile)) {
        return;
    }
    const DrawOffset offset = OffsetOf(Profile(profile));
    DrawImageElement(image, resources.images, resources, offset);
    if (label.available) {
        DrawImageElement(label.image, resources.images, resources, offset);
        DrawTextElement(label.text, "Label", resources, offset);
    }
    if (labelVariant.available) {
        DrawImageElement(labelVariant.image, resources.images, resources, offset);
        DrawTextElement(labelVariant.text, "Variant", resources, offset);
    }
    if (markAvailable) {
        DrawImageElement(mark, resources.images, resources, offset);
    }
    // Without a configured avatar there is no position or size to draw a driver's at.
    if (avatarAvailable && avatar.imageId != -1) {
        // A copy, so the driver's id lasts for this frame and the configured avatar survives.
        ImageElement shown = avatar;
        // An id outside the table falls back to the configured one: 500 does, while 0 is used as
        // it is.
        shown.imageId =
            DriverOrConfigured(driverAvatarId, avatar.imageId, DrawingResources::kPictureCount);
        DrawImageElement(shown, resources.avatars, resources, offset);
    }
}

} // namespace orvane
