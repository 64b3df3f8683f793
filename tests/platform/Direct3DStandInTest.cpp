// The Direct3D stand-in: pictures, sprites and text, checked on the pixels they leave in
// the framebuffer and on the frame's draw log.

#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// The tests' coordinates rely on this size: text boxes reach x 380, and the sprite case at x 500
// counts as off the screen only while the width stays at or below 500.
constexpr int kFrameWidth = 400;
constexpr int kFrameHeight = 120;
// D3DCOLOR packs a pixel as 0xAARRGGBB. The top byte counts in the key as well: a key of
// 0x00FF00FF does not match the opaque magenta below.
constexpr D3DCOLOR kOpaqueBlack = 0xFF000000;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kMagentaKey = 0xFFFF00FF;

// Deleter that drops one reference instead of deleting, since the object frees itself at its last
// Release. unique_ptr does not call it for a null pointer, so an empty Ref from a failed load is
// fine.
struct Releaser {
    void operator()(IUnknownStandIn* object) const { object->Release(); }
};
// Owns exactly one reference. A Ref local to a test body is gone before TearDown runs, which is
// what lets TearDown demand that no resources are left.
template <typename Interface> using Ref = std::unique_ptr<Interface, Releaser>;

// Channels are ints rather than bytes so that Near can subtract them and get a negative
// difference.
struct Pixel {
    int r;
    int g;
    int b;
    int a;
};

// Unpacks 0xAARRGGBB into separate channels: 0xFFFE00FF gives r 254, g 0, b 255, a 255. Alpha
// needs no mask because the shift leaves only the top byte.
Pixel FromArgb(D3DCOLOR color) {
    return {static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
            static_cast<int>(color & 0xFF), static_cast<int>(color >> 24)};
}

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance) {
    // Alpha is left out of the comparison and of the failure text, so a test that cares about it
    // must check the a field itself. The tolerance is inclusive and applies to each channel
    // separately.
    const bool near = std::abs(actual.r - expected.r) <= tolerance &&
                      std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance;
    if (near) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.r << "," << actual.g << "," << actual.b << ") expected ("
           << expected.r << "," << expected.g << "," << expected.b << ")";
}

// A picture in memory, RGBA.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // A new picture is transparent black, all bytes zero including alpha. The cast comes first so
    // that the product is computed in size_t and not in int.
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    // Rows are stored from the top down, without padding, four bytes a pixel. There is no bounds
    // check, so x and y must lie inside the picture. With width 4, pixel (1, 2) starts at byte (2
    // * 4 + 1) * 4 = 36.
    void Set(int x, int y, D3DCOLOR color) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        // The packed colour has alpha on top, while the buffer wants R, G, B, A in rising
        // addresses; this is the only place where Picture changes the order.
        p[0] = static_cast<uint8_t>(color >> 16);
        p[1] = static_cast<uint8_t>(color >> 8);
        p[2] = static_cast<uint8_t>(color);
        p[3] = static_cast<uint8_t>(color >> 24);
    }
    // The right and bottom edges are exclusive: Fill(0, 0, 8, 8) covers pixels 0 to 7 both ways,
    // so neighbouring fills can share an edge coordinate without overlap.
    void Fill(int x0, int y0, int x1, int y1, D3DCOLOR color) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Set(x, y, color);
            }
        }
    }
};

enum class FileKind { Png, Bmp24, Bmp32, Tga, TgaRle, Jpeg };

// Write callback for stb_image_write. The encoder may hand over one file in several pieces, so
// each is appended and not assigned. The context must be the std::string that collects the file.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

// Writes bits most significant first, with the JPEG byte stuffing after 0xFF.
class JpegBits {
public:
    // Only a reference is kept, so the string must outlive the writer. Whole bytes go straight
    // into it, behind whatever the caller has already appended.
    explicit JpegBits(std::string& output) : out(output) {}
    // Sends the lowest length bits of the value, highest of them first: Put(5, 3) writes 1, 0, 1.
    // Bits above length are ignored, and a length of zero writes nothing.
    void Put(unsigned bits, int length) {
        for (int i = length - 1; i >= 0; --i) {
            buffer = (buffer << 1) | ((bits >> i) & 1u);
            if (++count == 8) {
                out += static_cast<char>(buffer);
                // Within coded data a decoder takes 0xFF as the start of a marker unless a zero
                // byte follows, so the zero has to go in right behind it.
                if (buffer == 0xFF) {
                    out += '\0';
                }
                buffer = 0;
                count = 0;
            }
        }
    }
    // Fills the last, partly filled byte with one bits: with five bits pending, three ones
    // complete it. On a byte boundary it adds nothing. Without it the pending bits would never
    // reach the output.
    void Flush() {
        while (count != 0) {
            Put(1, 1);
        }
    }

private:
    std::string& out;
    unsigned buffer = 0;
    int count = 0;
};

// A baseline JPEG (YCbCr, no subsampling, quantiser 1) of a picture made of solid 8 x 8
// blocks, each written as its DC term alone. stb_image_write's own JPEG encoder shifts
// negative numbers, which the sanitizer build stops at.
std::string JpegOfSolidBlocks(const Picture& picture) {
    std::string out = "\xFF\xD8";
    // Appends one marker segment. The big-endian length counts its own two bytes but not the
    // marker: the 65-byte quantiser body gets a length of 67, written as 0x00 0x43.
    auto segment = [&](uint8_t marker, const std::vector<uint8_t>& body) {
        const size_t length = body.size() + 2;
        out += '\xFF';
        out += static_cast<char>(marker);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(length & 0xFF);
        out.append(body.begin(), body.end());
    };
    // One leading byte and 64 table entries. The leading byte is zeroed below, which selects 8-bit
    // entries and table number 0; the ones leave coefficients undivided, so the DC values survive
    // exactly.
    std::vector<uint8_t> quantiser(65, 1);
    quantiser[0] = 0;
    segment(0xDB, quantiser);
    // Sizes go into the frame header as a zero high byte and this low byte, so a picture may be at
    // most 255 pixels on a side. The sides should also be multiples of 8, since the loops step by
    // whole blocks.
    const auto w = static_cast<uint8_t>(picture.width);
    const auto h = static_cast<uint8_t>(picture.height);
    // The frame header gives height before width. Each of the three components has sampling 0x11,
    // so one coded unit is one 8 x 8 block of each component, and all use quantiser table 0.
    segment(0xC0, {8, 0, h, 0, w, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    // DC: categories 0-11 as 4-bit codes equal to the category; AC: end-of-block as "0".
    segment(0xC4, {0x00, 0, 0, 0,  12, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5,   6,
                   7,    8, 9, 10, 11, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00});
    // All three components share DC table 0 and AC table 0, and the scan covers coefficients 0 to
    // 63 in one pass. The coded bits must follow this segment directly.
    segment(0xDA, {3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0});
    JpegBits bits(out);
    // DC values are coded as differences from the previous block of the same component, so each
    // component carries its own running value, starting at 0.
    int previous[3] = {0, 0, 0};
    for (int by = 0; by < picture.height; by += 8) {
        for (int bx = 0; bx < picture.width; bx += 8) {
            // Only the block's top-left pixel is read. A block with more than one colour would
            // come out flat in that pixel's colour.
            const uint8_t* p = &picture.rgba[(static_cast<size_t>(by) * picture.width + bx) * 4];
            const double r = p[0];
            const double g = p[1];
            const double b = p[2];
            const double ycc[3] = {0.299 * r + 0.587 * g + 0.114 * b,
                                   128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                                   128 + 0.5 * r - 0.418688 * g - 0.081312 * b};
            for (int c = 0; c < 3; ++c) {
                // Clamps to the byte range, then centres it on zero as JPEG requires. The clamp
                // does matter: pure blue gives 128 + 127.5 = 255.5 for the second component, which
                // becomes 255 and then 127.
                const double level = std::min(std::max(ycc[c], 0.0), 255.0) - 128.0;
                // The DCT of a constant 8 x 8 block is a single DC term of eight times the level.
                // For pure red the first component is 76.245, so the level is -51.755 and the DC
                // term -414.
                const int dc = static_cast<int>(std::lround(8.0 * level));
                const int diff = dc - previous[c];
                previous[c] = dc;
                int category = 0;
                // Finds the number of bits needed for the size of the difference: 414 lies between
                // 256 and 512, giving 9, and an unchanged block gives 0. DC terms run from -1024
                // to 1016, so a difference is at most 2040 and the category at most 11, the last
                // one in the table.
                while ((1 << category) <= std::abs(diff)) {
                    ++category;
                }
                bits.Put(static_cast<unsigned>(category), 4);
                if (category > 0) {
                    // A negative difference is stored offset by 2^category - 1, which makes its
                    // leading bit 0 and so tells the decoder the sign. For -414 in category 9 that
                    // is -414 + 511 = 97, written as 001100001.
                    bits.Put(static_cast<unsigned>(diff > 0 ? diff : diff + (1 << category) - 1),
                             category);
                }
                // The one-bit end-of-block code: all 63 AC coefficients of a solid block are zero.
                // It is needed even when the difference was zero and no extra bits were written.
                bits.Put(0, 1);
            }
        }
    }
    // The end marker must start on a byte boundary, so the pending bits are padded out first.
    bits.Flush();
    out += "\xFF\xD9";
    return out;
}

// Turns a picture into the bytes of a file of the given kind, without touching the disk. The tests
// feed the same bytes to the file and the memory loaders.
std::string Encode(FileKind kind, const Picture& picture) {
    std::string bytes;
    const int w = picture.width;
    const int h = picture.height;
    // A copy without alpha, needed because the 24-bit BMP writer expects tightly packed three-byte
    // pixels. The i + 3 end is exclusive, so bytes i to i + 2 are taken.
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        rgb.insert(rgb.end(), picture.rgba.begin() + i, picture.rgba.begin() + i + 3);
    }
    switch (kind) {
    case FileKind::Png:
        stbi_write_png_to_func(AppendBytes, &bytes, w, h, 4, picture.rgba.data(), w * 4);
        break;
    case FileKind::Bmp24:
        stbi_write_bmp_to_func(AppendBytes, &bytes, w, h, 3, rgb.data());
        break;
    case FileKind::Bmp32:
        stbi_write_bmp_to_func(AppendBytes, &bytes, w, h, 4, picture.rgba.data());
        break;
    case FileKind::Tga:
    case FileKind::TgaRle:
        // This switch is a global of stb_image_write and keeps its value between calls. It is set
        // for both TGA kinds, since otherwise the kind encoded before would decide whether this
        // one is compressed.
        stbi_write_tga_with_rle = kind == FileKind::TgaRle ? 1 : 0;
        stbi_write_tga_to_func(AppendBytes, &bytes, w, h, 4, picture.rgba.data());
        break;
    case FileKind::Jpeg:
        bytes = JpegOfSolidBlocks(picture);
        break;
    }
    return bytes;
}

// 16 x 16 in four solid 8 x 8 quarters, so a flipped or mirrored decode shows, and JPEG
// keeps the colours.
Picture Quarters() {
    Picture picture(16, 16);
    // Red and green on top, blue and white below. An upside-down decode would show blue at (0, 0)
    // and a mirrored one green. The 8-pixel quarters also coincide with the JPEG blocks.
    picture.Fill(0, 0, 8, 8, 0xFFFF0000);
    picture.Fill(8, 0, 16, 8, 0xFF00FF00);
    picture.Fill(0, 8, 8, 16, 0xFF0000FF);
    picture.Fill(8, 8, 16, 16, 0xFFFFFFFF);
    return picture;
}

// Every texel a different colour.
Picture Distinct(int width, int height) {
    // Red encodes the column and green the row: texel (2, 1) has red 140 and green 90, so
    // 0xFF8C5A7F. The channels must stay below 256, which limits the size to 5 columns and 4 rows;
    // beyond that the sum spills into the neighbouring channel.
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.Set(x, y,
                        0xFF000000u | (static_cast<D3DCOLOR>(40 + x * 50) << 16) |
                            (static_cast<D3DCOLOR>(30 + y * 60) << 8) | 0x7Fu);
        }
    }
    return picture;
}

