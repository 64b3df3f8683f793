// ID3DXFont of the Linux build: the face chosen through fontconfig, glyphs rendered with
// FreeType at the GDI cell height, laid out with the DrawText format flags.

#include "d3d9/StandInInternal.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace standin::detail {

namespace {

// GDI's choice when no height is given.
constexpr int kDefaultCellHeight = 16;
// Applied to both signs of the requested height in Open, so a height of 5000 becomes 1024 and one
// of -5000 becomes -1024.
constexpr int kMaxHeightPixels = 1024;
// Rectangle coordinates and text lengths are kept within these so that no sum of
// positions and advances can overflow.
constexpr LONG kCoordinateLimit = 1 << 28;
// DrawTextA cuts longer texts to this length. Even 65536 line feeds at a positive height of 1024
// make a text 2^26 pixels high, well below kCoordinateLimit.
constexpr size_t kMaxTextLength = 1 << 16;

// The ANSI code page of the simulation's text: Windows-1252, which differs from Latin-1
// only in 0x80-0x9F (0 where the code page leaves a byte unassigned).
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Maps one byte of text to the Unicode value GlyphOf looks up: 0x80 gives 0x20AC and 0xE9 stays
// 0xE9. An unassigned byte such as 0x81 passes through as its own value.
char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kWindows1252High[byte - 0x80] != 0) {
        return kWindows1252High[byte - 0x80];
    }
    return byte;
}

// The characters at which LayOutParagraph may break a line. A no-break space (0xA0) is not among
// them, so it holds its two words together.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// What MatchFontFile hands to Open: the path, and the index of the face within that file, since a
// font collection holds several.
struct FontFile {
    std::string path;
    int index = 0;
    // fontconfig asks for a synthetic bold when the family has no bold face.
    bool embolden = false;
};

// Fills file with fontconfig's nearest match to the request. The match need not have the requested
// family, so an unknown face name normally still gives a usable file; false means that no pattern
// could be made or that the match names no file.
bool MatchFontFile(const char* face, UINT weight, bool italic, FontFile& file) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return false;
    }
    // Without a face name the pattern carries no family, and fontconfig's own defaults choose one.
    if (face != nullptr && face[0] != '\0') {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    }
    // A weight of 0 means "don't care" in GDI and is taken as normal, 400. The limit keeps the
    // value within the OpenType scale and lets it fit an int.
    const int openTypeWeight = weight == 0 ? FW_NORMAL : static_cast<int>(std::min(weight, 1000u));
    // fontconfig has its own weight scale, on which OpenType 400 is 80 and 700 is 200, so the
    // value has to be converted.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(openTypeWeight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions have to come before FcFontMatch: they apply the configured aliases and
    // fill in the properties the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        return false;
    }
    FcChar8* path = nullptr;
    const bool found =
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr;
    if (found) {
        // The string belongs to match, so it is copied before match is destroyed below.
        file.path = reinterpret_cast<const char*>(path);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
            file.index = index;
        }
        FcBool embolden = FcFalse;
        if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
            file.embolden = embolden != FcFalse;
        }
    }
    FcPatternDestroy(match);
    return found;
}

// A rectangle in int pixels whose right and bottom edges are exclusive. It serves as the clamped
// layout box and as the clip.
struct PixelBox {
    int left;
    int top;
    int right;
    int bottom;
};

// A font with its own FreeType library, face and glyph cache. Open has to succeed before DrawTextA
// is used, as it sets the metrics and the size at which GlyphOf renders. DrawTextA then splits the
// text into lines, measures or records it, and blends the glyphs into the frame when the device
// rasterizes.
class FontStandIn final : public DeviceResource<ID3DXFont> {
public:
    FontStandIn(Device& owner, const char* faceName, INT height, UINT weight)
        : DeviceResource(owner), face(faceName != nullptr ? faceName : ""), requestedHeight(height),
          requestedWeight(static_cast<int>(weight)) {}

    bool Open(const FontFile& file);

