/*
 * Shows who the driver of one car is, over a background image. Initialize reads the layout into
 * the image and the identity block, Update refills the block from the scoring data, and Render
 * draws what the last Update left there.
 */
#include "widgets/standings/DriverDetail.h"

#include "core/model/DriverInfo.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "Driver Panel";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
} // namespace

DriverDetail::DriverDetail(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "DriverPanel", kSection);
}

DriverDetail::~DriverDetail() = default;

void DriverDetail::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    // An unavailable widget reads nothing but is still marked initialized; Update returns early
    // for it as well.
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    reader.MainImage(kSection, resources.images, image);
    identity.Read(reader, kSection, resources);
    common.initialized = true;
}

void DriverDetail::Update(const VehicleScoringInfoV01& vehicle, const DriverInfo& driver,
                          const TimingInfo& categoryTiming) {
    if (!common.available) {
        return;
    }
    // The place comes from the host's scoring record, not from the driver's own. The car counts as
    // its category's leader when the category's leader slot is its own slot id.
    identity.Fill(driver, vehicle.mPlace, categoryTiming.leaderSlotId == vehicle.mID);
}

void DriverDetail::Render(int32_t profile, const ScreenInfoV01&, DrawingResources& resources) {
    if (!common.Visible(profile)) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(image, resources.images, resources, offset);
    identity.Draw(resources, offset);
}

} // namespace orvane
