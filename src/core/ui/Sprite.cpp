#include "core/ui/Sprite.h"

#include <utility>

#include "d3d9/D3D9.h"

namespace orvane {

namespace {
// Opaque magenta in a picture file is transparent.
constexpr D3DCOLOR kColorKey = 0xFFFF00FF;

// The header of a picture received from outside, when it names one of an accepted size.
bool ReadAcceptedInfo(const uint8_t* bytes, uint32_t count, D3DXIMAGE_INFO& info) {
    return bytes != nullptr && count > 0 &&
           SUCCEEDED(D3DXGetImageInfoFromFileInMemory(bytes, count, &info)) &&
           info.Width <= Sprite::kMaxMemoryPictureSide &&
           info.Height <= Sprite::kMaxMemoryPictureSide;
}
} // namespace

Sprite::Sprite() = default;

Sprite& Sprite::operator=(Sprite&& other) noexcept {
    if (this != &other) {
        texture = std::move(other.texture);
        d3dxSprite = std::move(other.d3dxSprite);
        position = other.position;
        scale = other.scale;
        width = other.width;
        height = other.height;
        loaded = std::exchange(other.loaded, false);
    }
    return *this;
}

bool Sprite::AcceptsMemoryPicture(const uint8_t* bytes, uint32_t count) {
    D3DXIMAGE_INFO info = {};
    return ReadAcceptedInfo(bytes, count, info);
}

Sprite::~Sprite() {
    ReleaseDeviceObjects();
}

void Sprite::ReleaseDeviceObjects() {
    texture.Reset();
    d3dxSprite.Reset();
    loaded = false;
}

bool Sprite::LoadFromFile(IDirect3DDevice9* device, const char* path) {
    ReleaseDeviceObjects();
    D3DXIMAGE_INFO info = {};
    // A sprite interface that could not be made is a failed load, never a sprite that
    // claims to be loaded without one. The picture's size comes with the texture, from
    // the same read of the file.
    const bool created = device != nullptr && path != nullptr &&
                         SUCCEEDED(D3DXCreateSprite(device, d3dxSprite.Receive())) && d3dxSprite &&
                         SUCCEEDED(D3DXCreateTextureFromFileExA(
                             device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                             D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
                             kColorKey, &info, nullptr, texture.Receive())) &&
                         texture;
    if (!created) {
        ReleaseDeviceObjects();
        width = kFailedSize;
        height = kFailedSize;
        return false;
    }
    width = static_cast<float>(info.Width);
    height = static_cast<float>(info.Height);
    scale = {1.0f, 1.0f, 0.0f};
    loaded = true;
    return true;
}

void Sprite::LoadFromMemory(IDirect3DDevice9* device, const uint8_t* bytes, uint32_t count) {
    ReleaseDeviceObjects();
    D3DXIMAGE_INFO info = {};
    // The library's defaults would stretch a picture whose sides are not powers of two
    // over the rounded-up texture, drawing it larger than its size says: it is loaded as
    // a file is, unfiltered, only without the colour key.
    const bool created = device != nullptr && ReadAcceptedInfo(bytes, count, info) &&
                         SUCCEEDED(D3DXCreateSprite(device, d3dxSprite.Receive())) && d3dxSprite &&
                         SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(
                             device, bytes, count, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                             D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
                             nullptr, nullptr, texture.Receive())) &&
                         texture;
    if (!created) {
        ReleaseDeviceObjects();
        return;
    }
    width = static_cast<float>(info.Width);
    height = static_cast<float>(info.Height);
    scale = {1.0f, 1.0f, 0.0f};
    loaded = true;
}

void Sprite::Draw(uint32_t color) {
    if (!loaded) {
        return;
    }
    D3DXMATRIX scaleMatrix;
    D3DXMATRIX transMatrix;
    D3DXMATRIX transform;
    D3DXMatrixScaling(&scaleMatrix, scale.x, scale.y, scale.z);
    D3DXMatrixTranslation(&transMatrix, position.x, position.y, position.z);
    D3DXMatrixMultiply(&transform, &scaleMatrix, &transMatrix);
    d3dxSprite->SetTransform(&transform);
    d3dxSprite->Begin(D3DXSPRITE_ALPHABLEND);
    d3dxSprite->Draw(texture.Get(), nullptr, nullptr, nullptr, color);
    d3dxSprite->End();
}

void Sprite::SetPosition(int32_t x, int32_t y) {
    position = {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

void Sprite::SetSize(int32_t w, int32_t h) {
    scale = {static_cast<float>(w) / width, static_cast<float>(h) / height, 0.0f};
}

} // namespace orvane