    INT DrawTextA(ID3DXSprite* sprite, LPCSTR text, INT count, RECT* rect, DWORD format,
                  D3DCOLOR color) override;
    // The glyphs live in ordinary memory and not in device resources, so a lost or reset device
    // leaves nothing to free or rebuild.
    HRESULT OnLostDevice() override { return S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }

private:
    // One cached glyph. The defaults describe a glyph without advance or bitmap, which is also
    // what GlyphOf returns for a character it can't load.
    struct Glyph {
        bool cached = false;
        int advance = 0;
        // Bitmap offset from the pen position on the baseline; top is upwards.
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        // Start of the bitmap in coverage. It is an offset because a pointer would dangle once
        // coverage grows and moves.
        size_t offset = 0;
    };

    // A half-open range [begin, end) of the text being drawn, with its width in pixels. It is
    // meaningful only together with the text last given to LayOut.
    struct Line {
        int begin;
        int end;
        int width;
    };

    // Private, so that outside code can't delete a font directly or put one on the stack;
    // D3DXCreateFontA gives up a failed one through Release.
    ~FontStandIn() override;

    const Glyph& GlyphOf(unsigned char byte);
    void LayOut(const char* text, int length, DWORD format, int wrapWidth);
    void LayOutParagraph(const char* text, int begin, int end, bool wrap, int wrapWidth);
    void Render(ID3DXSprite* sprite, const char* text, const PixelBox& box, DWORD format,
                D3DCOLOR color, int textHeight);
    void DrawGlyph(const Glyph& glyph, int x, int y, const PixelBox& clip, D3DCOLOR color,
                   const D3DXMATRIX* transform);

    std::string face;
    // Kept as the caller gave it, for the draw record; Open works on a clamped copy.
    int requestedHeight;
    int requestedWeight;

    FT_Library library = nullptr;
    FT_Face fontFace = nullptr;
    bool embolden = false;
    int ascent = 0;
    // The distance from one line to the next in pixels, and so the factor in each text height
    // DrawTextA returns.
    int lineHeight = 0;

    // Indexed by the text byte, so a byte can't fall outside. The fixed storage also keeps
    // references from GlyphOf valid while other glyphs are added.
    std::array<Glyph, 256> glyphs;
    // The 8-bit coverage bitmaps of the rendered glyphs, one after another, rows from top to
    // bottom without padding.
    std::vector<uint8_t> coverage;
    // The result of the last LayOut. As a member it keeps its capacity from one draw to the next.
    std::vector<Line> lines;
};

// The face goes first: FT_Done_FreeType also destroys the library's remaining faces, which would
// leave fontFace dangling.
FontStandIn::~FontStandIn() {
    if (fontFace != nullptr) {
        FT_Done_Face(fontFace);
    }
    if (library != nullptr) {
        FT_Done_FreeType(library);
    }
}

