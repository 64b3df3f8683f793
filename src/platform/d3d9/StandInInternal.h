#pragma once
// What the stand-in's device, sprite and font share inside the platform layer: the
// software device, the reference counting of what is created on it, and the rasteriser
// that draws an image through a sprite transform.

#include <cmath>
#include <cstdint>
#include <vector>

#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"

namespace standin::detail {

class Device final : public IDirect3DDevice9 {
public:
    Device(int width, int height);

    ULONG AddRef() override;
    ULONG Release() override;

    int Width() const { return width; }
    int Height() const { return height; }
    uint8_t* Pixels() { return pixels.data(); }
    const uint8_t* Pixels() const { return pixels.data(); }
    bool Rasterizing() const { return rasterizing; }
    void SetRasterizing(bool rasterize) { rasterizing = rasterize; }

    void Clear(D3DCOLOR color);
    // Empties the frame's log and counts, the pixels left as they are.
    void ClearLog();
    // A fresh record at the end of the frame's log. Records are made ahead in batches,
    // their strings with room for a usual face, text and picture path, and those of
    // earlier frames are handed out again: a frame of up to kPooledRecords draws logs
    // without allocating, however its draws change from the frame before.
    DrawRecord& AppendRecord(DrawRecord::Kind kind);
    const std::vector<DrawRecord>& Log() const { return log; }

    // A sprite's End after its Begin, and a text drawn (not only measured), this frame.
    void SpriteBatchEnded() { ++spriteBatches; }
    void FontDrawn() { ++fontDraws; }
    int SpriteBatches() const { return spriteBatches; }
    int FontDraws() const { return fontDraws; }

    void ResourceCreated() { ++liveResources; }
    void ResourceDestroyed() { --liveResources; }
    int LiveResources() const { return liveResources; }

private:
    static constexpr size_t kPooledRecords = 1024;
    static constexpr size_t kFaceRoom = 32;
    static constexpr size_t kTextRoom = 128;
    static constexpr size_t kSourceRoom = 260;

    ~Device() override = default;
    void AddSpareRecords(size_t count);

