// The software Direct3D 9 device of the Linux build: an RGBA framebuffer, textures decoded
// with libpng, libjpeg-turbo and stb_image, and ID3DXSprite drawing them through its transform.

#include "d3d9/StandInInternal.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "FileSystem.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "d3d9/PictureCodecs.h"

namespace standin::detail {

namespace {

// Far beyond any layout picture: a file past it, or a device that never ends, is not
// read to the end. Pictures themselves load at any size the decoder accepts.
constexpr size_t kMaxPictureFileBytes = 80u * 1024u * 1024u;
constexpr int kMaxFrameSide = 16384;
constexpr const char* kMemorySource = "<memory>";

D3DXMATRIX IdentityMatrix() {
    D3DXMATRIX identity;
    for (int i = 0; i < 4; ++i) {
        identity.m[i][i] = 1.0f;
    }
    return identity;
}

bool IsIdentity(const D3DXMATRIX& matrix) {
    const D3DXMATRIX identity = IdentityMatrix();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (matrix.m[row][column] != identity.m[row][column]) {
                return false;
            }
        }
    }
    return true;
}

class TextureStandIn final : public DeviceResource<IDirect3DTexture9> {
public:
    TextureStandIn(Device& owner, int widthPixels, int heightPixels, std::vector<uint8_t> rgba,
                   std::string sourceName)
        : DeviceResource(owner), width(widthPixels), height(heightPixels), pixels(std::move(rgba)),
          source(std::move(sourceName)) {}

    int Width() const { return width; }
    int Height() const { return height; }
    const uint8_t* Pixels() const { return pixels.data(); }
    const std::string& Source() const { return source; }

private:
    int width;
    int height;
    std::vector<uint8_t> pixels;
    std::string source;
};

class SpriteStandIn final : public DeviceResource<ID3DXSprite> {
public:
    explicit SpriteStandIn(Device& owner) : DeviceResource(owner), transform(IdentityMatrix()) {}

    HRESULT SetTransform(const D3DXMATRIX* matrix) override {
        if (matrix == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        transform = *matrix;
        identity = IsIdentity(transform);
        return S_OK;
    }

    HRESULT Begin(DWORD flags) override {
        if (begun) {
            return D3DERR_INVALIDCALL;
        }
        begun = true;
        alphaBlend = (flags & D3DXSPRITE_ALPHABLEND) != 0;
        return S_OK;
    }

    HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                 const D3DXVECTOR3* position, D3DCOLOR color) override;

    HRESULT End() override {
        if (!begun) {
            return D3DERR_INVALIDCALL;
        }
        begun = false;
        device.SpriteBatchEnded();
        return S_OK;
    }

    HRESULT OnLostDevice() override { return S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }

    const D3DXMATRIX* NonIdentityTransform() const { return identity ? nullptr : &transform; }

private:
    D3DXMATRIX transform;
    bool identity = true;
    bool begun = false;
    bool alphaBlend = false;
};

