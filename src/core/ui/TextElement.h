#pragma once

#include <cstdint>

namespace orvane {

// Where and how one text is drawn: screen pixels before the profile's offsets, and the
// text-drawing format flags.
struct TextElement {
    int32_t fontId = -1;
    int32_t fontColorId = -1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t alignment = 0;
};

} // namespace orvane
