#pragma once
// Drawing one element: the profile's offsets added as 64-bit floats and truncated, the
// tables looked up with a check. A font, picture or colour id outside its table is none:
// no font or picture draws nothing, no colour draws opaque white.

#include <array>
#include <cstdint>

#include "core/ui/ImageElement.h"
#include "core/ui/Sprite.h"
#include "core/ui/TextElement.h"
#include "core/ui/WidgetProfile.h"

namespace orvane {

class DrawingResources;
class DriverInfo;

constexpr uint32_t kNoColorDrawn = 0xFFFFFFFFu;

// The profile's offsets, and a further shift (a row of a list), in screen pixels.
struct DrawOffset {
    double x = 0.0;
    double y = 0.0;
};

inline DrawOffset OffsetOf(const WidgetProfile& profile, double extraY = 0.0) {
    return {profile.offsetX, profile.offsetY + extraY};
}

void DrawImageElement(const ImageElement& image, std::array<Sprite, 200>& table,
                      const DrawingResources& resources, DrawOffset offset);
// A colour id given instead of the element's own (a driver's category colour).
void DrawImageElement(const ImageElement& image, int32_t colorId, std::array<Sprite, 200>& table,
                      const DrawingResources& resources, DrawOffset offset);

void DrawTextElement(const TextElement& text, const char* value, const DrawingResources& resources,
                     DrawOffset offset);
void DrawTextElement(const TextElement& text, int32_t fontColorId, const char* value,
                     const DrawingResources& resources, DrawOffset offset);

// The id a driver's record gives, or the configured one when the driver has none: an id
// outside the table of tableSize entries counts as none, so the configured picture or
// colour is drawn instead of nothing.
inline int32_t DriverOrConfigured(int32_t driverId, int32_t configuredId, int32_t tableSize) {
    return driverId >= 0 && driverId < tableSize ? driverId : configuredId;
}

// The colours a row's category is drawn in: the driver's category colours, or the
// configured ones where the driver has none.
struct CategoryColors {
    int32_t textColorId = -1;
    int32_t imageColorId = -1;
};
CategoryColors CategoryColorsOf(const DriverInfo& driver, CategoryColors configured);

} // namespace orvane
