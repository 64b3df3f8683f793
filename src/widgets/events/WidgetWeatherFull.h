#pragma once
// WeatherFull: a plate and the weather radar picture that the remote console sends as an
// encoded picture file. The console's command stores the bytes; the next frame that draws
// the widget turns them into the radar's texture.

#include <cstddef>
#include <cstdint>

#include "HostRecords.h"
#include "core/ui/ImageElement.h"
#include "core/ui/Sprite.h"
#include "core/ui/WidgetCommon.h"

namespace orvane {

class DrawingResources;

class WidgetWeatherFull final {
public:
    static constexpr std::size_t kRadarImageCapacity = 102400;

    WidgetWeatherFull(const char* baseFolder, const char* uiFile);
    WidgetWeatherFull(const WidgetWeatherFull&) = delete;
    WidgetWeatherFull& operator=(const WidgetWeatherFull&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);

    // A radar picture received from the console. Stored, replacing any earlier one, only
    // once the widget is configured (also when it is not available), and only 0 bytes
    // (which clear the radar) or a picture that fits the buffer and whose header names at
    // most Sprite::kMaxMemoryPictureSide pixels a side; anything else changes nothing.
    // True when stored.
    bool StoreRadarImage(const uint8_t* bytes, std::size_t count);
    // The stored picture is loaded at the next frame that draws the widget.
    void OnRadarImage();
    // Lets go of the radar's texture before the device is reset or goes; a picture still
    // held is loaded again at the next frame that draws the widget.
    void ReleaseDeviceObjects();

    WidgetCommon common;
    Sprite radarSprite;
    ImageElement image;
    bool radarReloadPending = false;
    int32_t radarImageSize = 0;
    // Its imageId is never used: the picture is radarSprite.
    ImageElement radar;
    uint8_t radarImage[kRadarImageCapacity] = {};

private:
    void LoadPendingRadar(const ScreenInfoV01& screen);
};

} // namespace orvane