// Bounding box with exclusive right and bottom, so right - left is the width in pixels. When found
// is false the four edges are zero and mean nothing.
struct InkBox {
    bool found = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Gives each test a device with a black frame and a temporary folder. The usual course is to
// encode a picture, load it, draw it with DrawSprite or draw text, then read the result through
// At, Ink or the draw log. The frame and log belong to the device, so a test that draws several
// cases clears the frame between them.
class Direct3DStandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = standin::CreateDevice(kFrameWidth, kFrameHeight);
        ASSERT_NE(device, nullptr);
        // Ink and BrightestInk treat black as untouched, so the frame must start from a known
        // black.
        standin::ClearFrame(device, kOpaqueBlack);
    }

    void TearDown() override {
        // Every test lets go of what it made, and the device goes with its last reference.
        EXPECT_EQ(standin::LiveResources(device), 0);
        // A result of 0 shows that nothing still holds the device. The live count has to be read
        // before this, because the device is gone afterwards.
        EXPECT_EQ(device->Release(), 0u);
    }

    // Reads one pixel from the framebuffer, which holds R, G, B, A bytes in rows from the top
    // without padding. Coordinates are not checked and must lie inside the frame.
    Pixel At(int x, int y) const {
        const uint8_t* p =
            standin::FramePixels(device) + (static_cast<size_t>(y) * kFrameWidth + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Pixels differing from the cleared black frame.
    InkBox Ink() const {
        // Works only on a frame cleared to black, and drawing in pure black is not noticed. Alpha
        // does not count. A single lit pixel at (5, 7) gives the box 5, 7, 6, 8.
        InkBox box;
        for (int y = 0; y < kFrameHeight; ++y) {
            for (int x = 0; x < kFrameWidth; ++x) {
                const Pixel p = At(x, y);
                if (p.r == 0 && p.g == 0 && p.b == 0) {
                    continue;
                }
                // The first lit pixel seeds the box; from the zeros alone, left and top could
                // never grow to the true edge. Later rows may still reach further left, so left is
                // updated for each lit pixel too.
                if (!box.found) {
                    box = {true, x, y, x + 1, y + 1};
                }
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
        return box;
    }

    // The highest value of any colour channel in the frame, or 0 if the frame is black. For white
    // text this is the opacity of its most covered pixel.
    int BrightestInk() const {
        int brightest = 0;
        for (int y = 0; y < kFrameHeight; ++y) {
            for (int x = 0; x < kFrameWidth; ++x) {
                const Pixel p = At(x, y);
                brightest = std::max({brightest, p.r, p.g, p.b});
            }
        }
        return brightest;
    }

    // Loads through the long file function with one mip level. A key of 0 means no colour key, and
    // info, if given, receives the source file's data. A failed load gives an empty Ref, which
    // callers either assert against or expect.
    Ref<IDirect3DTexture9> LoadFile(const std::string& path, D3DCOLOR key = 0,
                                    D3DXIMAGE_INFO* info = nullptr) {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT result = D3DXCreateTextureFromFileExA(
            device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_A8R8G8B8,
            D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, key, info, nullptr, &texture);
        // Success and a texture must come together: neither a success without a texture nor an
        // error that leaves one behind passes. The two memory loaders below hold the same rule.
        EXPECT_EQ(SUCCEEDED(result), texture != nullptr);
        return Ref<IDirect3DTexture9>(texture);
    }

    // The short memory function takes no colour key, so magenta texels stay opaque when loaded
    // this way.
    Ref<IDirect3DTexture9> LoadMemory(const std::string& bytes) {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT result = D3DXCreateTextureFromFileInMemory(
            device, bytes.data(), static_cast<UINT>(bytes.size()), &texture);
        EXPECT_EQ(SUCCEEDED(result), texture != nullptr);
        return Ref<IDirect3DTexture9>(texture);
    }

    // As the plugin loads a received picture: unfiltered, at its own size.
    Ref<IDirect3DTexture9> LoadMemoryEx(const std::string& bytes, D3DCOLOR key,
                                        D3DXIMAGE_INFO* info = nullptr) {
        IDirect3DTexture9* texture = nullptr;
        const HRESULT result = D3DXCreateTextureFromFileInMemoryEx(
            device, bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT, D3DX_DEFAULT,
            D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_FILTER_NONE, D3DX_FILTER_NONE,
            key, info, nullptr, &texture);
        EXPECT_EQ(SUCCEEDED(result), texture != nullptr);
        return Ref<IDirect3DTexture9>(texture);
    }

    // Uses EXPECT because gtest's ASSERT macros return from the function without a value and so
    // cannot be used here. After a failure the Ref can be empty, and the caller has to check it.
    Ref<ID3DXSprite> MakeSprite() {
        ID3DXSprite* sprite = nullptr;
        EXPECT_EQ(D3DXCreateSprite(device, &sprite), S_OK);
        return Ref<ID3DXSprite>(sprite);
    }

    // A positive height is the full line height in pixels; a negative one is the em size, which
    // gives a taller line. As with MakeSprite, a failed creation is reported but does not stop the
    // test.
    Ref<ID3DXFont> MakeFont(INT height, UINT weight = FW_NORMAL, const char* face = "Arial") {
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3DXCreateFontA(device, height, 0, weight, 1, 0, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face,
                                  &font),
                  S_OK);
        return Ref<ID3DXFont>(font);
    }

    // The plugin's matrix: scale, then translate.
    static D3DXMATRIX ScaleThenTranslate(float sx, float sy, float tx, float ty) {
        // Maps x to x * sx + tx, so the translation is in screen pixels and is not scaled. The
        // product is copied out through the pointer D3DXMatrixMultiply returns, before the local
        // matrices end.
        D3DXMATRIX scale;
        D3DXMATRIX translation;
        D3DXMATRIX transform;
        D3DXMatrixScaling(&scale, sx, sy, 1.0f);
        D3DXMatrixTranslation(&translation, tx, ty, 0.0f);
        return *D3DXMatrixMultiply(&transform, &scale, &translation);
    }

    // Draws one texture in a Begin and End pair of its own, so each call adds one sprite batch and
    // one log record. The ASSERTs leave only this helper; the calling test goes on after a
    // failure. A null source, center or position means the whole texture, no centre offset and the
    // origin.
    void DrawSprite(IDirect3DTexture9* texture, const D3DXMATRIX& transform,
                    D3DCOLOR color = kWhite, const RECT* source = nullptr,
                    const D3DXVECTOR3* center = nullptr, const D3DXVECTOR3* position = nullptr) {
        Ref<ID3DXSprite> sprite = MakeSprite();
        ASSERT_EQ(sprite->SetTransform(&transform), S_OK);
        ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
        ASSERT_EQ(sprite->Draw(texture, source, center, position, color), S_OK);
        ASSERT_EQ(sprite->End(), S_OK);
    }

    // Width of the text's widest line and the height DrawTextA returns.
    static RECT Measure(ID3DXFont* font, const char* text, DWORD format = DT_SINGLELINE,
                        LONG wrapWidth = 0) {
        // The rectangle starts away from the origin, so that a result that ignored its left or top
        // edge would show. Its width matters only for word breaking. For one line of a 23-pixel
        // font the bottom becomes 43, and taking off 20 gives 23.
        RECT rect = {10, 20, 10 + wrapWidth, 20};
        font->DrawTextA(nullptr, text, -1, &rect, format | DT_CALCRECT, kWhite);
        return {0, 0, rect.right - 10, rect.bottom - 20};
    }

    // The fixture's own reference, taken in SetUp and given back in TearDown. It is a raw pointer
    // because TearDown checks the count that Release returns.
    IDirect3DDevice9* device = nullptr;
    TempFolder folder;
};

// ---- pictures ---------------------------------------------------------------------------

struct FileKindCase {
    const char* name;
    FileKind kind;
    D3DXIMAGE_FILEFORMAT fileFormat;
    // Largest allowed difference for a channel: 0 for the lossless kinds, 3 for JPEG, where the
    // colour conversion and its rounding shift values slightly.
    int tolerance;
};

TEST_F(Direct3DStandInTest, LoadsEveryPictureKindFromFileAndMemory) {
    const FileKindCase cases[] = {
        {"a.png", FileKind::Png, D3DXIFF_PNG, 0},    {"b.bmp", FileKind::Bmp24, D3DXIFF_BMP, 0},
        {"c.bmp", FileKind::Bmp32, D3DXIFF_BMP, 0},  {"d.tga", FileKind::Tga, D3DXIFF_TGA, 0},
        {"e.tga", FileKind::TgaRle, D3DXIFF_TGA, 0}, {"f.jpg", FileKind::Jpeg, D3DXIFF_JPG, 3},
    };
    const Picture picture = Quarters();
    // The probes sit in the corners and at (7, 7), the last red pixel before the other quarters
    // begin, so a decode shifted by one pixel shows as well as a flipped one.
    const struct {
        int x;
        int y;
        D3DCOLOR color;
    } probes[] = {{0, 0, 0xFFFF0000},  {7, 7, 0xFFFF0000},   {15, 0, 0xFF00FF00},
                  {0, 15, 0xFF0000FF}, {15, 15, 0xFFFFFFFF}, {4, 12, 0xFF0000FF}};
    for (const FileKindCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string bytes = Encode(test.kind, picture);
        folder.Write(test.name, bytes);

        D3DXIMAGE_INFO info = {};
        // The size and kind are read from the header alone first. The loaders below must then
        // report the same through their info argument, and memory and file must agree.
        ASSERT_EQ(D3DXGetImageInfoFromFileA(folder.File(test.name).c_str(), &info), S_OK);
        EXPECT_EQ(info.Width, 16u);
        EXPECT_EQ(info.Height, 16u);
        EXPECT_EQ(info.ImageFileFormat, test.fileFormat);
        D3DXIMAGE_INFO memoryInfo = {};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()),
                                                   &memoryInfo),
                  S_OK);
        EXPECT_EQ(memoryInfo.Width, 16u);
        EXPECT_EQ(memoryInfo.ImageFileFormat, test.fileFormat);

        D3DXIMAGE_INFO sourceInfo = {};
        Ref<IDirect3DTexture9> fromFile = LoadFile(folder.File(test.name), 0, &sourceInfo);
        Ref<IDirect3DTexture9> fromMemory = LoadMemory(bytes);
        // A missing texture would make the draws below meaningless, so this stops the test rather
        // than going on.
        ASSERT_TRUE(fromFile && fromMemory);
        D3DXIMAGE_INFO memorySourceInfo = {};
        // Only the reported info is compared for this loader; its texture is released again at the
        // end of the statement.
        EXPECT_TRUE(LoadMemoryEx(bytes, 0, &memorySourceInfo));
        EXPECT_EQ(memorySourceInfo.Width, 16u);
        EXPECT_EQ(memorySourceInfo.Height, 16u);
        EXPECT_EQ(memorySourceInfo.ImageFileFormat, test.fileFormat);
        EXPECT_EQ(sourceInfo.Width, 16u);
        EXPECT_EQ(sourceInfo.Height, 16u);
        EXPECT_EQ(sourceInfo.ImageFileFormat, test.fileFormat);

        // The file's picture at the left, the memory one 20 pixels to the right.
        standin::ClearFrame(device, kOpaqueBlack);
        // The pictures are 16 wide and the second starts at x 20, so columns 16 to 19 stay black.
        // The check at (16, 0) after the probes uses that gap.
        DrawSprite(fromFile.get(), ScaleThenTranslate(1, 1, 0, 0));
        DrawSprite(fromMemory.get(), ScaleThenTranslate(1, 1, 20, 0));
        for (const auto& probe : probes) {
            EXPECT_TRUE(Near(At(probe.x, probe.y), FromArgb(probe.color), test.tolerance))
                << probe.x << "," << probe.y;
            EXPECT_TRUE(Near(At(20 + probe.x, probe.y), FromArgb(probe.color), test.tolerance))
                << probe.x << "," << probe.y << " from memory";
        }
        EXPECT_TRUE(Near(At(16, 0), {0, 0, 0, 255}, 0)) << "nothing beyond the picture";
        EXPECT_TRUE(Near(At(0, 16), {0, 0, 0, 255}, 0));
    }
}

