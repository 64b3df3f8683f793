#pragma once
// Reads a widget file's element sections into screen geometry: every position is the
// file's design value times the scale, plus the widget's origin, truncated to pixels.

#include <array>
#include <cstdint>

#include "core/ui/ImageElement.h"
#include "core/ui/Sprite.h"
#include "core/ui/TextElement.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class ElementReader {
public:
    using PictureTable = std::array<Sprite, 200>;
    // Position keys of a variant, or of an element placed only by its file, default here.
    static constexpr int32_t kUnplaced = -9999;

    ElementReader(const char* widgetFile, float scaleX, float scaleY);

    // origin = scale × [section] "image.left" / "image.top", truncated.
    void SetOrigin(const char* section, int32_t defaultLeft, int32_t defaultTop);
    // For a widget without "image.left": origin x 0, origin y as SetOrigin.
    void SetOriginY(const char* section, int32_t defaultTop);
    int32_t OriginX() const { return originX; }
    int32_t OriginY() const { return originY; }

    int32_t Int(const char* section, const char* key, int32_t defaultValue) const;
    bool Flag(const char* section, const char* key) const { return Int(section, key, 0) != 0; }
    bool Available(const char* section) const { return Flag(section, "available"); }

    // A file value scaled, with or without the origin added.
    int32_t ScaledX(int32_t value, bool fromOrigin = true) const;
    int32_t ScaledY(int32_t value, bool fromOrigin = true) const;

    // The text keys with the usual defaults; positionDefault replaces the defaults of
    // the four rectangle keys for elements placed only by their file.
    void Text(const char* section, TextElement& text) const;
    void Text(const char* section, TextElement& text, int32_t positionDefault) const;
    // A variant's rectangle defaults to kUnplaced and each edge left negative after
    // scaling is the base element's.
    void TextVariant(const char* section, const TextElement& base, TextElement& text) const;

    // "<prefix>.id" and, when it names a picture, its position, size and colour. The size
    // defaults to the picture's own; prefix is "image", "avatar" or "logo".
    void Image(const char* section, const char* prefix, const PictureTable& table,
               ImageElement& image) const;
    // As Image, the position keys defaulting to kUnplaced and taken from base when left
    // negative.
    void ImageVariant(const char* section, const char* prefix, const PictureTable& table,
                      const ImageElement& base, ImageElement& image) const;
    // The widget's main image: at the origin, size and colour from the main section.
    void MainImage(const char* section, const PictureTable& table, ImageElement& image) const;

    // "available", then text and image when available: the usual element section.
    void Element(const char* section, const PictureTable& table, WidgetElement& element) const;
    // As Element, with the text a variant of base's text (its picture is its own, with
    // the usual position defaults).
    void ElementVariant(const char* section, const PictureTable& table, const WidgetElement& base,
                        WidgetElement& element) const;

    // The standings widgets' rows. "<stem>.Place" as an element and, only when it is
    // available, its variants "<stem>.FirstAllCat" and "<stem>.FirstInCat" (else both off).
    void PlaceElements(const char* stem, const PictureTable& table, WidgetElement& place,
                       WidgetElement& firstAllCat, WidgetElement& firstInCat) const;
    // "<stem>.Category" as an element; its font colour, and its picture's colour when it
    // has a picture, are what a category without colours of its own is drawn in.
    void CategoryElement(const char* stem, const PictureTable& table, WidgetElement& category,
                         int32_t& defaultFontColorId, int32_t& defaultImageColorId) const;
    // "available", then its text when available: an element without a picture.
    void TextOnly(const char* section, WidgetElement& element) const;
    // "available", then the text placed by the file alone (kUnplaced defaults).
    void UnplacedText(const char* section, WidgetElement& element) const;

private:
    void ImageSizeAndColor(const char* section, const char* prefix, const PictureTable& table,
                           ImageElement& image) const;

    const char* file;
    float scaleX;
    float scaleY;
    int32_t originX = 0;
    int32_t originY = 0;
};

// A float in pixels truncated toward zero, held inside 32 bits (not a number gives 0).
int32_t TruncatePixels(double value);

} // namespace orvane
