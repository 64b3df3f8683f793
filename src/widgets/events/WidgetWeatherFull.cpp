/*
 * Shows a plate and, over it, a radar picture that arrives at run time as encoded bytes.
 * StoreRadarImage only copies the bytes and raises radarReloadPending; Render, which is given the
 * device, has LoadPendingRadar decode them into radarSprite. The bytes stay in radarImage
 * afterwards, so the texture can be dropped by ReleaseDeviceObjects and built again from them.
 */
#include "widgets/events/WidgetWeatherFull.h"

#include <cstring>
#include <utility>

#include "core/model/ProfileFile.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "WeatherFull";
constexpr const char* kRadarSection = "WeatherFull.Radar";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
} // namespace

WidgetWeatherFull::WidgetWeatherFull(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "WeatherFull", kSection);
}

void WidgetWeatherFull::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    reader.MainImage(kSection, resources.images, image);
    // No "available" and no picture id: the radar's place is always read, and without a
    // size it is not seen.
    radar.left = reader.ScaledX(reader.Int(kRadarSection, "image.left", 0));
    radar.top = reader.ScaledY(reader.Int(kRadarSection, "image.top", 0));
    radar.width = reader.ScaledX(reader.Int(kRadarSection, "image.width", 0), false);
    radar.height = reader.ScaledY(reader.Int(kRadarSection, "image.height", 0), false);
    radar.colorId = IndexOfFileId(reader.Int(kRadarSection, "image.color.id", 1));
    common.initialized = true;
}

bool WidgetWeatherFull::StoreRadarImage(const uint8_t* bytes, std::size_t count) {
    // 102400 bytes are still taken and 102401 refused, so the copy below cannot overrun
    // radarImage.
    if (!common.initialized || count > kRadarImageCapacity) {
        return false;
    }
    // Outside input: a picture the decoder would refuse, or one claiming a size that
    // could exhaust the device's memory, must not replace the picture shown.
    if (count > 0 && !Sprite::AcceptsMemoryPicture(bytes, static_cast<uint32_t>(count))) {
        return false;
    }
    // A clear brings 0 bytes and perhaps a null pointer, which memcpy must not be given even for a
    // count of zero.
    if (count > 0) {
        std::memcpy(radarImage, bytes, count);
    }
    radarImageSize = static_cast<int32_t>(count);
    OnRadarImage();
    return true;
}

void WidgetWeatherFull::OnRadarImage() {
    radarReloadPending = true;
}

void WidgetWeatherFull::ReleaseDeviceObjects() {
    radarSprite.ReleaseDeviceObjects();
    // With no bytes held there is nothing to rebuild. A clear that is still pending keeps its
    // flag, since the flag is not lowered here.
    if (radarImageSize > 0) {
        radarReloadPending = true;
    }
}

void WidgetWeatherFull::LoadPendingRadar(const ScreenInfoV01& screen) {
    // Lowered before decoding, so a picture that fails is tried once and not again at every frame.
    radarReloadPending = false;
    if (radarImageSize <= 0) {
        radarSprite.ReleaseDeviceObjects();
        return;
    }
    // Decoded aside: a picture that fails to decode (cut short, say) leaves the one shown.
    Sprite decoded;
    decoded.LoadFromMemory(static_cast<IDirect3DDevice9*>(screen.mDevice), radarImage,
                           static_cast<uint32_t>(radarImageSize));
    if (decoded.loaded) {
        radarSprite = std::move(decoded);
    }
}

void WidgetWeatherFull::Render(int32_t profile, const ScreenInfoV01& screen,
                               DrawingResources& resources) {
    if (!common.Visible(profile)) {
        return;
    }
    const DrawOffset offset = OffsetOf(common.Profile(profile));
    DrawImageElement(image, resources.images, resources, offset);
    // This comes before the size test, so a pending picture is used up even when the layout gives
    // the radar no size. A hidden widget has already returned and leaves it pending.
    if (radarReloadPending) {
        LoadPendingRadar(screen);
    }
    if (radar.width <= 0 || radar.height <= 0) {
        return;
    }
    radarSprite.SetPosition(TruncatePixels(radar.left + offset.x),
                            TruncatePixels(radar.top + offset.y));
    radarSprite.SetSize(radar.width, radar.height);
    radarSprite.Draw(resources.Color(radar.colorId, kNoColorDrawn));
}

} // namespace orvane