TEST_F(Direct3DStandInTest, BackslashPathsOpen) {
    folder.Write("Orvane/pics/logo.png", Encode(FileKind::Png, Quarters()));
    std::string windowsPath = folder.File("Orvane/pics/logo.png");
    // All slashes are turned, those of the temporary folder's own path included, so the loader has
    // to translate the whole path and not just the part below the folder.
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    D3DXIMAGE_INFO info = {};
    EXPECT_EQ(D3DXGetImageInfoFromFileA(windowsPath.c_str(), &info), S_OK);
    EXPECT_TRUE(LoadFile(windowsPath));
}

TEST_F(Direct3DStandInTest, ColourKeyTurnsExactlyMagentaTransparent) {
    Picture picture(4, 1);
    picture.Set(0, 0, kMagentaKey);
    picture.Set(1, 0, 0xFFFE00FF); // one step off: kept
    picture.Set(2, 0, 0xFF00FF00);
    picture.Set(3, 0, kMagentaKey);
    const std::string bytes = Encode(FileKind::Png, picture);
    folder.Write("keyed.png", bytes);
    // The same grey that the frame is cleared to below, 0x40 being 64. A keyed texel must be fully
    // transparent, so exactly this background shows through.
    const Pixel grey = {64, 64, 64, 255};

    // The textures are all loaded before the first is drawn. The key is compared with alpha
    // included: 0x00FF00FF misses the file's 0xFFFF00FF and leaves it visible, and a key of 0
    // switches keying off.
    const struct {
        const char* name;
        Ref<IDirect3DTexture9> texture;
        bool keyed;
    } loads[] = {
        {"file with key", LoadFile(folder.File("keyed.png"), kMagentaKey), true},
        {"file, key without alpha", LoadFile(folder.File("keyed.png"), 0x00FF00FF), false},
        {"memory", LoadMemory(bytes), false},
        {"memory with arguments and key", LoadMemoryEx(bytes, kMagentaKey), true},
        {"memory with arguments, no key", LoadMemoryEx(bytes, 0), false},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.name);
        ASSERT_TRUE(load.texture);
        standin::ClearFrame(device, 0xFF404040);
        DrawSprite(load.texture.get(), ScaleThenTranslate(1, 1, 0, 0));
        const Pixel magenta = FromArgb(kMagentaKey);
        // Both magenta texels must vanish under a matching key, while the near miss at x 1 and the
        // green at x 2 must come through unchanged in all five loads.
        EXPECT_TRUE(Near(At(0, 0), load.keyed ? grey : magenta, 0));
        EXPECT_TRUE(Near(At(3, 0), load.keyed ? grey : magenta, 0));
        EXPECT_TRUE(Near(At(1, 0), FromArgb(0xFFFE00FF), 0));
        EXPECT_TRUE(Near(At(2, 0), FromArgb(0xFF00FF00), 0));
    }
}

struct BadFileCase {
    const char* name;
    std::string bytes;
    // No file is written for such a case. Its bytes are empty, so the memory loaders are still
    // called, with a size of zero.
    bool missing;
    // A cut picture still has its header; nothing else has a size to report.
    bool headerReadable;
};

