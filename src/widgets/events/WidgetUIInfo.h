#pragma once
// UI Info: a framed caption with a text of the layout's own, such as a version or the
// event's name.

#include <cstddef>
#include <cstdint>

#include "HostRecords.h"
#include "core/ui/ImageElement.h"
#include "core/ui/TextElement.h"
#include "core/ui/WidgetCommon.h"

namespace orvane {

class DrawingResources;

class WidgetUIInfo {
public:
    // At most 48 characters and the terminator.
    static constexpr std::size_t kVersionTextSize = 49;

    WidgetUIInfo(const char* baseFolder, const char* uiFile);
    WidgetUIInfo(const WidgetUIInfo&) = delete;
    WidgetUIInfo& operator=(const WidgetUIInfo&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);

    WidgetCommon common;
    ImageElement mainImage;
    bool versionAvailable = false;
    TextElement version;
    char versionText[kVersionTextSize] = {};
};

} // namespace orvane
