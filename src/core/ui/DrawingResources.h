#pragma once
// The fonts, colours and pictures every widget draws with, and the factors that turn
// the layout's design pixels into screen pixels. Loaded from the UI file on the first
// frame after each settings load.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/ui/ComRef.h"
#include "core/ui/Sprite.h"

struct IDirect3DDevice9;
struct ID3DXFont;

namespace orvane {

class DrawingResources {
public:
    static constexpr int kFontCount = 20;
    static constexpr int kColorCount = 20;
    static constexpr int kPictureCount = 200;
    static constexpr int32_t kDefaultDesignWidth = 800;
    static constexpr int32_t kDefaultDesignHeight = 600;

    DrawingResources();
    ~DrawingResources();
    DrawingResources(const DrawingResources&) = delete;
    DrawingResources& operator=(const DrawingResources&) = delete;

    // Reads the UI file's resolution and lists and creates every listed font and picture
    // on the device. Entries beyond a list's count keep what they held.
    void Load(IDirect3DDevice9* device, int32_t screenWidth, int32_t screenHeight,
              const char* uiFile, const char* baseFolder);

    // Releases every font, texture and sprite interface created on the device and asks
    // for a load on the next frame.
    void ReleaseDeviceObjects();

    // Checked lookups: an id outside a table, or a font that could not be created, is none.
    ID3DXFont* Font(int32_t id) const;
    bool HasColor(int32_t id) const { return id >= 0 && id < kColorCount; }
    uint32_t Color(int32_t id, uint32_t none) const { return HasColor(id) ? colors[id] : none; }
    static Sprite* Picture(std::array<Sprite, kPictureCount>& table, int32_t id) {
        return id >= 0 && id < kPictureCount ? &table[static_cast<std::size_t>(id)] : nullptr;
    }

    // 0 means: load on the next frame.
    int32_t designWidth = 0;
    int32_t designHeight = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float minScale = 1.0f;
    std::array<ComRef<ID3DXFont>, kFontCount> fonts;
    std::array<uint32_t, kColorCount> colors = {};
    std::array<Sprite, kPictureCount> images;
    std::array<Sprite, kPictureCount> logos;
    std::array<Sprite, kPictureCount> avatars;

private:
    void LoadPictures(IDirect3DDevice9* device, const char* uiFile, const char* baseFolder,
                      const char* section, const char* keyFormat,
                      std::array<Sprite, kPictureCount>& table);
};

} // namespace orvane