TEST_F(Direct3DStandInTest, BadFilesFailWithAnErrorAndNoTexture) {
    // Half of each encoded file still contains its header, which is why the cut cases can report a
    // size although their pixels are incomplete.
    auto half = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };
    const Picture picture = Quarters();
    std::string tgaWithoutLastByte = Encode(FileKind::Tga, picture);
    // The TGA writer ends with pixel data, so dropping a single byte leaves exactly one pixel
    // incomplete. The loader must refuse even that.
    tgaWithoutLastByte.pop_back();
    // Into the coded blocks, past every table.
    const std::string jpeg = Encode(FileKind::Jpeg, picture);
    // The last two bytes are the end marker, so cutting four also removes two bytes of the coded
    // blocks.
    const std::string jpegWithoutEnd = jpeg.substr(0, jpeg.size() - 4);
    const BadFileCase cases[] = {
        {"missing.png", "", true, false},
        {"empty.png", "", false, false},
        {"text.png", "[Orvane]\nNot a picture at all, just words.\n", false, false},
        {"cut.png", half(Encode(FileKind::Png, picture)), false, true},
        {"cut.bmp", half(Encode(FileKind::Bmp24, picture)), false, true},
        {"cut.jpg", half(Encode(FileKind::Jpeg, picture)), false, true},
        {"cut.tga", half(Encode(FileKind::Tga, picture)), false, true},
        {"cut-rle.tga", half(Encode(FileKind::TgaRle, picture)), false, true},
        {"short.tga", tgaWithoutLastByte, false, true},
        {"short.jpg", jpegWithoutEnd, false, true},
    };
    for (const BadFileCase& test : cases) {
        SCOPED_TRACE(test.name);
        if (!test.missing) {
            folder.Write(test.name, test.bytes);
        }
        const std::string path = folder.File(test.name);
        // The output pointer starts out non-null, so finding null afterwards proves that the
        // failing call wrote it. The address is only a marker and is never dereferenced. It is set
        // again before each loader for the same reason.
        int sentinel = 0;
        auto* texture = reinterpret_cast<IDirect3DTexture9*>(&sentinel);
        D3DXIMAGE_INFO info = {};
        EXPECT_TRUE(FAILED(
            D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                         D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                         D3DX_FILTER_NONE, kMagentaKey, &info, nullptr, &texture)));
        EXPECT_EQ(texture, nullptr);
        // The header query is separate from loading: a cut picture still answers with its size
        // here although the load above failed. Only success or failure is compared.
        EXPECT_EQ(SUCCEEDED(D3DXGetImageInfoFromFileA(path.c_str(), &info)), test.headerReadable);

        texture = reinterpret_cast<IDirect3DTexture9*>(&sentinel);
        EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemory(
            device, test.bytes.data(), static_cast<UINT>(test.bytes.size()), &texture)));
        EXPECT_EQ(texture, nullptr);
        texture = reinterpret_cast<IDirect3DTexture9*>(&sentinel);
        info = {};
        EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemoryEx(
            device, test.bytes.data(), static_cast<UINT>(test.bytes.size()), D3DX_DEFAULT,
            D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_FILTER_NONE,
            D3DX_FILTER_NONE, 0, &info, nullptr, &texture)));
        EXPECT_EQ(texture, nullptr);
    }
    // Failed loads must leave no trace in the frame's draw log either.
    EXPECT_TRUE(standin::DrawLog(device).empty());
}

// JPEG bytes that once made the decoder write past its tables: Huffman counts that add up
// past 256, from a short file and from the fuzzed console's radar command. They fail to
// load and harm nothing (the sanitizer runs hold the second part).
TEST_F(Direct3DStandInTest, HostileJpegBytesFailToLoad) {
    const std::vector<uint8_t> cases[] = {
        {0xFF, 0xD8, 0xFF, 0xC4, 0x01, 0xD9, 0x00, 0xFF, 0xFF},
        {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xC4, 0x49, 0xDD, 0x11, 0x00, 0x00, 0xA0, 0x61, 0x00,
         0x00, 0xD8, 0xFF, 0xFF, 0xFF, 0x98, 0xBD, 0xFD, 0xFB, 0x65, 0xFD, 0xDD, 0xA5},
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        // The two cases differ in length, 9 and 27 bytes, so the size is enough to tell them apart
        // in a failure message.
        SCOPED_TRACE(bytes.size());
        D3DXIMAGE_INFO info = {};
        // Its result is deliberately not checked. Whether the header counts as readable is left
        // open; only the texture load below has to fail.
        D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), &info);
        IDirect3DTexture9* texture = nullptr;
        EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemoryEx(
            device, bytes.data(), static_cast<UINT>(bytes.size()), D3DX_DEFAULT, D3DX_DEFAULT,
            D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0,
            &info, nullptr, &texture)));
        EXPECT_EQ(texture, nullptr);
    }
}

// A PNG whose header claims the given size (the decoder does not check the header's CRC).
std::string PngClaiming(uint32_t width, uint32_t height) {
    // Starts from a real one-pixel PNG and overwrites only the header's two size fields, so the
    // compressed data still holds a single pixel.
    std::string bytes = Encode(FileKind::Png, Picture(1, 1));
    const uint32_t values[] = {width, height};
    for (int i = 0; i < 2; ++i) {
        for (int b = 0; b < 4; ++b) {
            // A PNG has its width at byte 16 and its height at byte 20, both with the highest byte
            // first. For 4097, which is 0x1001, the four bytes are 00 00 10 01.
            bytes[16 + i * 4 + b] = static_cast<char>((values[i] >> (24 - 8 * b)) & 0xFF);
        }
    }
    return bytes;
}

// Layout pictures load at any size, as D3DX loads them: pictures beyond 4096 pixels on a
// side were once refused. A header claiming more than its bytes can hold is refused.
TEST_F(Direct3DStandInTest, PicturesLoadAtAnySizeThatTheirBytesHold) {
    std::string bmpClaimingMore = Encode(FileKind::Bmp24, Picture(2, 2));
    // BMP fields have the lowest byte first: 0xA0 0x0F is 0x0FA0, or 4000. The two upper bytes of
    // each field are already zero because the real picture is 2 x 2.
    bmpClaimingMore[18] = static_cast<char>(0xA0); // width 4000
    bmpClaimingMore[19] = 0x0F;
    bmpClaimingMore[22] = static_cast<char>(0xA0); // height 4000
    bmpClaimingMore[23] = 0x0F;
    const struct {
        const char* name;
        std::string bytes;
        UINT width;
        UINT height;
        // Whether the pixels can be loaded. The header is expected to be readable in all cases,
        // including those whose claimed size the bytes cannot fill.
        bool loads;
    } cases[] = {
        {"4096 wide", Encode(FileKind::Png, Picture(4096, 1)), 4096, 1, true},
        {"wider than 4096", Encode(FileKind::Png, Picture(4100, 8)), 4100, 8, true},
        {"taller than 4096", Encode(FileKind::Png, Picture(8, 4100)), 8, 4100, true},
        {"BMP wider than 4096", Encode(FileKind::Bmp24, Picture(4100, 2)), 4100, 2, true},
        {"claims more pixels than it holds, wide", PngClaiming(4097, 1), 4097, 1, false},
        {"claims more pixels than it holds, tall", PngClaiming(16, 5000), 16, 5000, false},
        {"claims more than its bytes could hold", PngClaiming(100000, 100000), 100000, 100000,
         false},
        {"header larger than its bytes", bmpClaimingMore, 4000, 4000, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        D3DXIMAGE_INFO info = {};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(test.bytes.data(),
                                                   static_cast<UINT>(test.bytes.size()), &info),
                  S_OK);
        EXPECT_EQ(info.Width, test.width);
        EXPECT_EQ(info.Height, test.height);
        // The temporary texture is released at the end of the statement, so large pictures do not
        // pile up over the loop.
        EXPECT_EQ(static_cast<bool>(LoadMemory(test.bytes)), test.loads);
        // The name has no extension, so the loader has to tell PNG from BMP by the content. Each
        // round overwrites the file of the one before.
        folder.Write("picture", test.bytes);
        D3DXIMAGE_INFO fromFile = {};
        EXPECT_EQ(static_cast<bool>(LoadFile(folder.File("picture"), kMagentaKey, &fromFile)),
                  test.loads);
        // After a failed load the info is not compared; nothing here fixes what it then holds.
        if (test.loads) {
            EXPECT_EQ(fromFile.Width, test.width);
            EXPECT_EQ(fromFile.Height, test.height);
        }
    }

    // A size that leaves out the end of the bytes is a cut picture.
    const std::string whole = Encode(FileKind::Png, Quarters());
    IDirect3DTexture9* texture = nullptr;
    // The missing 20 bytes are still there in memory, so a loader that read past the size it was
    // given would succeed and fail this check.
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemory(
        device, whole.data(), static_cast<UINT>(whole.size() - 20), &texture)));
    EXPECT_EQ(texture, nullptr);
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemory(device, whole.data(), 0, &texture)));
    EXPECT_TRUE(FAILED(D3DXCreateTextureFromFileInMemory(device, nullptr, 100, &texture)));
}

