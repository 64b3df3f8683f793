#pragma once
// The background: one fixed picture, drawn under every other widget and again over the
// simulation's own overlays.

#include <cstdint>

#include "HostRecords.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"

namespace orvane {

class DrawingResources;

class WidgetBackground {
public:
    WidgetBackground(const char* baseFolder, const char* uiFile);
    WidgetBackground(const WidgetBackground&) = delete;
    WidgetBackground& operator=(const WidgetBackground&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);

    WidgetCommon common;
    ImageElement mainImage;
};

} // namespace orvane