HRESULT SpriteStandIn::Draw(IDirect3DTexture9* texture, const RECT* sourceRect,
                            const D3DXVECTOR3* center, const D3DXVECTOR3* position,
                            D3DCOLOR color) {
    if (texture == nullptr || !begun) {
        return D3DERR_INVALIDCALL;
    }
    const auto& image = *static_cast<const TextureStandIn*>(texture);
    int left = 0;
    int top = 0;
    int right = image.Width();
    int bottom = image.Height();
    if (sourceRect != nullptr) {
        left = std::clamp<int>(sourceRect->left, 0, image.Width());
        top = std::clamp<int>(sourceRect->top, 0, image.Height());
        right = std::clamp<int>(sourceRect->right, left, image.Width());
        bottom = std::clamp<int>(sourceRect->bottom, top, image.Height());
    }
    const int width = right - left;
    const int height = bottom - top;
    // The source rectangle's corner sits at position - centre in sprite space.
    D3DXVECTOR3 origin;
    if (position != nullptr) {
        origin = *position;
    }
    if (center != nullptr) {
        origin.x -= center->x;
        origin.y -= center->y;
        origin.z -= center->z;
    }

    DrawRecord& record = device.AppendRecord(DrawRecord::Kind::Sprite);
    record.source.assign(image.Source());
    record.color = color;
    const ScreenBounds bounds = TransformedBounds(width, height, origin, transform);
    record.left = bounds.left;
    record.top = bounds.top;
    record.right = bounds.right;
    record.bottom = bounds.bottom;

    if (!device.Rasterizing()) {
        return S_OK;
    }
    const uint8_t* const texels = image.Pixels();
    const size_t stride = static_cast<size_t>(image.Width());
    const unsigned red = (color >> 16) & 0xFFu;
    const unsigned green = (color >> 8) & 0xFFu;
    const unsigned blue = color & 0xFFu;
    const unsigned alpha = color >> 24;
    auto texelAt = [&](int s, int t) {
        return texels +
               ((static_cast<size_t>(t + top) * stride) + static_cast<size_t>(s + left)) * 4;
    };
    if (alphaBlend) {
        RasterizeTransformed(
            device, width, height, origin, transform, [&](int s, int t, uint8_t* pixel) {
                const uint8_t* texel = texelAt(s, t);
                BlendPixel(pixel, DivideBy255(texel[0] * red), DivideBy255(texel[1] * green),
                           DivideBy255(texel[2] * blue), DivideBy255(texel[3] * alpha));
            });
    } else {
        RasterizeTransformed(device, width, height, origin, transform,
                             [&](int s, int t, uint8_t* pixel) {
                                 const uint8_t* texel = texelAt(s, t);
                                 pixel[0] = static_cast<uint8_t>(DivideBy255(texel[0] * red));
                                 pixel[1] = static_cast<uint8_t>(DivideBy255(texel[1] * green));
                                 pixel[2] = static_cast<uint8_t>(DivideBy255(texel[2] * blue));
                                 pixel[3] = static_cast<uint8_t>(DivideBy255(texel[3] * alpha));
                             });
    }
    return S_OK;
}

// ---- picture files ------------------------------------------------------------------

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

uint32_t ReadLittle16(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8);
}

uint32_t ReadLittle32(const uint8_t* bytes) {
    return ReadLittle16(bytes) | (ReadLittle16(bytes + 2) << 16);
}

D3DXIMAGE_FILEFORMAT FileFormatOf(const uint8_t* data, size_t size) {
    if (size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') {
        return D3DXIFF_PNG;
    }
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        return D3DXIFF_JPG;
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        return D3DXIFF_BMP;
    }
    return D3DXIFF_TGA;
}