// ---- sprites ---------------------------------------------------------------------------

struct SpriteCase {
    const char* name;
    float scaleX;
    float scaleY;
    float translateX;
    float translateY;
    // A null pointer here stands for the default: the whole texture, no centre offset, or a
    // position at the origin.
    const RECT* source;
    const D3DXVECTOR3* center;
    const D3DXVECTOR3* position;
    // Where the first drawn texel's top-left lands and which texel it is.
    int left;
    int top;
    int firstU;
    int firstV;
    // The number of texels really drawn, after the source rectangle has been cut to the texture.
    int texelsWide;
    int texelsHigh;
};

TEST_F(Direct3DStandInTest, SpriteDrawsEachTexelWhereTheTransformPutsIt) {
    const Picture picture = Distinct(4, 3);
    Ref<IDirect3DTexture9> texture = LoadMemory(Encode(FileKind::Png, picture));
    ASSERT_TRUE(texture);
    // Right and bottom are exclusive, so this takes texels 1 and 2 both ways: two by two, starting
    // at texel (1, 1).
    const RECT middle = {1, 1, 3, 3};
    // Cut to the 4 x 3 texture this becomes 2, 0, 4, 2, so two by two texels from (2, 0). The five
    // rows lost above the texture do not move the drawing down: it still starts at y 0.
    const RECT beyond = {2, -5, 40, 2};
    const D3DXVECTOR3 position(6, 7, 0);
    const D3DXVECTOR3 farPosition(10, 10, 0);
    const D3DXVECTOR3 center(2, 1, 0);
    const SpriteCase cases[] = {
        {"identity", 1, 1, 0, 0, nullptr, nullptr, nullptr, 0, 0, 0, 0, 4, 3},
        {"scale then translate", 3, 2, 10, 5, nullptr, nullptr, nullptr, 10, 5, 0, 0, 4, 3},
        {"source rectangle", 2, 2, 4, 4, &middle, nullptr, nullptr, 4, 4, 1, 1, 2, 2},
        {"source beyond the texture", 1, 1, 30, 0, &beyond, nullptr, nullptr, 30, 0, 2, 0, 2, 2},
        {"position", 1, 1, 0, 0, nullptr, nullptr, &position, 6, 7, 0, 0, 4, 3},
        // (position - centre) goes through the transform: (8, 9) * 2 + 1.
        {"centre and position", 2, 2, 1, 1, nullptr, &center, &farPosition, 17, 19, 0, 0, 4, 3},
        {"partly off the screen", 1, 1, -2, -1, nullptr, nullptr, nullptr, -2, -1, 0, 0, 4, 3},
        {"off the screen", 1, 1, 500, 0, nullptr, nullptr, nullptr, 500, 0, 0, 0, 4, 3},
    };
    for (const SpriteCase& test : cases) {
        SCOPED_TRACE(test.name);
        standin::ClearFrame(device, kOpaqueBlack);
        DrawSprite(texture.get(),
                   ScaleThenTranslate(test.scaleX, test.scaleY, test.translateX, test.translateY),
                   kWhite, test.source, test.center, test.position);
        // The scales in the table are whole numbers of at least 1, so each texel covers an exact
        // block of pixels and the expected picture can be computed in integers.
        const int pixelsX = static_cast<int>(test.scaleX);
        const int pixelsY = static_cast<int>(test.scaleY);
        int wrong = 0;
        for (int y = 0; y < kFrameHeight; ++y) {
            for (int x = 0; x < kFrameWidth; ++x) {
                // Offset from the drawn corner. In the scale then translate case, pixel (17, 8)
                // gives 7 and 3, and dividing by the scales 3 and 2 leads to texel (2, 1).
                const int du = x - test.left;
                const int dv = y - test.top;
                // Pixels outside the drawn area must still be black, so the comparison also
                // catches a sprite that spills over its edges.
                Pixel expected = {0, 0, 0, 255};
                if (du >= 0 && dv >= 0 && du < test.texelsWide * pixelsX &&
                    dv < test.texelsHigh * pixelsY) {
                    const uint8_t* texel =
                        &picture.rgba[((test.firstV + dv / pixelsY) * picture.width + test.firstU +
                                       du / pixelsX) *
                                      4];
                    expected = {texel[0], texel[1], texel[2], 255};
                }
                // The counter rises only for a mismatch, as it stands behind the &&. The first
                // three are described and the rest merely counted, or one shifted sprite would
                // print thousands of messages.
                if (!Near(At(x, y), expected, 0) && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": "
                                  << Near(At(x, y), expected, 0).message();
                }
            }
        }
        EXPECT_EQ(wrong, 0);

        // Clearing the frame also empties the log, so each case leaves exactly one record, even
        // the sprite that is wholly off the screen.
        ASSERT_EQ(standin::DrawLog(device).size(), 1u);
        const standin::DrawRecord& record = standin::DrawLog(device)[0];
        // The log keeps the rectangle before clipping to the frame: the partly visible sprite is
        // recorded at -2, -1. The scale then translate case runs from 10, 5 to 10 + 4 * 3 = 22 and
        // 5 + 3 * 2 = 11.
        EXPECT_FLOAT_EQ(record.left, static_cast<float>(test.left));
        EXPECT_FLOAT_EQ(record.top, static_cast<float>(test.top));
        EXPECT_FLOAT_EQ(record.right, static_cast<float>(test.left + test.texelsWide * pixelsX));
        EXPECT_FLOAT_EQ(record.bottom, static_cast<float>(test.top + test.texelsHigh * pixelsY));
    }
}

TEST_F(Direct3DStandInTest, ColourModulatesAndAlphaBlendsOverTheFrame) {
    const struct {
        const char* name;
        // Texel and draw colour are multiplied channel by channel, alpha included, and the result
        // is blended over the background. Half-transparent red over blue gives 255 * 128 / 255 =
        // 128 red and 255 * 127 / 255 = 127 blue; two alphas of 0x80 multiply to 64.
        D3DCOLOR texel;
        D3DCOLOR color;
        D3DCOLOR background;
        Pixel expected;
    } cases[] = {
        {"white leaves the picture", 0xFF20A0E0, kWhite, kOpaqueBlack, {0x20, 0xA0, 0xE0, 255}},
        {"grey halves each channel", kWhite, 0xFF808080, kOpaqueBlack, {128, 128, 128, 255}},
        {"red keeps red only", 0xFF8040C0, 0xFFFF0000, kOpaqueBlack, {128, 0, 0, 255}},
        {"alpha 0x80 half blends", kWhite, 0x80FFFFFF, kOpaqueBlack, {128, 128, 128, 255}},
        {"half over blue", kWhite, 0x80FFFFFF, 0xFF0000FF, {128, 128, 255, 255}},
        {"transparent colour", kWhite, 0x00FFFFFF, 0xFF102030, {0x10, 0x20, 0x30, 255}},
        {"half transparent texel", 0x80FF0000, kWhite, 0xFF0000FF, {128, 0, 127, 255}},
        {"both alphas multiply", 0x80FFFFFF, 0x80FFFFFF, kOpaqueBlack, {64, 64, 64, 255}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // At position (5, 5) the picture covers pixels 5 and 6 both ways, so (6, 6) lies inside
        // and (4, 4) just outside.
        Picture picture(2, 2);
        picture.Fill(0, 0, 2, 2, test.texel);
        Ref<IDirect3DTexture9> texture = LoadMemory(Encode(FileKind::Png, picture));
        ASSERT_TRUE(texture);
        standin::ClearFrame(device, test.background);
        DrawSprite(texture.get(), ScaleThenTranslate(1, 1, 5, 5), test.color);
        // One step of tolerance leaves room for either way of rounding the multiplied and blended
        // values. The untouched background is compared exactly.
        EXPECT_TRUE(Near(At(6, 6), test.expected, 1));
        EXPECT_EQ(At(6, 6).a, 255) << "an opaque frame stays opaque";
        EXPECT_TRUE(Near(At(4, 4), FromArgb(test.background), 0));
    }
}

TEST_F(Direct3DStandInTest, SpriteCallsOutOfOrderFail) {
    Ref<IDirect3DTexture9> texture = LoadMemory(Encode(FileKind::Png, Quarters()));
    Ref<ID3DXSprite> sprite = MakeSprite();
    ASSERT_TRUE(texture && sprite);
    // Draw and End need an open Begin and are refused without one. The refused End must not count
    // as a batch, which the check further down relies on.
    EXPECT_EQ(sprite->Draw(texture.get(), nullptr, nullptr, nullptr, kWhite), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->SetTransform(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    // A second Begin is refused but leaves the first open, which the later successful End shows. A
    // null texture is refused within the pair without closing it.
    EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, nullptr, kWhite), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->End(), S_OK);
    EXPECT_EQ(sprite->OnLostDevice(), S_OK);
    EXPECT_EQ(sprite->OnResetDevice(), S_OK);
    EXPECT_TRUE(standin::DrawLog(device).empty());
    EXPECT_EQ(standin::SpriteBatches(device), 1) << "only the End that closed a Begin";
    EXPECT_FALSE(Ink().found);

    // Any non-null address will do as a starting value: the failing call has to replace it with
    // null. It is never used as a sprite.
    ID3DXSprite* none = reinterpret_cast<ID3DXSprite*>(&sprite);
    EXPECT_EQ(D3DXCreateSprite(nullptr, &none), D3DERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);
}

TEST(Direct3DMatrixTest, MultiplyAppliesTheFirstThenTheSecond) {
    D3DXMATRIX scale;
    D3DXMATRIX translation;
    D3DXMATRIX product;
    D3DXMatrixScaling(&scale, 2, 3, 1);
    D3DXMatrixTranslation(&translation, 5, 7, 0);
    // Applies a matrix the Direct3D way, with the point as a row vector on the left. The
    // translation therefore sits in the fourth row, m[3][0] and m[3][1].
    auto apply = [](const D3DXMATRIX& m, float x, float y) {
        return std::make_pair(x * m.m[0][0] + y * m.m[1][0] + m.m[3][0],
                              x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]);
    };
    EXPECT_EQ(D3DXMatrixMultiply(&product, &scale, &translation), &product);
    // Scaling first gives 1 * 2 + 5 = 7 and 1 * 3 + 7 = 10. With the operands swapped below, the
    // translation is scaled too: (1 + 5) * 2 = 12 and (1 + 7) * 3 = 24.
    EXPECT_EQ(apply(product, 1, 1), std::make_pair(7.0f, 10.0f));
    D3DXMatrixMultiply(&product, &translation, &scale);
    EXPECT_EQ(apply(product, 1, 1), std::make_pair(12.0f, 24.0f));
    // The result may be written over an operand.
    D3DXMatrixMultiply(&scale, &scale, &translation);
    EXPECT_EQ(apply(scale, 1, 1), std::make_pair(7.0f, 10.0f));
    // The corner element must remain 1, which also shows that the in-place product was not
    // computed from values it had already overwritten.
    EXPECT_EQ(scale.m[3][3], 1.0f);
}