    ULONG references = 1;
    int width;
    int height;
    std::vector<uint8_t> pixels;
    bool rasterizing = true;
    std::vector<DrawRecord> log;
    std::vector<DrawRecord> spareRecords;
    int liveResources = 0;
    int spriteBatches = 0;
    int fontDraws = 0;
};

// Only the stand-in's own device implements the interface on this build.
inline Device* AsDevice(IDirect3DDevice9* device) {
    return static_cast<Device*>(device);
}

// A texture, sprite or font: reference counted, and holding its device alive as D3D9
// resources do.
template <typename Interface> class DeviceResource : public Interface {
public:
    explicit DeviceResource(Device& owner) : device(owner) {
        device.AddRef();
        device.ResourceCreated();
    }
    DeviceResource(const DeviceResource&) = delete;
    DeviceResource& operator=(const DeviceResource&) = delete;

    ULONG AddRef() override { return ++references; }
    ULONG Release() override {
        const ULONG left = --references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    ~DeviceResource() override {
        device.ResourceDestroyed();
        device.Release();
    }

    Device& device;

private:
    ULONG references = 1;
};

// The transform of a sprite text is drawn through; null when it is the identity.
const D3DXMATRIX* NonIdentityTransform(ID3DXSprite* sprite);

// Exact rounding of value / 255 for value up to 255 * 255.
inline unsigned DivideBy255(unsigned value) {
    value += 128;
    return (value + (value >> 8)) >> 8;
}

// Straight alpha over the framebuffer: colour = src * a + dst * (1 - a); the frame's
// own alpha is composited the same way, so an opaque frame stays opaque.
inline void BlendPixel(uint8_t* pixel, unsigned red, unsigned green, unsigned blue,
                       unsigned alpha) {
    if (alpha == 0) {
        return;
    }
    if (alpha == 255) {
        pixel[0] = static_cast<uint8_t>(red);
        pixel[1] = static_cast<uint8_t>(green);
        pixel[2] = static_cast<uint8_t>(blue);
        pixel[3] = 255;
        return;
    }
    const unsigned inverse = 255 - alpha;
    pixel[0] = static_cast<uint8_t>(DivideBy255(red * alpha + pixel[0] * inverse));
    pixel[1] = static_cast<uint8_t>(DivideBy255(green * alpha + pixel[1] * inverse));
    pixel[2] = static_cast<uint8_t>(DivideBy255(blue * alpha + pixel[2] * inverse));
    pixel[3] = static_cast<uint8_t>(DivideBy255(255 * alpha + pixel[3] * inverse));
}

struct ScreenBounds {
    float left;
    float top;
    float right;
    float bottom;
};

// Where a sourceWidth x sourceHeight image whose top-left corner sits at `origin` in
// sprite space lands on the screen.
inline ScreenBounds TransformedBounds(int sourceWidth, int sourceHeight, const D3DXVECTOR3& origin,
                                      const D3DXMATRIX& m) {
    const float xs[2] = {origin.x, origin.x + static_cast<float>(sourceWidth)};
    const float ys[2] = {origin.y, origin.y + static_cast<float>(sourceHeight)};
    ScreenBounds bounds = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (float x : xs) {
        for (float y : ys) {
            const float screenX = x * m.m[0][0] + y * m.m[1][0] + origin.z * m.m[2][0] + m.m[3][0];
            const float screenY = x * m.m[0][1] + y * m.m[1][1] + origin.z * m.m[2][1] + m.m[3][1];
            // As fmin and fmax, a corner that is not a number leaves the bounds as they
            // are; compared inline, as a call per corner was a tenth of a logged draw.
            bounds.left = screenX < bounds.left ? screenX : bounds.left;
            bounds.top = screenY < bounds.top ? screenY : bounds.top;
            bounds.right = screenX > bounds.right ? screenX : bounds.right;
            bounds.bottom = screenY > bounds.bottom ? screenY : bounds.bottom;
        }
    }
    return bounds;
}

// Point-samples the image through the transform: every framebuffer pixel whose centre
// maps back inside the image gets plot(texelX, texelY, pixel). The image's top-left
// corner sits at `origin` in sprite space; texel (s, t) covers [s, s+1) x [t, t+1) from
// there. A transform that flattens the image draws nothing.
template <typename Plot>
void RasterizeTransformed(Device& device, int sourceWidth, int sourceHeight,
                          const D3DXVECTOR3& origin, const D3DXMATRIX& m, Plot&& plot) {
    if (sourceWidth <= 0 || sourceHeight <= 0) {
        return;
    }
    const double a = m.m[0][0];
    const double b = m.m[0][1];
    const double c = m.m[1][0];
    const double d = m.m[1][1];
    const double determinant = a * d - b * c;
    if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-12) {
        return;
    }
    // Screen position of texel space's (0, 0).
    const double offsetX = origin.x * a + origin.y * c + origin.z * m.m[2][0] + m.m[3][0];
    const double offsetY = origin.x * b + origin.y * d + origin.z * m.m[2][1] + m.m[3][1];

    const ScreenBounds bounds = TransformedBounds(sourceWidth, sourceHeight, origin, m);
    if (!std::isfinite(bounds.left) || !std::isfinite(bounds.top) || !std::isfinite(bounds.right) ||
        !std::isfinite(bounds.bottom)) {
        return;
    }
    // Pixels whose centre (x + 0.5) lies in [left, right).
    const double firstX = std::fmax(std::ceil(bounds.left - 0.5), 0.0);
    const double endX = std::fmin(std::ceil(bounds.right - 0.5), device.Width());
    const double firstY = std::fmax(std::ceil(bounds.top - 0.5), 0.0);
    const double endY = std::fmin(std::ceil(bounds.bottom - 0.5), device.Height());
    if (firstX >= endX || firstY >= endY) {
        return;
    }
    const int x0 = static_cast<int>(firstX);
    const int x1 = static_cast<int>(endX);
    const int y0 = static_cast<int>(firstY);
    const int y1 = static_cast<int>(endY);

    // Inverse of the 2x2 part: texel coordinates step by (du, dv) per pixel to the right.
    const double inverseA = d / determinant;
    const double inverseB = -b / determinant;
    const double inverseC = -c / determinant;
    const double inverseD = a / determinant;
    const double width = sourceWidth;
    const double height = sourceHeight;
    uint8_t* const pixels = device.Pixels();
    for (int y = y0; y < y1; ++y) {
        const double relativeY = y + 0.5 - offsetY;
        const double firstRelativeX = x0 + 0.5 - offsetX;
        double u = firstRelativeX * inverseA + relativeY * inverseC;
        double v = firstRelativeX * inverseB + relativeY * inverseD;
        uint8_t* pixel = pixels + (static_cast<size_t>(y) * device.Width() + x0) * 4;
        for (int x = x0; x < x1; ++x, u += inverseA, v += inverseB, pixel += 4) {
            if (u >= 0.0 && v >= 0.0 && u < width && v < height) {
                plot(static_cast<int>(u), static_cast<int>(v), pixel);
            }
        }
    }
}

} // namespace standin::detail
