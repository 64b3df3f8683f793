#pragma once

namespace orvane {

// One widget's state in one layout profile.
struct WidgetProfile {
    bool hide = false;
    double offsetX = 0.0;
    double offsetY = 0.0;
    // Read and used only in the core's own ten entries.
    bool disableCameraControl = false;
};

} // namespace orvane