// ---- text -------------------------------------------------------------------------------

TEST_F(Direct3DStandInTest, CalcRectMeasuresAndDrawsNothing) {
    Ref<ID3DXFont> font = MakeFont(23);
    ASSERT_TRUE(font);
    // An empty rectangle away from the origin: measuring must keep left and top, and set right and
    // bottom from the text whatever the width was.
    RECT rect = {10, 20, 10, 20};
    EXPECT_EQ(font->DrawTextA(nullptr, "Standings", -1, &rect, DT_SINGLELINE | DT_CALCRECT, kWhite),
              23);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    // The width depends on the font found, so it is only held to a plausible range, while the
    // height is exact.
    EXPECT_GT(rect.right, 10 + 60);
    EXPECT_LT(rect.right, 10 + 140);
    EXPECT_EQ(rect.bottom, 20 + 23);
    EXPECT_FALSE(Ink().found);
    EXPECT_TRUE(standin::DrawLog(device).empty());

    // Several lines: the widest line and every line's height.
    const RECT lines = Measure(font.get(), "a\nStandings\nbb", DT_LEFT);
    EXPECT_EQ(lines.right, Measure(font.get(), "Standings").right);
    EXPECT_EQ(lines.bottom, 3 * 23);
}

TEST_F(Direct3DStandInTest, LineHeightIsTheCellHeight) {
    const struct {
        INT height;
        // Equal bounds for the positive heights, which must be met exactly. The range for the
        // negative one allows for faces with different proportions.
        int least;
        int most;
    } cases[] = {{23, 23, 23},
                 {12, 12, 12},
                 {40, 40, 40},
                 // A negative height is the em size; the cell adds the ascent above it.
                 {-20, 21, 24}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.height);
        Ref<ID3DXFont> font = MakeFont(test.height);
        ASSERT_TRUE(font);
        const int lineHeight = Measure(font.get(), "Ag").bottom;
        EXPECT_GE(lineHeight, test.least);
        EXPECT_LE(lineHeight, test.most);
        // Two lines must be exactly twice one, so no extra spacing is added between them. DT_LEFT
        // is passed because the helper's default, DT_SINGLELINE, would ignore the line feed.
        EXPECT_EQ(Measure(font.get(), "Ag\nAg", DT_LEFT).bottom, 2 * lineHeight);
    }
}

TEST_F(Direct3DStandInTest, AlignmentsPlaceTheInk) {
    Ref<ID3DXFont> font = MakeFont(23);
    ASSERT_TRUE(font);
    const RECT box = {20, 10, 380, 60};
    // Clears the frame first, so the returned box belongs to this text alone. The rectangle is
    // copied because DrawTextA takes it by a writable pointer.
    auto inkOf = [&](const char* text, DWORD format) {
        standin::ClearFrame(device, kOpaqueBlack);
        RECT rect = box;
        font->DrawTextA(nullptr, text, -1, &rect, format, kWhite);
        return Ink();
    };

    const InkBox left = inkOf("Lap 12", DT_LEFT | DT_SINGLELINE);
    const InkBox center = inkOf("Lap 12", DT_CENTER | DT_SINGLELINE);
    const InkBox right = inkOf("Lap 12", DT_RIGHT | DT_SINGLELINE);
    ASSERT_TRUE(left.found && center.found && right.found);
    // Glyphs may have a few empty columns at their sides, so the ink can start up to 3 pixels
    // inside the box, but never outside it. The right-aligned case is held to the same margin, the
    // centred one to 3 pixels around x 200.
    EXPECT_GE(left.left, box.left);
    EXPECT_LE(left.left, box.left + 3);
    EXPECT_NEAR((center.left + center.right) / 2.0, (box.left + box.right) / 2.0, 3.0);
    EXPECT_LE(right.right, box.right);
    EXPECT_GE(right.right, box.right - 3);
    // The same ink width for all three alignments shows that the text is only moved and its glyphs
    // are not drawn differently.
    EXPECT_EQ(center.right - center.left, left.right - left.left);
    EXPECT_EQ(right.right - right.left, left.right - left.left);
    EXPECT_EQ(center.top, left.top);

    // The whole text's height goes into the rectangle: one line of 23 or two of 46 in 50.
    const struct {
        const char* text;
        DWORD format;
        int shift;
    } vertical[] = {
        {"Lap 12", DT_VCENTER | DT_SINGLELINE, (50 - 23) / 2},
        {"Lap 12", DT_BOTTOM | DT_SINGLELINE, 50 - 23},
        {"Lap 12\nP3", DT_VCENTER, (50 - 46) / 2},
        {"Lap 12\nP3", DT_BOTTOM, 50 - 46},
    };
    for (const auto& test : vertical) {
        SCOPED_TRACE(test.format);
        // The same text with only the vertical flags removed serves as the reference, so the shift
        // does not depend on where the glyphs sit within their line.
        const InkBox top = inkOf(test.text, test.format & ~(DT_VCENTER | DT_BOTTOM));
        const InkBox moved = inkOf(test.text, test.format);
        ASSERT_TRUE(top.found && moved.found);
        EXPECT_EQ(moved.top - top.top, test.shift);
        EXPECT_EQ(moved.bottom - top.bottom, test.shift);
        EXPECT_EQ(moved.left, top.left);
    }
}

TEST_F(Direct3DStandInTest, TextIsClippedToTheRectangleUnlessNoClip) {
    Ref<ID3DXFont> font = MakeFont(23);
    ASSERT_TRUE(font);
    // 40 wide and 15 high, smaller than the text both ways, so the right and the bottom edge both
    // have to cut. The returned height is still the full 23.
    const RECT narrow = {50, 20, 90, 35};
    RECT rect = narrow;
    EXPECT_EQ(font->DrawTextA(nullptr, "Clipped name runs long", -1, &rect, DT_SINGLELINE, kWhite),
              23);
    const InkBox clipped = Ink();
    ASSERT_TRUE(clipped.found);
    EXPECT_GE(clipped.left, narrow.left);
    EXPECT_LE(clipped.right, narrow.right);
    EXPECT_GE(clipped.top, narrow.top);
    EXPECT_LE(clipped.bottom, narrow.bottom);

    standin::ClearFrame(device, kOpaqueBlack);
    rect = narrow;
    font->DrawTextA(nullptr, "Clipped name runs long", -1, &rect, DT_SINGLELINE | DT_NOCLIP,
                    kWhite);
    const InkBox unclipped = Ink();
    // The same text now has to run well past both edges, which also proves that the first drawing
    // had something to clip.
    EXPECT_GT(unclipped.right, narrow.right + 100);
    EXPECT_GT(unclipped.bottom, narrow.bottom);
}