// Loads the face, derives lineHeight and ascent from the requested height, and sets the matching
// em size. After a failure the object can only be released; the destructor frees what had been
// opened by then.
bool FontStandIn::Open(const FontFile& file) {
    if (FT_Init_FreeType(&library) != 0) {
        // Reset so that the destructor doesn't free a library that was not created; fontFace is
        // treated likewise below.
        library = nullptr;
        return false;
    }
    if (FT_New_Face(library, file.path.c_str(), file.index, &fontFace) != 0) {
        fontFace = nullptr;
        return false;
    }
    // The metrics below are scaled from font units, with units_per_EM as a divisor, so a face that
    // has only fixed bitmaps can't be used.
    if (!FT_IS_SCALABLE(fontFace) || fontFace->units_per_EM == 0) {
        return false;
    }
    // GlyphOf looks glyphs up by the Unicode values CodePointOf gives, which need this charmap.
    FT_Select_Charmap(fontFace, FT_ENCODING_UNICODE);
    embolden = file.embolden;

    // GDI's cell is usWinAscent + usWinDescent; a positive height is that cell in pixels,
    // a negative one the em size.
    const double unitsPerEm = fontFace->units_per_EM;
    double winAscent = fontFace->ascender;
    // FreeType gives the descender as negative below the baseline, whereas usWinDescent counts
    // downwards as positive, so the sign is turned.
    double winDescent = -static_cast<double>(fontFace->descender);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(fontFace, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. In that case, or when both values
    // are 0, the face's general ascender and descender stay in use.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    // The last resort, 80% of the em above the baseline and 20% below, keeps the division by
    // cellUnits from meeting zero.
    if (winAscent + winDescent <= 0) {
        winAscent = 0.8 * unitsPerEm;
        winDescent = 0.2 * unitsPerEm;
    }
    const double cellUnits = winAscent + winDescent;
    const int height = std::clamp(requestedHeight == 0 ? kDefaultCellHeight : requestedHeight,
                                  -kMaxHeightPixels, kMaxHeightPixels);
    double emPixels = 0.0;
    // With 1000 units per em, a winAscent of 900 and a winDescent of 300, a height of 24 gives an
    // em of 24 * 1000 / 1200 = 20 pixels and an ascent of 18.
    if (height > 0) {
        lineHeight = height;
        emPixels = height * unitsPerEm / cellUnits;
        ascent = static_cast<int>(std::lround(winAscent * height / cellUnits));
    } else {
        // With the same font a height of -20 is the em itself: the ascent is 18, the descent 6 and
        // the line height 24. Zero can't arrive here, as it has become kDefaultCellHeight.
        emPixels = -height;
        ascent = static_cast<int>(std::lround(winAscent * emPixels / unitsPerEm));
        lineHeight = ascent + static_cast<int>(std::lround(winDescent * emPixels / unitsPerEm));
    }
    // FreeType takes the size in 1/64 points, and at 72 dpi a point is a pixel, so 20 pixels
    // become 1280. The lower bound of one pixel matters for a height of 1, whose em may be less
    // than that.
    const auto emSize = static_cast<FT_F26Dot6>(std::lround(std::max(emPixels, 1.0) * 64.0));
    // The size has to be set before the first GlyphOf call, since cached glyphs are not rendered
    // again.
    if (FT_Set_Char_Size(fontFace, 0, emSize, 72, 72) != 0) {
        return false;
    }
    // The printable ASCII glyphs up front: a text first drawn many frames in (a banner
    // item coming onto the screen) then finds its glyphs ready, and the frame allocates
    // nothing.
    for (int byte = ' '; byte <= '~'; ++byte) {
        GlyphOf(static_cast<unsigned char>(byte));
    }
    return true;
}

// Returns the glyph of a byte, rendering it on first use and appending its bitmap to coverage.
// That can move coverage, so a pointer into it must not be held across a call.
const FontStandIn::Glyph& FontStandIn::GlyphOf(unsigned char byte) {
    Glyph& glyph = glyphs[byte];
    if (glyph.cached) {
        return glyph;
    }
    // Set before the work, so a glyph that fails to load or render is not tried again on each
    // draw.
    glyph.cached = true;
    // Control characters take no room; a tab is as wide as a blank.
    if (byte < 0x20) {
        if (byte == '\t') {
            glyph.advance = GlyphOf(' ').advance;
        }
        return glyph;
    }
    // A character the face lacks gets index 0, the font's "missing glyph" shape, and is drawn as
    // that.
    const FT_UInt index = FT_Get_Char_Index(fontFace, CodePointOf(byte));
    if (FT_Load_Glyph(fontFace, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = fontFace->glyph;
    // Done before the advance is read and the outline rendered, so that both include the added
    // boldness.
    if (embolden) {
        FT_GlyphSlot_Embolden(slot);
    }
    // Rounds 1/64 pixels to whole ones: 650 is 10.16 pixels, and (650 + 32) >> 6 gives 10.
    // Measuring and drawing both add these whole advances, so their widths agree.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    // On failure the glyph keeps its advance but has no bitmap, so the text after it stays in
    // place.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 ||
        slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return glyph;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int height = static_cast<int>(bitmap.rows);
    const size_t offset = coverage.size();
    coverage.resize(offset + static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        // A negative pitch means that the buffer starts with the bottom row, so rows are read in
        // reverse to be stored from the top down. Copying only width bytes drops the padding.
        const int sourceRow = bitmap.pitch >= 0 ? row : height - 1 - row;
        const unsigned char* source =
            bitmap.buffer + static_cast<ptrdiff_t>(sourceRow) * std::abs(bitmap.pitch);
        std::memcpy(&coverage[offset + static_cast<size_t>(row) * width], source,
                    static_cast<size_t>(width));
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = width;
    glyph.height = height;
    glyph.offset = offset;
    return glyph;
}

// How many lines LayOut makes of a text it does not wrap.
int CountLines(const char* text, int length, DWORD format) {
    // A line feed ends no line here, so a text of any length above zero is one line.
    if ((format & DT_SINGLELINE) != 0) {
        return length > 0 ? 1 : 0;
    }
    int count = 0;
    int paragraphStart = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            ++count;
            paragraphStart = i + 1;
        }
    }
    // The rest after the last line feed counts only if it isn't empty: "a\nb" gives 2, "a\n" gives
    // 1 and an empty text 0. The result has to agree with LayOut, or the returned height would
    // depend on whether the device rasterizes.
    return paragraphStart < length ? count + 1 : count;
}

// Lines of the text: without DT_SINGLELINE a line feed ends a line (a final one starts no
// empty line); with DT_WORDBREAK a word that would cross the right edge starts the next
// line, the blanks before it dropped. A word longer than the width stays whole.
void FontStandIn::LayOut(const char* text, int length, DWORD format, int wrapWidth) {
    lines.clear();
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    const bool wrap = (format & DT_WORDBREAK) != 0;
    int paragraphStart = 0;
    for (int i = 0; i < length; ++i) {
        // With DT_SINGLELINE the line feed stays inside the paragraph, where GlyphOf gives it no
        // width and no bitmap.
        if (!singleLine && text[i] == '\n') {
            LayOutParagraph(text, paragraphStart, i, wrap, wrapWidth);
            paragraphStart = i + 1;
        }
    }
    // An empty paragraph between two line feeds still gets its line above, but an empty rest at
    // the end gets none.
    if (paragraphStart < length) {
        LayOutParagraph(text, paragraphStart, length, wrap, wrapWidth);
    }
}

// Splits [begin, end) greedily, one line per turn of the outer loop, and adds at least one line
// even for an empty range. With 10-pixel advances and a width of 60, "aaa bbb" breaks at the last
// b, where 60 + 10 exceeds 60, giving {0, 3, 30} and then {4, 7, 30}.
void FontStandIn::LayOutParagraph(const char* text, int begin, int end, bool wrap, int wrapWidth) {
    int position = begin;
    for (;;) {
        int width = 0;
        // The latest possible break on this line: breakEnd is where the text before the blanks
        // ends, breakNext where the next word begins. -1 means there is none yet.
        int breakEnd = -1;
        int breakNext = -1;
        int widthAtBreak = 0;
        bool broken = false;
        int i = position;
        while (i < end) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (IsBlank(text[i])) {
                const int runStart = i;
                const int widthBefore = width;
                // A run of blanks is taken whole and can't itself cause a break. Its width counts
                // if the line goes on, so blanks at the end of a paragraph are part of the line's
                // width.
                while (i < end && IsBlank(text[i])) {
                    width += GlyphOf(static_cast<unsigned char>(text[i])).advance;
                    ++i;
                }
                // Blanks at the start of a line offer no break, since breaking there would make an
                // empty line.
                if (runStart > position) {
                    breakEnd = runStart;
                    breakNext = i;
                    widthAtBreak = widthBefore;
                }
                continue;
            }
            const int advance = GlyphOf(byte).advance;
            // A word that ends exactly at the edge still fits. Without an earlier break the word
            // runs on past the edge.
            if (wrap && breakEnd >= 0 && width + advance > wrapWidth) {
                lines.push_back({position, breakEnd, widthAtBreak});
                // Goes back to the start of the word that did not fit and measures it anew.
                // breakNext lies beyond the old position, so each turn moves on and the loop ends.
                position = breakNext;
                broken = true;
                break;
            }
            width += advance;
            ++i;
        }
        if (!broken) {
            lines.push_back({position, end, width});
            return;
        }
    }
}

// Blends one glyph; x and y are the top left corner of its bitmap, not the pen position. Without a
// transform the clip must lie within the frame, which Render sees to, because the pixels are then
// written without a further check.
void FontStandIn::DrawGlyph(const Glyph& glyph, int x, int y, const PixelBox& clip, D3DCOLOR color,
                            const D3DXMATRIX* transform) {
    // The part of the bitmap inside the clip, in the text's own coordinates.
    const int left = std::max(x, clip.left);
    const int top = std::max(y, clip.top);
    const int right = std::min(x + glyph.width, clip.right);
    const int bottom = std::min(y + glyph.height, clip.bottom);
    if (left >= right || top >= bottom) {
        return;
    }
    const uint8_t* const bitmap = coverage.data() + glyph.offset;
    const unsigned red = (color >> 16) & 0xFFu;
    const unsigned green = (color >> 8) & 0xFFu;
    const unsigned blue = color & 0xFFu;
    const unsigned alpha = color >> 24;
    if (transform != nullptr) {
        // The columns and rows the clip cuts off at the left and top. With x = -3 and clip.left =
        // 0 the first visible column of the bitmap is 3.
        const int firstColumn = left - x;
        const int firstRow = top - y;
        const D3DXVECTOR3 origin(static_cast<float>(left), static_cast<float>(top), 0.0f);
        RasterizeTransformed(device, right - left, bottom - top, origin, *transform,
                             [&](int s, int t, uint8_t* pixel) {
                                 const unsigned cover =
                                     bitmap[static_cast<size_t>(t + firstRow) * glyph.width +
                                            static_cast<size_t>(s + firstColumn)];
                                 // Coverage scales the color's alpha: a half covered pixel (128)
                                 // at alpha 255 blends with 128, and at alpha 128 with about 64.
                                 BlendPixel(pixel, red, green, blue, DivideBy255(cover * alpha));
                             });
        return;
    }
    uint8_t* const pixels = device.Pixels();
    const size_t frameWidth = static_cast<size_t>(device.Width());
    for (int row = top; row < bottom; ++row) {
        const uint8_t* cover = bitmap + static_cast<size_t>(row - y) * glyph.width + (left - x);
        uint8_t* pixel = pixels + (static_cast<size_t>(row) * frameWidth + left) * 4;
        for (int column = left; column < right; ++column, ++cover, pixel += 4) {
            if (*cover != 0) {
                BlendPixel(pixel, red, green, blue, DivideBy255(*cover * alpha));
            }
        }
    }
}

// Places the lines that LayOut left in lines within the box and draws their glyphs. The text and
// box must be the ones LayOut was given.
void FontStandIn::Render(ID3DXSprite* sprite, const char* text, const PixelBox& box, DWORD format,
                         D3DCOLOR color, int textHeight) {
    const D3DXMATRIX* transform = NonIdentityTransform(sprite);
    // Halved limits stand for "no clip" and leave room for sums with coordinates.
    PixelBox clip = {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    if ((format & DT_NOCLIP) == 0) {
        clip = box;
    }
    // Only untransformed text is in frame coordinates. Under a transform, text outside the frame's
    // range may still land inside it, so the frame's edges can't be applied here.
    if (transform == nullptr) {
        clip.left = std::max(clip.left, 0);
        clip.top = std::max(clip.top, 0);
        clip.right = std::min(clip.right, device.Width());
        clip.bottom = std::min(clip.bottom, device.Height());
    }
    int y = box.top;
    if ((format & DT_VCENTER) != 0) {
        // A text higher than the box starts above it: a 40 pixel box with 60 pixels of text gives
        // box.top - 10. DT_VCENTER wins over DT_BOTTOM when both are set.
        y = box.top + (box.bottom - box.top - textHeight) / 2;
    } else if ((format & DT_BOTTOM) != 0) {
        y = box.bottom - textHeight;
    }
    for (const Line& line : lines) {
        const int lineTop = y;
        // Moved on before the test below, so a line that is skipped still takes its room.
        y += lineHeight;
        if (lineTop >= clip.bottom || lineTop + lineHeight <= clip.top) {
            continue;
        }
        int x = box.left;
        if ((format & DT_CENTER) != 0) {
            x = box.left + (box.right - box.left - line.width) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            x = box.right - line.width;
        }
        // The lines share the font's ascent, and a glyph's top counts upwards from the baseline:
        // with the baseline at 16 and a top of 12 the bitmap starts at row 4.
        const int baseline = lineTop + ascent;
        for (int i = line.begin; i < line.end; ++i) {
            const Glyph& glyph = GlyphOf(static_cast<unsigned char>(text[i]));
            // Blanks and glyphs that could not be rendered have no bitmap and only move the pen.
            if (glyph.width > 0) {
                DrawGlyph(glyph, x + glyph.left, baseline - glyph.top, clip, color, transform);
            }
            x += glyph.advance;
        }
    }
}

// Returns the text height in pixels, or 0 for a null argument or when memory runs out. With
// DT_CALCRECT it only measures; otherwise it records the draw and, if the device rasterizes,
// renders it.
INT FontStandIn::DrawTextA(ID3DXSprite* sprite, LPCSTR text, INT count, RECT* rect, DWORD format,
                           D3DCOLOR color) {
    if (text == nullptr || rect == nullptr) {
        return 0;
    }
    try {
        // A count never reads past a terminator.
        const size_t length =
            count < 0 ? std::strlen(text) : strnlen(text, static_cast<size_t>(count));
        const int textLength = static_cast<int>(std::min(length, kMaxTextLength));
        const PixelBox box = {std::clamp(rect->left, -kCoordinateLimit, kCoordinateLimit),
                              std::clamp(rect->top, -kCoordinateLimit, kCoordinateLimit),
                              std::clamp(rect->right, -kCoordinateLimit, kCoordinateLimit),
                              std::clamp(rect->bottom, -kCoordinateLimit, kCoordinateLimit)};
        const bool measuring = (format & DT_CALCRECT) != 0;
        const bool wrapping = (format & DT_WORDBREAK) != 0;
        int lineCount = 0;
        // Measuring needs the line widths, wrapping needs them to find the number of lines, and
        // rendering needs the lines themselves.
        if (measuring || wrapping || device.Rasterizing()) {
            LayOut(text, textLength, format, box.right - box.left);
            lineCount = static_cast<int>(lines.size());
        } else {
            // Only logged: the height needs the lines, not their glyphs.
            lineCount = CountLines(text, textLength, format);
        }
        const int textHeight = lineCount * lineHeight;

        if (measuring) {
            // Only right and bottom are written, counted from the clamped left and top. An empty
            // text leaves the caller's rectangle as it was.
            if (!lines.empty()) {
                int widest = 0;
                for (const Line& line : lines) {
                    widest = std::max(widest, line.width);
                }
                rect->right = box.left + widest;
                rect->bottom = box.top + textHeight;
            }
            return textHeight;
        }

        device.FontDrawn();
        DrawRecord& record = device.AppendRecord(DrawRecord::Kind::Text);
        record.fontFace.assign(face);
        record.fontHeight = requestedHeight;
        record.fontWeight = requestedWeight;
        // The record takes the caller's rectangle before clamping, but the text only up to
        // textLength.
        record.rect = *rect;
        record.format = format;
        record.color = color;
        record.text.assign(text, static_cast<size_t>(textLength));

        // lines belongs to this text only because rasterizing also led to LayOut above; in the
        // logging case it may still hold an earlier text's lines.
        if (device.Rasterizing() && !lines.empty()) {
            Render(sprite, text, box, format, color, textHeight);
        }
        return textHeight;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

} // namespace

} // namespace standin::detail

// fontconfig 2.14 loses a few bytes once while parsing its configuration; the sanitizer
// builds would otherwise report every program that makes a font.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    // The pattern matches a leak with any frame in that library, so a pattern MatchFontFile failed
    // to destroy would go unreported too.
    return "leak:libfontconfig.so\n";
}

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT /*width*/, UINT weight,
                        UINT /*mipLevels*/, BOOL italic, DWORD /*charset*/,
                        DWORD /*outputPrecision*/, DWORD /*quality*/, DWORD /*pitchAndFamily*/,
                        LPCSTR faceName, ID3DXFont** font) {
    using namespace standin::detail;
    if (font != nullptr) {
        *font = nullptr;
    }
    // Tested after the output is cleared, so a caller with a null device still gets a null font
    // back.
    if (device == nullptr || font == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    try {
        FontFile file;
        if (!MatchFontFile(faceName, weight, italic != 0, file)) {
            return E_FAIL;
        }
        auto* created = new FontStandIn(*AsDevice(device), faceName, height, weight);
        if (!created->Open(file)) {
            // Release and not delete, as the destructor is private; it frees whatever Open had
            // acquired.
            created->Release();
            return E_FAIL;
        }
        *font = created;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
