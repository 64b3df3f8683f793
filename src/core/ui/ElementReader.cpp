/*
 * Turns the keys of a widget file into screen geometry: a value is read or defaulted, multiplied
 * by the horizontal or vertical scale, moved by the origin and truncated. The origin is the state
 * these reads share, so SetOrigin or SetOriginY has to run before positions are read; until then
 * it is 0, 0. Element sections are built from the text and image reads, and variants borrow
 * positions from an element read before them. A section that is not available leaves its text and
 * image as they were.
 */
#include "core/ui/ElementReader.h"

#include <cmath>
#include <cstdio>

#include "core/model/ProfileFile.h"

namespace orvane {

namespace {

constexpr std::size_t kKeySize = 64;
// Room for a widget's stem and an element's name.
constexpr std::size_t kSectionSize = 128;

// Cuts a key longer than 63 characters instead of overrunning the buffer. The result is the
// caller's buffer, so it holds only until the next Key call on it; the callers here use it up in
// the same expression.
const char* Key(char (&key)[kKeySize], const char* prefix, const char* name) {
    std::snprintf(key, sizeof key, "%s.%s", prefix, name);
    return key;
}

} // namespace

int32_t TruncatePixels(double value) {
    // Not a number is the one value that differs from itself, and it would pass both range tests
    // below.
    if (!(value == value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return INT32_MAX;
    }
    if (value <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(value);
}

// Keeps the pointer and not a copy of the name, so the string must outlive the reader.
ElementReader::ElementReader(const char* widgetFile, float horizontalScale, float verticalScale)
    : file(widgetFile), scaleX(horizontalScale), scaleY(verticalScale) {}

void ElementReader::SetOrigin(const char* section, int32_t defaultLeft, int32_t defaultTop) {
    originX = TruncatePixels(static_cast<float>(Int(section, "image.left", defaultLeft)) * scaleX);
    originY = TruncatePixels(static_cast<float>(Int(section, "image.top", defaultTop)) * scaleY);
}

void ElementReader::SetOriginY(const char* section, int32_t defaultTop) {
    // Clears an x that an earlier SetOrigin left in the same reader.
    originX = 0;
    originY = TruncatePixels(static_cast<float>(Int(section, "image.top", defaultTop)) * scaleY);
}

int32_t ElementReader::Int(const char* section, const char* key, int32_t defaultValue) const {
    return ReadProfileInt(file, section, key, defaultValue);
}

// The origin is added before the one truncation: value 15 at scale 1.25 with origin 41 is 59.75,
// so 59. Sizes pass fromOrigin as false, because a width does not move with the widget.
int32_t ElementReader::ScaledX(int32_t value, bool fromOrigin) const {
    const float origin = fromOrigin ? static_cast<float>(originX) : 0.0f;
    return TruncatePixels(static_cast<float>(value) * scaleX + origin);
}

int32_t ElementReader::ScaledY(int32_t value, bool fromOrigin) const {
    const float origin = fromOrigin ? static_cast<float>(originY) : 0.0f;
    return TruncatePixels(static_cast<float>(value) * scaleY + origin);
}

// Right and bottom are edges, not a width and a height, so they get the origin too: a missing
// text.right at scale 1.25 with origin 41 is 125 + 41 = 166.
void ElementReader::Text(const char* section, TextElement& text) const {
    text.fontId = IndexOfFileId(Int(section, "text.font.id", 1));
    text.fontColorId = IndexOfFileId(Int(section, "text.font.color.id", 1));
    text.left = ScaledX(Int(section, "text.left", 0));
    text.top = ScaledY(Int(section, "text.top", 0));
    text.right = ScaledX(Int(section, "text.right", 100));
    text.bottom = ScaledY(Int(section, "text.bottom", 100));
    text.alignment = Int(section, "text.alignment", 1);
}

// The default is scaled and moved like a value from the file: -9999 at scale 1.25 with origin 41
// becomes -12457. Test for a negative edge afterwards, not for kUnplaced itself.
void ElementReader::Text(const char* section, TextElement& text, int32_t positionDefault) const {
    text.fontId = IndexOfFileId(Int(section, "text.font.id", 1));
    text.fontColorId = IndexOfFileId(Int(section, "text.font.color.id", 1));
    text.left = ScaledX(Int(section, "text.left", positionDefault));
    text.top = ScaledY(Int(section, "text.top", positionDefault));
    text.right = ScaledX(Int(section, "text.right", positionDefault));
    text.bottom = ScaledY(Int(section, "text.bottom", positionDefault));
    text.alignment = Int(section, "text.alignment", 1);
}

// Read base first: its edges are already screen pixels with the origin in them and are taken over
// unscaled. Font, colour and alignment are not inherited; a missing key gets the usual default.
void ElementReader::TextVariant(const char* section, const TextElement& base,
                                TextElement& text) const {
    Text(section, text, kUnplaced);
    // A negative edge, also one placed there on purpose, is the base element's.
    text.left = text.left < 0 ? base.left : text.left;
    text.top = text.top < 0 ? base.top : text.top;
    text.right = text.right < 0 ? base.right : text.right;
    text.bottom = text.bottom < 0 ? base.bottom : text.bottom;
}

// The caller sets image.imageId first, since it picks the table entry that supplies the default
// size. The table's pictures must be loaded by then too.
void ElementReader::ImageSizeAndColor(const char* section, const char* prefix,
                                      const PictureTable& table, ImageElement& image) const {
    char key[kKeySize];
    // The picture's own size, when the id names one: an id outside the table has none.
    const Sprite* sprite = image.imageId >= 0 && image.imageId < static_cast<int32_t>(table.size())
                               ? &table[static_cast<std::size_t>(image.imageId)]
                               : nullptr;
    const int32_t ownWidth = sprite != nullptr ? TruncatePixels(sprite->width) : 0;
    const int32_t ownHeight = sprite != nullptr ? TruncatePixels(sprite->height) : 0;
    // The picture's own size counts as design pixels and is scaled as well: a picture 64 wide at
    // scale 1.25 gets width 80.
    image.width = ScaledX(Int(section, Key(key, prefix, "width"), ownWidth), false);
    image.height = ScaledY(Int(section, Key(key, prefix, "height"), ownHeight), false);
    image.colorId = IndexOfFileId(Int(section, Key(key, prefix, "color.id"), 1));
}

void ElementReader::Image(const char* section, const char* prefix, const PictureTable& table,
                          ImageElement& image) const {
    char key[kKeySize];
    image.imageId = IndexOfFileId(Int(section, Key(key, prefix, "id"), 0));
    // Without a picture the position, size and colour keep their earlier values, so look at
    // imageId before using them.
    if (image.imageId == -1) {
        return;
    }
    image.left = ScaledX(Int(section, Key(key, prefix, "left"), 0));
    image.top = ScaledY(Int(section, Key(key, prefix, "top"), 0));
    ImageSizeAndColor(section, prefix, table, image);
}

void ElementReader::ImageVariant(const char* section, const char* prefix, const PictureTable& table,
                                 const ImageElement& base, ImageElement& image) const {
    char key[kKeySize];
    image.imageId = IndexOfFileId(Int(section, Key(key, prefix, "id"), 0));
    if (image.imageId == -1) {
        return;
    }
    image.left = ScaledX(Int(section, Key(key, prefix, "left"), kUnplaced));
    image.top = ScaledY(Int(section, Key(key, prefix, "top"), kUnplaced));
    // Only the position can come from base; size and colour belong to the variant's own picture.
    image.left = image.left < 0 ? base.left : image.left;
    image.top = image.top < 0 ? base.top : image.top;
    ImageSizeAndColor(section, prefix, table, image);
}

void ElementReader::MainImage(const char* section, const PictureTable& table,
                              ImageElement& image) const {
    image.imageId = IndexOfFileId(Int(section, "image.id", 0));
    if (image.imageId == -1) {
        return;
    }
    // The origin already holds the scaled position, and ScaledX would add it a second time.
    image.left = originX;
    image.top = originY;
    ImageSizeAndColor(section, "image", table, image);
}

void ElementReader::Element(const char* section, const PictureTable& table,
                            WidgetElement& element) const {
    element.available = Available(section);
    if (!element.available) {
        return;
    }
    Text(section, element.text);
    Image(section, "image", table, element.image);
}

void ElementReader::PlaceElements(const char* stem, const PictureTable& table, WidgetElement& place,
                                  WidgetElement& firstAllCat, WidgetElement& firstInCat) const {
    char section[kSectionSize];
    std::snprintf(section, sizeof section, "%s.Place", stem);
    Element(section, table, place);
    // Switched off before the early return, so that variants from an earlier read do not outlast a
    // place that is no longer available.
    firstAllCat.available = false;
    firstInCat.available = false;
    if (!place.available) {
        return;
    }
    // The buffer is reused for each name, which works because the section before it has been read
    // completely.
    std::snprintf(section, sizeof section, "%s.FirstAllCat", stem);
    ElementVariant(section, table, place, firstAllCat);
    std::snprintf(section, sizeof section, "%s.FirstInCat", stem);
    ElementVariant(section, table, place, firstInCat);
}

void ElementReader::CategoryElement(const char* stem, const PictureTable& table,
                                    WidgetElement& category, int32_t& defaultFontColorId,
                                    int32_t& defaultImageColorId) const {
    char section[kSectionSize];
    std::snprintf(section, sizeof section, "%s.Category", stem);
    Element(section, table, category);
    if (!category.available) {
        return;
    }
    // The defaults are written only when the section supplies them, so the caller must set its
    // fallbacks beforehand. The image colour waits for a picture because Image reads no colour
    // without one.
    defaultFontColorId = category.text.fontColorId;
    if (category.image.imageId != -1) {
        defaultImageColorId = category.image.colorId;
    }
}

void ElementReader::TextOnly(const char* section, WidgetElement& element) const {
    element.available = Available(section);
    if (element.available) {
        Text(section, element.text);
    }
}

void ElementReader::UnplacedText(const char* section, WidgetElement& element) const {
    element.available = Available(section);
    if (element.available) {
        Text(section, element.text, kUnplaced);
    }
}

void ElementReader::ElementVariant(const char* section, const PictureTable& table,
                                   const WidgetElement& base, WidgetElement& element) const {
    element.available = Available(section);
    if (!element.available) {
        return;
    }
    TextVariant(section, base.text, element.text);
    // A missing picture position defaults to 0, which is the widget's origin and not the position
    // of base's picture.
    Image(section, "image", table, element.image);
}

} // namespace orvane