TEST_F(Direct3DStandInTest, FacesAndWeights) {
    Ref<ID3DXFont> regular = MakeFont(23, FW_NORMAL);
    Ref<ID3DXFont> bold = MakeFont(23, FW_BOLD);
    Ref<ID3DXFont> liberation = MakeFont(23, FW_NORMAL, "Liberation Sans");
    Ref<ID3DXFont> missing = MakeFont(23, FW_NORMAL, "No Such Face Anywhere");
    ASSERT_TRUE(regular && bold && liberation && missing);
    const char* sample = "Verstappen 1:23.456";
    // Serves as the reference for the comparisons below, all with the same text and height, so
    // that only the weight or the face can change the width.
    const LONG regularWidth = Measure(regular.get(), sample).right;
    EXPECT_GT(Measure(bold.get(), sample).right, regularWidth);
    // Arial resolves to its metric-compatible stand-in.
    EXPECT_EQ(Measure(liberation.get(), sample).right, regularWidth);
    // An unknown face falls back to one that draws.
    EXPECT_GT(Measure(missing.get(), sample).right, 0);
    RECT rect = {0, 0, 300, 40};
    // The fallback face must keep the requested line height of 23 and really leave ink, not just
    // report a width.
    EXPECT_EQ(missing->DrawTextA(nullptr, sample, -1, &rect, DT_SINGLELINE, kWhite), 23);
    EXPECT_TRUE(Ink().found);
    EXPECT_EQ(regular->OnLostDevice(), S_OK);
    EXPECT_EQ(regular->OnResetDevice(), S_OK);
}

TEST_F(Direct3DStandInTest, LineFeedsAndWordBreaksMakeLines) {
    Ref<ID3DXFont> font = MakeFont(23);
    ASSERT_TRUE(font);
    // The exact width at which two words fit. The cases use it and one pixel less to find the
    // breaking point: at this width "one two" stays together, at twoWords - 1 each word gets its
    // own line.
    const LONG twoWords = Measure(font.get(), "one two").right;
    const struct {
        const char* text;
        DWORD format;
        LONG width;
        // Expected line count, an empty line included. A trailing line feed starts no further
        // line, empty text has none, a single word wider than the rectangle is not split, and
        // without DT_WORDBREAK the width does not matter.
        int lines;
    } cases[] = {
        {"one\ntwo", DT_LEFT, 300, 2},
        {"one\r\ntwo\n\nfour", DT_LEFT, 300, 4},
        {"one\ntwo", DT_SINGLELINE, 300, 1},
        {"one\n", DT_LEFT, 300, 1},
        {"one two three", DT_WORDBREAK, twoWords, 2},
        {"one two three", DT_WORDBREAK, twoWords - 1, 3},
        {"one two three", DT_WORDBREAK, 1, 3},
        {"one two three", DT_LEFT, 1, 1},
        {"onetwothreefourfive", DT_WORDBREAK, 10, 1},
        {"one two\nthree four", DT_WORDBREAK, twoWords, 3},
        {"", DT_LEFT, 300, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        SCOPED_TRACE(test.width);
        standin::ClearFrame(device, kOpaqueBlack);
        RECT rect = {0, 0, test.width, 120};
        // DT_NOCLIP keeps the narrow cases visible: at a width of 1 clipping could remove all the
        // ink that the check below looks for.
        EXPECT_EQ(font->DrawTextA(nullptr, test.text, -1, &rect, test.format | DT_NOCLIP, kWhite),
                  test.lines * 23);
        // Drawing and measuring must count the same lines, so the same format and width go through
        // DT_CALCRECT as well.
        const RECT measured = Measure(font.get(), test.text, test.format, test.width);
        EXPECT_EQ(measured.bottom, test.lines * 23);
        if (test.lines > 0) {
            EXPECT_EQ(Ink().found, true);
        }
        // Only logging, the stand-in counts the lines without laying out their glyphs.
        standin::SetRasterizing(device, false);
        EXPECT_EQ(font->DrawTextA(nullptr, test.text, -1, &rect, test.format, kWhite),
                  test.lines * 23);
        // Switched back on before the next round, whose ink check needs pixels.
        standin::SetRasterizing(device, true);
    }
    // A broken line drops the blank it broke at.
    EXPECT_EQ(Measure(font.get(), "one two three", DT_WORDBREAK, twoWords).right, twoWords);
}

TEST_F(Direct3DStandInTest, CountLimitsTheTextAndBadArgumentsDrawNothing) {
    Ref<ID3DXFont> font = MakeFont(23);
    ASSERT_TRUE(font);
    RECT rect = {0, 0, 10, 0};
    // The count of 5 cuts the text to "Stand", and the width must be that of the shorter text. The
    // rectangle is reset before the next call because measuring has overwritten it.
    EXPECT_EQ(font->DrawTextA(nullptr, "Standings", 5, &rect, DT_CALCRECT | DT_SINGLELINE, kWhite),
              23);
    EXPECT_EQ(rect.right, Measure(font.get(), "Stand").right);
    // A count past the terminator stops at it.
    rect = {0, 0, 10, 0};
    font->DrawTextA(nullptr, "Stand", 400, &rect, DT_CALCRECT | DT_SINGLELINE, kWhite);
    EXPECT_EQ(rect.right, Measure(font.get(), "Stand").right);

    rect = {0, 0, 300, 50};
    // Without text or without a rectangle the call returns 0. The log check below also confirms
    // that the measuring calls above were not recorded.
    EXPECT_EQ(font->DrawTextA(nullptr, nullptr, -1, &rect, DT_LEFT, kWhite), 0);
    EXPECT_EQ(font->DrawTextA(nullptr, "Standings", -1, nullptr, DT_LEFT, kWhite), 0);
    EXPECT_TRUE(standin::DrawLog(device).empty());
    EXPECT_FALSE(Ink().found);

    // The address only serves as a non-null start, to show that the failing call writes null.
    ID3DXFont* none = reinterpret_cast<ID3DXFont*>(&rect);
    EXPECT_EQ(D3DXCreateFontA(nullptr, 23, 0, FW_NORMAL, 1, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial", &none),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Direct3DStandInTest, TextColourAndAlphaBlendTheGlyphs) {
    // Large and bold, so that the strokes are several pixels wide and some pixels are fully
    // covered. Only then does the brightest pixel equal the colour times its alpha: 0x80 gives
    // 128.
    Ref<ID3DXFont> font = MakeFont(40, FW_BOLD);
    ASSERT_TRUE(font);
    const struct {
        D3DCOLOR color;
        int brightest;
    } cases[] = {{kWhite, 255}, {0x80FFFFFF, 128}, {0xFF808080, 128}, {0x00FFFFFF, 0}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.color);
        standin::ClearFrame(device, kOpaqueBlack);
        RECT rect = {0, 0, 300, 60};
        font->DrawTextA(nullptr, "HIM", -1, &rect, DT_SINGLELINE, test.color);
        EXPECT_NEAR(BrightestInk(), test.brightest, 1);
    }
    standin::ClearFrame(device, kOpaqueBlack);
    RECT rect = {0, 0, 300, 60};
    // Unpacks to red 255, green 128, blue 0, so a swapped channel order would fail the exact
    // comparison below.
    font->DrawTextA(nullptr, "HIM", -1, &rect, DT_SINGLELINE, 0xFFFF8000);
    const InkBox ink = Ink();
    // The middle of the H's left stem is fully covered.
    bool solid = false;
    // The outermost columns may be only partly covered by antialiasing, so the search goes up to
    // six columns in from the left edge and stops at the first pixel of the exact colour.
    for (int x = ink.left; x < ink.left + 6 && !solid; ++x) {
        solid = Near(At(x, (ink.top + ink.bottom) / 2), {255, 128, 0, 255}, 0);
    }
    EXPECT_TRUE(solid);
}

TEST_F(Direct3DStandInTest, TextThroughASpriteFollowsItsTransform) {
    Ref<ID3DXFont> font = MakeFont(23);
    Ref<ID3DXSprite> sprite = MakeSprite();
    ASSERT_TRUE(font && sprite);
    RECT rect = {10, 10, 200, 40};
    // The sprite is passed without Begin and with no transform set. The text then lands as plain
    // text would and gives the reference position.
    font->DrawTextA(sprite.get(), "Lap 7", -1, &rect, DT_SINGLELINE, kWhite);
    const InkBox plain = Ink();

    standin::ClearFrame(device, kOpaqueBlack);
    const D3DXMATRIX moved = ScaleThenTranslate(1, 1, 30, 15);
    sprite->SetTransform(&moved);
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    font->DrawTextA(sprite.get(), "Lap 7", -1, &rect, DT_SINGLELINE, kWhite);
    // The pixels are read only after End, since a sprite may hold back its draws until then.
    sprite->End();
    const InkBox shifted = Ink();
    ASSERT_TRUE(plain.found && shifted.found);
    // The rectangle is the same as before, so the shift comes from the sprite's transform alone.
    // All four edges must move by exactly 30 and 15: a whole-pixel translation may not blur or
    // resize the glyphs.
    EXPECT_EQ(shifted.left, plain.left + 30);
    EXPECT_EQ(shifted.top, plain.top + 15);
    EXPECT_EQ(shifted.right, plain.right + 30);
    EXPECT_EQ(shifted.bottom, plain.bottom + 15);
}

// ---- reference counts and the draw log ----------------------------------------------

TEST(Direct3DResourceTest, ResourcesHoldTheirDeviceUntilReleased) {
    // This test stands outside the fixture and holds raw pointers, because it reads the count from
    // each Release and gives up the device before its resources.
    IDirect3DDevice9* device = standin::CreateDevice(64, 32);
    ASSERT_NE(device, nullptr);
    const std::string png = Encode(FileKind::Png, Quarters());
    IDirect3DTexture9* texture = nullptr;
    ID3DXSprite* sprite = nullptr;
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, png.data(), static_cast<UINT>(png.size()),
                                                &texture),
              S_OK);
    ASSERT_EQ(D3DXCreateSprite(device, &sprite), S_OK);
    ASSERT_EQ(D3DXCreateFontA(device, 16, 0, FW_NORMAL, 1, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial", &font),
              S_OK);
    EXPECT_EQ(standin::LiveResources(device), 3);
    // Both calls return the new count, so the pair leaves the texture as it was, with the
    // creator's single reference.
    EXPECT_EQ(texture->AddRef(), 2u);
    EXPECT_EQ(texture->Release(), 1u);

    // The creator's reference goes; the three resources still hold the device.
    EXPECT_EQ(device->Release(), 3u);
    EXPECT_EQ(font->Release(), 0u);
    EXPECT_EQ(standin::LiveResources(device), 2);
    // The device must still work after its creator has let go, now held only by the sprite and the
    // texture.
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), S_OK);
    EXPECT_EQ(sprite->Draw(texture, nullptr, nullptr, nullptr, kWhite), S_OK);
    EXPECT_EQ(sprite->End(), S_OK);
    // The first byte is the red channel of pixel (0, 0), where the picture's red quarter was
    // drawn.
    EXPECT_EQ(standin::FramePixels(device)[0], 255);
    EXPECT_EQ(sprite->Release(), 0u);
    // This is the last use of the device pointer. The texture holds the only remaining reference,
    // so the pointer is dead after the next Release.
    EXPECT_EQ(standin::LiveResources(device), 1);
    // The last one frees the device with it (the sanitizer build sees a leak otherwise).
    EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(Direct3DStandInTest, DrawLogRecordsEveryTextAndSpriteOfTheFrame) {
    folder.Write("flag.png", Encode(FileKind::Png, Distinct(4, 3)));
    const std::string path = folder.File("flag.png");
    Ref<IDirect3DTexture9> fromFile = LoadFile(path);
    Ref<IDirect3DTexture9> fromMemory = LoadMemory(Encode(FileKind::Png, Quarters()));
    Ref<ID3DXFont> font = MakeFont(23, FW_BOLD);
    ASSERT_TRUE(fromFile && fromMemory && font);

    RECT measure = {0, 0, 0, 0};
    // Measuring must add neither a log record nor a font draw, so the log below holds three
    // records and not four.
    font->DrawTextA(nullptr, "not logged", -1, &measure, DT_CALCRECT, kWhite);
    RECT rect = {12, 34, 212, 57};
    const DWORD format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    // Format and colour are combined from distinct values, so a field that was dropped or mixed up
    // shows in the record.
    font->DrawTextA(nullptr, "P1 Verstappen (NED) 1:23.456", -1, &rect, format, 0xC0FFEE00);
    DrawSprite(fromFile.get(), ScaleThenTranslate(2, 2, 5, 6), 0x80FFFFFF);
    DrawSprite(fromMemory.get(), ScaleThenTranslate(0.5f, 0.5f, 100, 50));

    // A reference and not a copy. It is read again after the frame is cleared, so it relies on the
    // device keeping the same vector and only changing its content.
    const std::vector<standin::DrawRecord>& log = standin::DrawLog(device);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, standin::DrawRecord::Kind::Text);
    EXPECT_EQ(log[0].fontFace, "Arial");
    EXPECT_EQ(log[0].fontHeight, 23);
    EXPECT_EQ(log[0].fontWeight, 700);
    EXPECT_EQ(log[0].rect.left, 12);
    EXPECT_EQ(log[0].rect.top, 34);
    EXPECT_EQ(log[0].rect.right, 212);
    EXPECT_EQ(log[0].rect.bottom, 57);
    EXPECT_EQ(log[0].format, format);
    EXPECT_EQ(log[0].color, 0xC0FFEE00u);
    EXPECT_EQ(log[0].text, "P1 Verstappen (NED) 1:23.456");

    EXPECT_EQ(log[1].kind, standin::DrawRecord::Kind::Sprite);
    // A texture remembers where it came from: the path as it was passed for a file, and a fixed
    // word for one loaded from memory.
    EXPECT_EQ(log[1].source, path);
    EXPECT_EQ(log[1].color, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(log[1].left, 5.0f);
    EXPECT_FLOAT_EQ(log[1].top, 6.0f);
    // Four texels at scale 2 from x 5 end at 13, and three rows from y 6 end at 12. For the third
    // record, 16 texels at half scale from 100, 50 end at 108 and 58.
    EXPECT_FLOAT_EQ(log[1].right, 13.0f);
    EXPECT_FLOAT_EQ(log[1].bottom, 12.0f);
    EXPECT_EQ(log[2].source, "<memory>");
    EXPECT_FLOAT_EQ(log[2].right, 108.0f);
    EXPECT_FLOAT_EQ(log[2].bottom, 58.0f);
    // One batch for each DrawSprite call, as each has its own Begin and End.
    EXPECT_EQ(standin::SpriteBatches(device), 2);
    EXPECT_EQ(standin::FontDraws(device), 1) << "a measure draws nothing";

    // A new frame starts an empty log; its records carry nothing of the last frame's.
    standin::ClearFrame(device, kOpaqueBlack);
    EXPECT_TRUE(standin::DrawLog(device).empty());
    EXPECT_EQ(standin::SpriteBatches(device), 0);
    EXPECT_EQ(standin::FontDraws(device), 0);
    DrawSprite(fromMemory.get(), ScaleThenTranslate(1, 1, 0, 0));
    EXPECT_EQ(standin::SpriteBatches(device), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, standin::DrawRecord::Kind::Sprite);
    // The first slot held the text record of the previous frame, so leftovers in these fields
    // would show here.
    EXPECT_EQ(log[0].text, "");
    EXPECT_EQ(log[0].fontFace, "");
    EXPECT_EQ(log[0].source, "<memory>");

    // Emptying the log alone keeps the picture as drawn.
    std::vector<uint8_t> drawn(standin::FramePixels(device),
                               standin::FramePixels(device) + kFrameWidth * kFrameHeight * 4);
    standin::ClearDrawLog(device);
    EXPECT_TRUE(standin::DrawLog(device).empty());
    EXPECT_EQ(standin::SpriteBatches(device), 0);
    EXPECT_EQ(standin::FontDraws(device), 0);
    // The bytes copied before the log was emptied must all still match. Clearing the frame resets
    // the pixels as well; clearing the log resets only the records and the two counters.
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), standin::FramePixels(device)));
}

