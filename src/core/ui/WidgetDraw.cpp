/*
 * Draws a widget's pictures and texts at their configured place plus an offset. The short
 * overloads pass the element's own colour id to the longer ones, which look up the resource,
 * return early if it is missing, and resolve the colour last. CategoryColorsOf supplies ids for
 * callers that colour by driver.
 */
#include "core/ui/WidgetDraw.h"

#include "core/model/DriverInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "d3d9/D3D9.h"

namespace orvane {

void DrawImageElement(const ImageElement& image, std::array<Sprite, 200>& table,
                      const DrawingResources& resources, DrawOffset offset) {
    DrawImageElement(image, image.colorId, table, resources, offset);
}

void DrawImageElement(const ImageElement& image, int32_t colorId, std::array<Sprite, 200>& table,
                      const DrawingResources& resources, DrawOffset offset) {
    Sprite* sprite = DrawingResources::Picture(table, image.imageId);
    if (sprite == nullptr || !sprite->loaded) {
        return;
    }
    // The sum is truncated, not each part: left 10 with offset 2.75 gives 12. Position and size
    // are stored in the shared table's sprite, so they are set again before each Draw.
    sprite->SetPosition(TruncatePixels(image.left + offset.x),
                        TruncatePixels(image.top + offset.y));
    sprite->SetSize(image.width, image.height);
    sprite->Draw(resources.Color(colorId, kNoColorDrawn));
}

void DrawTextElement(const TextElement& text, const char* value, const DrawingResources& resources,
                     DrawOffset offset) {
    DrawTextElement(text, text.fontColorId, value, resources, offset);
}

void DrawTextElement(const TextElement& text, int32_t fontColorId, const char* value,
                     const DrawingResources& resources, DrawOffset offset) {
    ID3DXFont* font = resources.Font(text.fontId);
    if (font == nullptr || value == nullptr) {
        return;
    }
    // Both edges of an axis get the same offset.
    RECT rect = {TruncatePixels(text.left + offset.x), TruncatePixels(text.top + offset.y),
                 TruncatePixels(text.right + offset.x), TruncatePixels(text.bottom + offset.y)};
    // Length -1 makes DrawTextA read up to the terminating zero, so value must be terminated.
    font->DrawTextA(nullptr, value, -1, &rect, static_cast<DWORD>(text.alignment),
                    resources.Color(fontColorId, kNoColorDrawn));
}

// Text and image fall back separately: driver ids -1 and 4 with configured 7 and 8 give 7 and 4.
CategoryColors CategoryColorsOf(const DriverInfo& driver, CategoryColors configured) {
    return {DriverOrConfigured(driver.categoryTextColorId, configured.textColorId,
                               DrawingResources::kColorCount),
            DriverOrConfigured(driver.categoryImageColorId, configured.imageColorId,
                               DrawingResources::kColorCount)};
}

} // namespace orvane
