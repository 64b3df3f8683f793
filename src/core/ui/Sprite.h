#pragma once
// A picture drawn at a position and size through its own D3DX sprite interface.

#include <cstdint>

#include "core/ui/ComRef.h"

struct IDirect3DDevice9;
struct IDirect3DTexture9;
struct ID3DXSprite;

namespace orvane {

struct SpriteVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class Sprite {
public:
    // A file's picture is drawn at this size when its load failed.
    static constexpr float kFailedSize = 100.0f;
    // Pictures received from outside are decoded only up to this size.
    static constexpr uint32_t kMaxMemoryPictureSide = 4096;

    Sprite();
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
    // Takes over the other's picture (releasing its own); the other is left unloaded.
    Sprite& operator=(Sprite&& other) noexcept;

    // The bytes' header names a picture that LoadFromMemory would decode: one of at most
    // kMaxMemoryPictureSide pixels a side.
    static bool AcceptsMemoryPicture(const uint8_t* bytes, uint32_t count);

    bool LoadFromFile(IDirect3DDevice9* device, const char* path);
    // Bytes of an encoded picture file; a failure leaves the sprite unloaded.
    void LoadFromMemory(IDirect3DDevice9* device, const uint8_t* bytes, uint32_t count);
    void Draw(uint32_t color);
    void SetPosition(int32_t x, int32_t y);
    void SetSize(int32_t w, int32_t h);
    // Lets go of everything created on the device (before a reset or its end); the
    // size stays, so a later load is needed to draw again.
    void ReleaseDeviceObjects();

    bool loaded = false;
    ComRef<ID3DXSprite> d3dxSprite;
    ComRef<IDirect3DTexture9> texture;
    SpriteVector position;
    SpriteVector scale;
    float width = 10.0f;
    float height = 10.0f;
};

} // namespace orvane