// The header alone: size, whether it has alpha, the file's kind.
bool ReadPictureInfo(const uint8_t* data, size_t size, D3DXIMAGE_INFO& info) {
    if (data == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    // PNG and JPEG through their own libraries; stb_image reads only BMP and TGA.
    PictureSize header;
    const D3DXIMAGE_FILEFORMAT format = FileFormatOf(data, size);
    if (format == D3DXIFF_PNG) {
        if (!ReadPngSize(data, size, header)) {
            return false;
        }
    } else if (format == D3DXIFF_JPG) {
        if (!ReadJpegSize(data, size, header)) {
            return false;
        }
    } else {
        int channels = 0;
        if (stbi_info_from_memory(data, static_cast<int>(size), &header.width, &header.height,
                                  &channels) == 0) {
            return false;
        }
        header.alpha = channels == 2 || channels == 4;
    }
    if (header.width <= 0 || header.height <= 0) {
        return false;
    }
    info.Width = static_cast<UINT>(header.width);
    info.Height = static_cast<UINT>(header.height);
    info.Depth = 1;
    info.MipLevels = 1;
    info.Format = header.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    info.ResourceType = D3DRTYPE_TEXTURE;
    info.ImageFileFormat = FileFormatOf(data, size);
    return true;
}

// Whether the bytes can hold the pixels the header claims, for the kinds where that is
// known before decoding; a short buffer is refused without allocating the picture.
bool ClaimFitsInBytes(const uint8_t* data, size_t size, const D3DXIMAGE_INFO& info) {
    const uint64_t width = info.Width;
    const uint64_t height = info.Height;
    switch (info.ImageFileFormat) {
    case D3DXIFF_BMP: {
        constexpr size_t kInfoHeaderEnd = 34;
        if (size < kInfoHeaderEnd || ReadLittle32(data + 14) < 40) {
            return true;
        }
        const uint32_t compression = ReadLittle32(data + 30);
        if (compression != 0 && compression != 3) {
            return true;
        }
        const uint64_t bitsPerPixel = ReadLittle16(data + 28);
        const uint64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
        return ReadLittle32(data + 10) + rowBytes * height <= size;
    }
    case D3DXIFF_TGA: {
        constexpr size_t kHeaderBytes = 18;
        if (size < kHeaderBytes || (data[2] != 1 && data[2] != 2 && data[2] != 3)) {
            return true;
        }
        const uint64_t colorMapBytes =
            data[1] != 0 ? ReadLittle16(data + 5) * ((data[7] + 7u) / 8u) : 0;
        const uint64_t pixelBytes = (data[16] + 7u) / 8u;
        return kHeaderBytes + data[0] + colorMapBytes + width * height * pixelBytes <= size;
    }
    case D3DXIFF_PNG: {
        // Deflate packs at most 1032:1, and no pixel takes less than one bit.
        constexpr uint64_t kMaxDeflateRatio = 1032;
        const uint64_t leastRawBytes = height * (1 + (width + 7) / 8);
        return leastRawBytes / kMaxDeflateRatio <= size;
    }
    default:
        return true;
    }
}

// Feeds stb_image from memory and notes when the decoder wants bytes past the end: the
// file was cut short, and stb_image would otherwise make up the rest.
struct ByteSource {
    const uint8_t* data;
    size_t size;
    size_t position = 0;
    bool overrun = false;
};

int ReadFromSource(void* user, char* out, int count) {
    auto& source = *static_cast<ByteSource*>(user);
    if (count <= 0) {
        return 0;
    }
    const size_t left = source.size - source.position;
    if (left == 0) {
        source.overrun = true;
        return 0;
    }
    const size_t taken = std::min(left, static_cast<size_t>(count));
    std::memcpy(out, source.data + source.position, taken);
    source.position += taken;
    return static_cast<int>(taken);
}

void SkipInSource(void* user, int count) {
    auto& source = *static_cast<ByteSource*>(user);
    if (count < 0) {
        source.position -=
            std::min(source.position, static_cast<size_t>(-static_cast<int64_t>(count)));
        return;
    }
    const size_t left = source.size - source.position;
    if (static_cast<size_t>(count) > left) {
        source.overrun = true;
        source.position = source.size;
        return;
    }
    source.position += static_cast<size_t>(count);
}

int SourceAtEnd(void* user) {
    const auto& source = *static_cast<ByteSource*>(user);
    return source.position >= source.size ? 1 : 0;
}

bool DecodePicture(const uint8_t* data, size_t size, Picture& picture, D3DXIMAGE_INFO& info) {
    if (!ReadPictureInfo(data, size, info) || !ClaimFitsInBytes(data, size, info)) {
        return false;
    }
    if (info.ImageFileFormat == D3DXIFF_PNG || info.ImageFileFormat == D3DXIFF_JPG) {
        PictureSize decodedSize;
        const bool decoded = info.ImageFileFormat == D3DXIFF_PNG
                                 ? DecodePng(data, size, decodedSize, picture.rgba)
                                 : DecodeJpeg(data, size, decodedSize, picture.rgba);
        if (!decoded || decodedSize.width != static_cast<int>(info.Width) ||
            decodedSize.height != static_cast<int>(info.Height)) {
            picture.rgba.clear();
            return false;
        }
        picture.width = decodedSize.width;
        picture.height = decodedSize.height;
        return true;
    }
    ByteSource source{data, size};
    const stbi_io_callbacks callbacks = {ReadFromSource, SkipInSource, SourceAtEnd};
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* decoded = stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, 4);
    if (decoded == nullptr) {
        return false;
    }
    const bool complete = !source.overrun && width == static_cast<int>(info.Width) &&
                          height == static_cast<int>(info.Height);
    if (complete) {
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
        try {
            picture.rgba.assign(decoded, decoded + bytes);
        } catch (...) {
            stbi_image_free(decoded);
            throw;
        }
        picture.width = width;
        picture.height = height;
    }
    stbi_image_free(decoded);
    return complete;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>& bytes) {
    std::FILE* file = platform::OpenFile(path, "rb");
    if (file == nullptr) {
        return false;
    }
    bool fits = true;
    uint8_t chunk[64 * 1024];
    for (;;) {
        const size_t count = std::fread(chunk, 1, sizeof chunk, file);
        if (count == 0) {
            break;
        }
        if (bytes.size() + count > kMaxPictureFileBytes) {
            fits = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    return fits && !readError;
}

// Every pixel of exactly the key's colour becomes transparent black.
void ApplyColorKey(Picture& picture, D3DCOLOR key) {
    const uint8_t red = static_cast<uint8_t>(key >> 16);
    const uint8_t green = static_cast<uint8_t>(key >> 8);
    const uint8_t blue = static_cast<uint8_t>(key);
    const uint8_t alpha = static_cast<uint8_t>(key >> 24);
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        uint8_t* pixel = &picture.rgba[i];
        if (pixel[0] == red && pixel[1] == green && pixel[2] == blue && pixel[3] == alpha) {
            std::memset(pixel, 0, 4);
        }
    }
}

HRESULT CreateTexture(IDirect3DDevice9* device, Picture&& picture, std::string source,
                      IDirect3DTexture9** texture) {
    *texture = new TextureStandIn(*AsDevice(device), picture.width, picture.height,
                                  std::move(picture.rgba), std::move(source));
    return S_OK;
}

} // namespace

