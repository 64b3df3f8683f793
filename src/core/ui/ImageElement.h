#pragma once

#include <cstdint>

namespace orvane {

// Where and how one picture of the image, avatar or logo table is drawn.
struct ImageElement {
    int32_t imageId = -1;
    int32_t colorId = -1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

} // namespace orvane