TEST_F(Direct3DStandInTest, WithoutRasterizingOnlyTheLogIsKept) {
    Ref<IDirect3DTexture9> texture = LoadMemory(Encode(FileKind::Png, Quarters()));
    Ref<ID3DXFont> font = MakeFont(23);
    ASSERT_TRUE(texture && font);
    standin::SetRasterizing(device, false);
    RECT rect = {0, 0, 300, 40};
    // The height is still worked out and returned while nothing is painted, so callers that stack
    // lines by it get the same layout.
    EXPECT_EQ(font->DrawTextA(nullptr, "Lap 3 / 20", -1, &rect, DT_SINGLELINE, kWhite), 23);
    DrawSprite(texture.get(), ScaleThenTranslate(1, 1, 0, 0));
    // One record for the text and one for the sprite, although the frame stays black.
    EXPECT_EQ(standin::DrawLog(device).size(), 2u);
    EXPECT_FALSE(Ink().found);

    standin::SetRasterizing(device, true);
    // The same texture now leaves ink, so rasterizing can be switched back on without reloading
    // it.
    DrawSprite(texture.get(), ScaleThenTranslate(1, 1, 0, 0));
    EXPECT_TRUE(Ink().found);
}

TEST_F(Direct3DStandInTest, SavedFrameIsAPictureOfTheFrame) {
    standin::ClearFrame(device, 0xFF336699);
    const std::string path = folder.File("frame.png");
    ASSERT_TRUE(standin::SaveFramePng(device, path));
    D3DXIMAGE_INFO info = {};
    ASSERT_EQ(D3DXGetImageInfoFromFileA(path.c_str(), &info), S_OK);
    EXPECT_EQ(info.Width, static_cast<UINT>(kFrameWidth));
    EXPECT_EQ(info.Height, static_cast<UINT>(kFrameHeight));
    Ref<IDirect3DTexture9> saved = LoadFile(path);
    ASSERT_TRUE(saved);
    // Wipes the colour from the frame, so that it can come back only from the saved picture.
    standin::ClearFrame(device, kOpaqueBlack);
    DrawSprite(saved.get(), ScaleThenTranslate(1, 1, 0, 0));
    // The far corner is checked, since it is right only if the picture was saved and loaded at its
    // full size.
    EXPECT_TRUE(Near(At(kFrameWidth - 1, kFrameHeight - 1), {0x33, 0x66, 0x99, 255}, 0));
    // Folders that do not exist are not created; the save reports failure instead.
    EXPECT_FALSE(standin::SaveFramePng(device, folder.File("no/such/folder/frame.png")));
}

} // namespace