// ---- the device -----------------------------------------------------------------------

Device::Device(int widthPixels, int heightPixels)
    : width(widthPixels), height(heightPixels),
      pixels(static_cast<size_t>(widthPixels) * static_cast<size_t>(heightPixels) * 4, 0) {
    log.reserve(kPooledRecords);
    spareRecords.reserve(kPooledRecords);
    AddSpareRecords(kPooledRecords);
}

void Device::AddSpareRecords(size_t count) {
    for (size_t i = 0; i < count; ++i) {
        DrawRecord& record = spareRecords.emplace_back();
        record.fontFace.reserve(kFaceRoom);
        record.text.reserve(kTextRoom);
        record.source.reserve(kSourceRoom);
    }
}

ULONG Device::AddRef() {
    return ++references;
}

ULONG Device::Release() {
    const ULONG left = --references;
    if (left == 0) {
        delete this;
    }
    return left;
}

void Device::Clear(D3DCOLOR color) {
    const uint8_t rgba[4] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                             static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 24)};
    // One pixel, then the filled part copied onto the rest, doubling each time.
    std::memcpy(pixels.data(), rgba, 4);
    for (size_t filled = 4; filled < pixels.size();) {
        const size_t count = std::min(filled, pixels.size() - filled);
        std::memcpy(pixels.data() + filled, pixels.data(), count);
        filled += count;
    }
    ClearLog();
}

void Device::ClearLog() {
    // Backwards, so the next frame's n-th record gets this frame's n-th strings back.
    for (auto record = log.rbegin(); record != log.rend(); ++record) {
        spareRecords.push_back(std::move(*record));
    }
    log.clear();
    spriteBatches = 0;
    fontDraws = 0;
}

