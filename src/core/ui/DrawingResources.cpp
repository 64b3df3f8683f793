/*
 * Fills fixed tables of fonts, colors and pictures from the UI file and works out the factors from
 * design size to screen size. Load reads the resolution first, because the font heights depend on
 * the scale. Each list gives its own count and numbers its keys from 1, while the tables count
 * from 0. ReleaseDeviceObjects empties what belongs to the device and zeroes the design height,
 * which the render callback takes as the sign to call Load again.
 */
#include "core/ui/DrawingResources.h"

#include <cstdio>

#include "core/model/BoundedText.h"
#include "core/model/ProfileFile.h"
#include "core/ui/ElementReader.h"
#include "d3d9/D3D9.h"

namespace orvane {

namespace {

constexpr std::size_t kValueSize = 256;
constexpr std::size_t kPathSize = 1000;

// Holds the file's count to 0..tableSize, as the loops index the tables with it unchecked. A
// missing count loads nothing.
int32_t EntriesToLoad(const char* uiFile, const char* section, int32_t tableSize) {
    const int32_t count = ReadProfileInt(uiFile, section, "count", 0);
    return count < 0 ? 0 : (count > tableSize ? tableSize : count);
}

// The format must hold exactly one %d, which takes the number: "font.%d.size" with 2 reads
// font.2.size.
int32_t ReadNumbered(const char* uiFile, const char* section, const char* format, int32_t number,
                     int32_t defaultValue) {
    char key[64];
    std::snprintf(key, sizeof key, format, static_cast<int>(number));
    return ReadProfileInt(uiFile, section, key, defaultValue);
}

} // namespace

DrawingResources::DrawingResources() = default;

DrawingResources::~DrawingResources() = default;

// Null for an id outside the table and also for a slot whose font was not created, so callers must
// test the answer.
ID3DXFont* DrawingResources::Font(int32_t id) const {
    return id >= 0 && id < kFontCount ? fonts[static_cast<std::size_t>(id)].Get() : nullptr;
}

void DrawingResources::Load(IDirect3DDevice9* device, int32_t screenWidth, int32_t screenHeight,
                            const char* uiFile, const char* baseFolder) {
    // A design size of 0 or less would give infinite or negative factors, and a height of
    // 0 would ask for a load on every frame.
    designWidth = ReadProfileInt(uiFile, "Resolution", "width", kDefaultDesignWidth);
    designHeight = ReadProfileInt(uiFile, "Resolution", "height", kDefaultDesignHeight);
    if (designWidth <= 0) {
        designWidth = kDefaultDesignWidth;
    }
    if (designHeight <= 0) {
        designHeight = kDefaultDesignHeight;
    }
    scaleX = static_cast<float>(screenWidth) / static_cast<float>(designWidth);
    scaleY = static_cast<float>(screenHeight) / static_cast<float>(designHeight);
    // The smaller factor keeps text within both directions: a 1920x1080 design on a 1280x1024
    // screen gives about 0.67 and 0.95, so a font of size 30 gets height 20.
    minScale = scaleY > scaleX ? scaleX : scaleY;

    const int32_t fontCount = EntriesToLoad(uiFile, "Font List", kFontCount);
    for (int32_t i = 0; i < fontCount; ++i) {
        char key[64];
        char faceName[kValueSize];
        std::snprintf(key, sizeof key, "font.%d.name", static_cast<int>(i + 1));
        ReadProfileString(uiFile, "Font List", key, "Arial", faceName, kValueSize - 1);
        const int32_t size = ReadNumbered(uiFile, "Font List", "font.%d.size", i + 1, 13);
        const int32_t weight = ReadNumbered(uiFile, "Font List", "font.%d.weight", i + 1, 400);
        // A size whose scaled value leaves 32 bits is held at the nearest end.
        const INT height = TruncatePixels(static_cast<float>(size) * minScale);
        ComRef<ID3DXFont>& font = fonts[static_cast<std::size_t>(i)];
        // Done before the device is tested, so that without a device the slot ends up empty
        // instead of keeping an old font.
        font.Reset();
        if (device != nullptr &&
            FAILED(D3DXCreateFontA(device, height, 0, static_cast<UINT>(weight), 0, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                                   faceName, font.Receive()))) {
            // A failed creation leaves this slot empty and the loop goes on with the other fonts.
            font.Reset();
        }
    }

    const int32_t colorCount = EntriesToLoad(uiFile, "Color List", kColorCount);
    for (int32_t i = 0; i < colorCount; ++i) {
        const uint32_t r =
            static_cast<uint32_t>(ReadNumbered(uiFile, "Color List", "color.%d.r", i + 1, 255));
        const uint32_t g =
            static_cast<uint32_t>(ReadNumbered(uiFile, "Color List", "color.%d.g", i + 1, 255));
        const uint32_t b =
            static_cast<uint32_t>(ReadNumbered(uiFile, "Color List", "color.%d.b", i + 1, 255));
        const uint32_t a =
            static_cast<uint32_t>(ReadNumbered(uiFile, "Color List", "color.%d.a", i + 1, 255));
        // Packs alpha, red, green and blue from the high byte down: 255, 255, 128, 0 gives
        // 0xFFFF8000. The masks keep a value from spilling into its neighbor, so 256 becomes 0 and
        // -1 becomes 255.
        colors[static_cast<std::size_t>(i)] =
            (a & 255u) << 24 | (r & 255u) << 16 | (g & 255u) << 8 | (b & 255u);
    }

    LoadPictures(device, uiFile, baseFolder, "Image List", "image.%d.src", images);
    LoadPictures(device, uiFile, baseFolder, "Logo List", "logo.%d.src", logos);
    LoadPictures(device, uiFile, baseFolder, "Avatar List", "avatar.%d.src", avatars);
}

// Shared by the three picture lists, which differ only in section, key format and table. Slots
// past the file's count are left as they were.
void DrawingResources::LoadPictures(IDirect3DDevice9* device, const char* uiFile,
                                    const char* baseFolder, const char* section,
                                    const char* keyFormat,
                                    std::array<Sprite, kPictureCount>& table) {
    const int32_t count = EntriesToLoad(uiFile, section, kPictureCount);
    for (int32_t i = 0; i < count; ++i) {
        char key[64];
        char source[kValueSize];
        char path[kPathSize];
        std::snprintf(key, sizeof key, keyFormat, static_cast<int>(i + 1));
        // The default is empty, so a missing key leaves just the base folder as the path.
        ReadProfileString(uiFile, section, key, "", source, kValueSize - 1);
        // A path that does not fit is a failed load, like a missing file.
        const bool fits = JoinText(path, baseFolder, source);
        table[static_cast<std::size_t>(i)].LoadFromFile(device, fits ? path : nullptr);
    }
}

// Colors and scale factors do not depend on the device and stay; the next Load sets the scale anew
// and overwrites the colors the file lists.
void DrawingResources::ReleaseDeviceObjects() {
    for (ComRef<ID3DXFont>& font : fonts) {
        font.Reset();
    }
    for (auto* table : {&images, &logos, &avatars}) {
        for (Sprite& sprite : *table) {
            sprite.ReleaseDeviceObjects();
        }
    }
    // Without this the render callback would take the emptied tables for loaded ones and never
    // fill them again.
    designHeight = 0;
}

} // namespace orvane
