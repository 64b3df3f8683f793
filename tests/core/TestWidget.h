#pragma once
// The smallest widget built the way the real ones are: a main image, a label with a text
// variant and an image variant, and an avatar whose id a driver may give.

#include <cstdint>

#include "HostRecords.h"
#include "core/ui/ElementReader.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;

class TestWidget : public WidgetCommon {
public:
    static constexpr int32_t kOriginLeft = 40;
    static constexpr int32_t kOriginTop = 550;

    TestWidget(const char* baseFolder, const char* uiFile);

    void Initialize(const ScreenInfoV01& screen, float scaleX, float scaleY,
                    const ElementReader::PictureTable& images,
                    const ElementReader::PictureTable& avatars);
    void Render(int32_t profile, DrawingResources& resources, int32_t driverAvatarId);

    ImageElement image;
    WidgetElement label;
    WidgetElement labelVariant;
    bool markAvailable = false;
    ImageElement mark;
    bool avatarAvailable = false;
    ImageElement avatar;
};

} // namespace orvane