DrawRecord& Device::AppendRecord(DrawRecord::Kind kind) {
    if (spareRecords.empty()) {
        AddSpareRecords(std::max(log.size(), kPooledRecords));
    }
    log.push_back(std::move(spareRecords.back()));
    spareRecords.pop_back();
    DrawRecord& record = log.back();
    record.kind = kind;
    record.fontFace.clear();
    record.fontHeight = 0;
    record.fontWeight = 0;
    record.rect = {};
    record.format = 0;
    record.color = 0;
    record.text.clear();
    record.source.clear();
    record.left = 0.0f;
    record.top = 0.0f;
    record.right = 0.0f;
    record.bottom = 0.0f;
    return record;
}

const D3DXMATRIX* NonIdentityTransform(ID3DXSprite* sprite) {
    return sprite != nullptr ? static_cast<SpriteStandIn*>(sprite)->NonIdentityTransform()
                             : nullptr;
}

} // namespace standin::detail

using standin::detail::AsDevice;

// ---- the D3DX calls ---------------------------------------------------------------------

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
    if (sprite != nullptr) {
        *sprite = nullptr;
    }
    if (device == nullptr || sprite == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    try {
        *sprite = new standin::detail::SpriteStandIn(*AsDevice(device));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR file, UINT /*width*/,
                                     UINT /*height*/, UINT /*mipLevels*/, DWORD /*usage*/,
                                     D3DFORMAT /*format*/, D3DPOOL /*pool*/, DWORD /*filter*/,
                                     DWORD /*mipFilter*/, D3DCOLOR colorKey,
                                     D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* /*palette*/,
                                     IDirect3DTexture9** texture) {
    using namespace standin::detail;
    if (texture != nullptr) {
        *texture = nullptr;
    }
    if (device == nullptr || file == nullptr || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    try {
        std::vector<uint8_t> bytes;
        Picture picture;
        D3DXIMAGE_INFO info = {};
        if (!ReadWholeFile(file, bytes) ||
            !DecodePicture(bytes.data(), bytes.size(), picture, info)) {
            return D3DXERR_INVALIDDATA;
        }
        // A key with zero alpha means no colour key.
        if ((colorKey >> 24) != 0) {
            ApplyColorKey(picture, colorKey);
        }
        if (sourceInfo != nullptr) {
            *sourceInfo = info;
        }
        return CreateTexture(device, std::move(picture), file, texture);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// As the file load, from bytes: with no filter the picture keeps its own size (the real
// texture's extra texels are transparent), a key with alpha turns its colour transparent.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID data, UINT size,
                                            UINT /*width*/, UINT /*height*/, UINT /*mipLevels*/,
                                            DWORD /*usage*/, D3DFORMAT /*format*/, D3DPOOL /*pool*/,
                                            DWORD /*filter*/, DWORD /*mipFilter*/,
                                            D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo,
                                            PALETTEENTRY* /*palette*/,
                                            IDirect3DTexture9** texture) {
    using namespace standin::detail;
    if (texture != nullptr) {
        *texture = nullptr;
    }
    if (device == nullptr || data == nullptr || size == 0 || texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    try {
        Picture picture;
        D3DXIMAGE_INFO info = {};
        if (!DecodePicture(static_cast<const uint8_t*>(data), size, picture, info)) {
            return D3DXERR_INVALIDDATA;
        }
        if ((colorKey >> 24) != 0) {
            ApplyColorKey(picture, colorKey);
        }
        if (sourceInfo != nullptr) {
            *sourceInfo = info;
        }
        return CreateTexture(device, std::move(picture), kMemorySource, texture);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// The Ex form with its defaults; the stand-in stretches no picture either way.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID data, UINT size,
                                          IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromFileInMemoryEx(
        device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXGetImageInfoFromFileA(LPCSTR file, D3DXIMAGE_INFO* info) {
    using namespace standin::detail;
    if (file == nullptr || info == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    try {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(file, bytes) || !ReadPictureInfo(bytes.data(), bytes.size(), *info)) {
            return D3DXERR_INVALIDDATA;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info) {
    using namespace standin::detail;
    if (data == nullptr || size == 0 || info == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    return ReadPictureInfo(static_cast<const uint8_t*>(data), size, *info) ? S_OK
                                                                           : D3DXERR_INVALIDDATA;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, FLOAT sx, FLOAT sy, FLOAT sz) {
    if (out != nullptr) {
        *out = standin::detail::IdentityMatrix();
        out->m[0][0] = sx;
        out->m[1][1] = sy;
        out->m[2][2] = sz;
    }
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, FLOAT x, FLOAT y, FLOAT z) {
    if (out != nullptr) {
        *out = standin::detail::IdentityMatrix();
        out->m[3][0] = x;
        out->m[3][1] = y;
        out->m[3][2] = z;
    }
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    if (out == nullptr || a == nullptr || b == nullptr) {
        return out;
    }
    // Computed aside, as out may be a or b.
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a->m[row][k] * b->m[k][column];
            }
            product.m[row][column] = sum;
        }
    }
    *out = product;
    return out;
}

// ---- controls of the stand-in ---------------------------------------------------------

namespace standin {

IDirect3DDevice9* CreateDevice(int width, int height) {
    if (width <= 0 || height <= 0 || width > detail::kMaxFrameSide ||
        height > detail::kMaxFrameSide) {
        return nullptr;
    }
    try {
        return new detail::Device(width, height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ClearFrame(IDirect3DDevice9* device, D3DCOLOR color) {
    if (device != nullptr) {
        AsDevice(device)->Clear(color);
    }
}

void ClearDrawLog(IDirect3DDevice9* device) {
    if (device != nullptr) {
        AsDevice(device)->ClearLog();
    }
}

void SetRasterizing(IDirect3DDevice9* device, bool rasterize) {
    if (device != nullptr) {
        AsDevice(device)->SetRasterizing(rasterize);
    }
}

const std::vector<DrawRecord>& DrawLog(IDirect3DDevice9* device) {
    static const std::vector<DrawRecord> kNoRecords;
    return device != nullptr ? AsDevice(device)->Log() : kNoRecords;
}

int FrameWidth(IDirect3DDevice9* device) {
    return device != nullptr ? AsDevice(device)->Width() : 0;
}

int FrameHeight(IDirect3DDevice9* device) {
    return device != nullptr ? AsDevice(device)->Height() : 0;
}

const uint8_t* FramePixels(IDirect3DDevice9* device) {
    return device != nullptr ? AsDevice(device)->Pixels() : nullptr;
}

namespace {

void WriteToFile(void* context, void* data, int size) {
    if (size > 0) {
        std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(context));
    }
}

} // namespace

bool SaveFramePng(IDirect3DDevice9* device, const std::string& path) {
    if (device == nullptr) {
        return false;
    }
    std::FILE* file = platform::OpenFile(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const detail::Device& frame = *AsDevice(device);
    const bool written = stbi_write_png_to_func(WriteToFile, file, frame.Width(), frame.Height(), 4,
                                                frame.Pixels(), frame.Width() * 4) != 0;
    const bool writeError = std::ferror(file) != 0;
    const bool closed = std::fclose(file) == 0;
    return written && !writeError && closed;
}

int LiveResources(IDirect3DDevice9* device) {
    return device != nullptr ? AsDevice(device)->LiveResources() : 0;
}

int SpriteBatches(IDirect3DDevice9* device) {
    return device != nullptr ? AsDevice(device)->SpriteBatches() : 0;
}

int FontDraws(IDirect3DDevice9* device) {
    return device != nullptr ? AsDevice(device)->FontDraws() : 0;
}

} // namespace standin
