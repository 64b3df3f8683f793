// orvane-compare-frame STANDIN.png DIRECT3D.png DRAWLOG: holds a frame of orvane-sim drawn
// by the stand-in against the same moment drawn by real Direct3D, element by element of
// the stand-in's draw log (DrawLogLine.h), as the scene comparison does (InkMeasure.h).
// Each element is measured on its own pixels: those of its rectangle (clipped to the
// screen) that nothing drawn after it covers, a later sprite by its rectangle and a later
// text by its glyphs. A sprite's ink is what stands out from the pixels beside its
// rectangle on each row; a text's, what stands out from the colour of most of its row of
// the rectangle. Both are what the element was drawn over (the backdrop, the panel under
// an avatar, the bar behind a name with its gradient). Outside every element both
// pictures must show only the backdrop, so an element drawn where the log has none fails
// too. One line per check and a summary; the exit status is 1 when any differs, 2 on
// unusable input.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "DrawLogLine.h"
#include "InkMeasure.h"
#include "RgbPicture.h"

namespace {

// Sprites are flat fills and gradients, some of them close to the backdrop (a dark bar):
// any visible step from it is the sprite, the texture filtering's rounding is not.
constexpr int kSpriteInkThreshold = 6;
// Pixels of what lies under a text row differ by a rounding step or two; a faint glyph
// pixel at the row's end lies within the ink threshold of them but not this close.
constexpr int kSameBackground = 6;
constexpr std::size_t kShownTextLength = 24;

// Half-open: left <= x < right, top <= y < bottom.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
};

// One flag per pixel of the screen.
class PixelMask {
public:
    PixelMask(int maskWidth, int maskHeight)
        : width(maskWidth), height(maskHeight),
          flags(static_cast<std::size_t>(maskWidth) * static_cast<std::size_t>(maskHeight), 0) {}

    bool At(int x, int y) const { return flags[Index(x, y)] != 0; }
    void Set(int x, int y) { flags[Index(x, y)] = 1; }
    void FillBox(const PixelBox& box, bool value) {
        for (int y = box.top; y < box.bottom; ++y) {
            std::fill_n(flags.begin() + static_cast<std::ptrdiff_t>(Index(box.left, y)),
                        box.right - box.left, value ? 1 : 0);
        }
    }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    }

    int width;
    int height;
    std::vector<uint8_t> flags;
};

struct Checks {
    int count = 0;
    int failures = 0;

    void Report(const std::string& name, const std::string& description,
                const std::string& problems) {
        ++count;
        failures += problems.empty() ? 0 : 1;
        std::printf("%-4s %-36s %s%s%s\n", problems.empty() ? "ok" : "FAIL", name.c_str(),
                    description.c_str(), problems.empty() ? "" : ": ", problems.c_str());
    }
};

bool ReadLog(const char* path, std::vector<DrawLogLine>& lines) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "orvane-compare-frame: cannot read %s\n", path);
        return false;
    }
    std::string text;
    for (int number = 1; std::getline(file, text); ++number) {
        if (text.empty() || text[0] == '#') {
            continue;
        }
        DrawLogLine line;
        if (!line.Parse(text)) {
            std::fprintf(stderr, "orvane-compare-frame: %s:%d: not a draw log line: %s\n", path,
                         number, text.c_str());
            return false;
        }
        if ((line.kind == DrawLogLine::Kind::Frame) != lines.empty()) {
            std::fprintf(stderr,
                         "orvane-compare-frame: %s:%d: the frame line must come first, "
                         "and only once\n",
                         path, number);
            return false;
        }
        lines.push_back(line);
    }
    if (lines.empty()) {
        std::fprintf(stderr, "orvane-compare-frame: %s has no frame line\n", path);
        return false;
    }
    return true;
}

// A text whose rectangle the screen's edge cuts (the scrolling banner's, coming in or
// going out) shows slivers of glyphs that the two rasterisers clip unlike: its pixels
// are left to the elements drawn before it, and nothing is measured of it.
bool CutByTheScreen(const DrawLogLine& line, const PixelMask& screen) {
    return line.left < 0.0 || line.top < 0.0 || line.right > screen.Width() ||
           line.bottom > screen.Height();
}

// The pixels whose centres lie inside the rectangle, widened by margin, on the screen.
PixelBox Covered(const DrawLogLine& line, const PixelMask& screen, int margin = 0) {
    const auto edge = [](double value, int low, int high) {
        return static_cast<int>(std::clamp(std::ceil(value - 0.5), static_cast<double>(low),
                                           static_cast<double>(high)));
    };
    PixelBox box;
    box.left = edge(line.left - margin, 0, screen.Width());
    box.top = edge(line.top - margin, 0, screen.Height());
    box.right = edge(line.right + margin, box.left, screen.Width());
    box.bottom = edge(line.bottom + margin, box.top, screen.Height());
    return box;
}

std::string Name(std::size_t index, const DrawLogLine& line) {
    const std::string number = "#" + std::to_string(index) + " ";
    if (line.kind == DrawLogLine::Kind::Text) {
        const std::string shown = line.text.size() > kShownTextLength
                                      ? line.text.substr(0, kShownTextLength - 3) + "..."
                                      : line.text;
        return number + "text \"" + shown + "\"";
    }
    const std::size_t slash = line.text.find_last_of("/\\");
    return number + "sprite " +
           (slash == std::string::npos ? line.text : line.text.substr(slash + 1));
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// What lies under a text on one row of its own pixels: of the row's two ends and its
// median, the colour that most of the row is (nearly) the same as. Glyphs can reach
// either end (real Direct3D draws them softer and wider) or, in a dense row, crowd the
// median, but they never make up most of a row.
bool RowBackground(const RgbPicture& picture, const PixelBox& box, int y, const PixelMask& later,
                   ink::Color& background) {
    std::vector<const uint8_t*> own;
    for (int x = box.left; x < box.right; ++x) {
        if (!later.At(x, y)) {
            own.push_back(picture.At(x, y));
        }
    }
    if (own.empty()) {
        return false;
    }
    ink::Color candidates[3];
    for (int channel = 0; channel < 3; ++channel) {
        std::vector<int> values;
        for (const uint8_t* pixel : own) {
            values.push_back(pixel[channel]);
        }
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        candidates[0].channel[channel] = own.front()[channel];
        candidates[1].channel[channel] = own.back()[channel];
        candidates[2].channel[channel] = values[values.size() / 2];
    }
    std::size_t bestCount = 0;
    for (const ink::Color& candidate : candidates) {
        const auto near = static_cast<std::size_t>(
            std::count_if(own.begin(), own.end(), [&](const uint8_t* pixel) {
                return !ink::Far(pixel, candidate, kSameBackground);
            }));
        if (near > bestCount) {
            bestCount = near;
            background = candidate;
        }
    }
    return true;
}

// A text's ink on its own pixels; each of them that is ink is marked in glyphs.
ink::Measure MeasureText(const RgbPicture& picture, const PixelBox& box, const PixelMask& later,
                         PixelMask& glyphs) {
    ink::Measure measure;
    for (int y = box.top; y < box.bottom; ++y) {
        ink::Color background;
        if (!RowBackground(picture, box, y, later, background)) {
            continue;
        }
        for (int x = box.left; x < box.right; ++x) {
            const uint8_t* pixel = picture.At(x, y);
            if (!later.At(x, y) && ink::Far(pixel, background)) {
                measure.Add(x, y, pixel, background);
                glyphs.Set(x, y);
            }
        }
    }
    return measure;
}

// A sprite's ink on its own pixels: what stands out from the pixels beside it on each
// row, which show what it was drawn over (the backdrop, or the panel under an avatar,
// whose see-through corners are then no part of it).
ink::Measure MeasureSprite(const RgbPicture& picture, const PixelBox& box, const PixelMask& later,
                           const ink::Color& backdrop) {
    ink::Measure measure;
    for (int y = box.top; y < box.bottom; ++y) {
        std::vector<ink::Color> beside;
        if (box.left > 0) {
            beside.push_back(ink::ColorAt(picture, box.left - 1, y));
        }
        if (box.right < picture.Width()) {
            beside.push_back(ink::ColorAt(picture, box.right, y));
        }
        if (beside.empty()) {
            beside.push_back(backdrop);
        }
        for (int x = box.left; x < box.right; ++x) {
            const uint8_t* pixel = picture.At(x, y);
            const bool stands = std::all_of(beside.begin(), beside.end(), [&](const ink::Color& c) {
                return ink::Far(pixel, c, kSpriteInkThreshold);
            });
            if (!later.At(x, y) && stands) {
                measure.Add(x, y, pixel, backdrop);
            }
        }
    }
    return measure;
}

bool AnyCoveredPixel(const PixelBox& box, const PixelMask& later) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (later.At(x, y)) {
                return true;
            }
        }
    }
    return false;
}

bool AnyOwnPixel(const PixelBox& box, const PixelMask& later) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (!later.At(x, y)) {
                return true;
            }
        }
    }
    return false;
}

// Marks the glyphs' pixels and their neighbours (the anti-aliased tail below the ink
// threshold) as covered for the elements drawn before.
void CoverGlyphs(const PixelMask& glyphs, const PixelBox& box, PixelMask& later) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            if (!glyphs.At(x, y)) {
                continue;
            }
            for (int ny = std::max(0, y - 1); ny <= std::min(later.Height() - 1, y + 1); ++ny) {
                for (int nx = std::max(0, x - 1); nx <= std::min(later.Width() - 1, x + 1); ++nx) {
                    later.Set(nx, ny);
                }
            }
        }
    }
}

// Outside every element's rectangle (widened by the edge tolerance, for the soft edges
// of real Direct3D) both pictures must be the backdrop.
std::string OutsideProblems(const std::vector<DrawLogLine>& lines, const RgbPicture& standIn,
                            const RgbPicture& direct3d, const ink::Color& backdrop) {
    PixelMask inside(standIn.Width(), standIn.Height());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        inside.FillBox(Covered(lines[i], inside, ink::kEdgeTolerance), true);
    }
    const RgbPicture* const pictures[2] = {&standIn, &direct3d};
    const char* const names[2] = {"stand-in", "Direct3D"};
    std::string problems;
    for (int which = 0; which < 2; ++which) {
        long long count = 0;
        std::string first;
        for (int y = 0; y < standIn.Height(); ++y) {
            for (int x = 0; x < standIn.Width(); ++x) {
                if (inside.At(x, y) || !ink::Far(pictures[which]->At(x, y), backdrop)) {
                    continue;
                }
                if (count++ == 0) {
                    first = std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
        if (count > 0) {
            problems += (problems.empty() ? "" : ", ") + std::string(names[which]) + " has " +
                        std::to_string(count) + " pixels drawn there, the first at " + first;
        }
    }
    return problems;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orvane-compare-frame STANDIN.png DIRECT3D.png DRAWLOG\n");
        return 2;
    }
    RgbPicture standIn;
    RgbPicture direct3d;
    std::vector<DrawLogLine> lines;
    if (!standIn.Load(argv[1]) || !direct3d.Load(argv[2])) {
        std::fprintf(stderr, "orvane-compare-frame: %s%s\n", standIn.Error().c_str(),
                     direct3d.Error().c_str());
        return 2;
    }
    if (!ReadLog(argv[3], lines)) {
        return 2;
    }
    const DrawLogLine& frame = lines[0];
    const ink::Color backdrop = ink::FromArgb(frame.color);
    Checks checks;
    // The whole screen is laid out from its size: two sizes are two layouts.
    const bool sameSize = standIn.Width() == static_cast<int>(frame.right) &&
                          standIn.Height() == static_cast<int>(frame.bottom) &&
                          direct3d.Width() == standIn.Width() &&
                          direct3d.Height() == standIn.Height();
    checks.Report("screen",
                  std::to_string(standIn.Width()) + "x" + std::to_string(standIn.Height()) + " | " +
                      std::to_string(direct3d.Width()) + "x" + std::to_string(direct3d.Height()),
                  sameSize ? "" : "not the logged frame's size in both");
    if (!sameSize) {
        std::printf("%d of %d checks differ\n", checks.failures, checks.count);
        return 1;
    }

    // From the last element drawn to the first, so each one knows what covers it.
    PixelMask later(standIn.Width(), standIn.Height());
    PixelMask glyphs(standIn.Width(), standIn.Height());
    std::vector<std::string> reports(lines.size());
    std::vector<std::string> problems(lines.size());
    for (std::size_t i = lines.size() - 1; i >= 1; --i) {
        const DrawLogLine& line = lines[i];
        const PixelBox box = Covered(line, later);
        const bool text = line.kind == DrawLogLine::Kind::Text;
        if (box.Empty() || !AnyOwnPixel(box, later)) {
            reports[i] = box.Empty() ? "off the screen" : "covered by what was drawn after it";
        } else if (text && CutByTheScreen(line, later)) {
            later.FillBox(box, true);
            reports[i] = "cut by the screen's edge";
        } else if (text) {
            const ink::Measure a = MeasureText(standIn, box, later, glyphs);
            const ink::Measure b = MeasureText(direct3d, box, later, glyphs);
            CoverGlyphs(glyphs, box, later);
            glyphs.FillBox(box, false);
            reports[i] = ink::Describe(a) + " | " + ink::Describe(b);
            // A blank string shows nothing, nor does a text whose glyphs lie under what
            // was drawn after it (a box passing over another's name); any other text that
            // shows nothing on both is a fault the measure cannot see past.
            if (!(a.Empty() && b.Empty() && (Blank(line.text) || AnyCoveredPixel(box, later)))) {
                problems[i] = ink::Disagreement(ink::Kind::Text, a, b);
            }
        } else {
            const ink::Measure a = MeasureSprite(standIn, box, later, backdrop);
            const ink::Measure b = MeasureSprite(direct3d, box, later, backdrop);
            later.FillBox(box, true);
            reports[i] = ink::Describe(a) + " | " + ink::Describe(b);
            problems[i] = ink::Disagreement(ink::Kind::Sprite, a, b);
        }
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        checks.Report(Name(i, lines[i]), reports[i], problems[i]);
    }
    checks.Report("outside the elements", "only the backdrop in both",
                  OutsideProblems(lines, standIn, direct3d, backdrop));
    std::printf("%d of %d checks differ (%zu elements)\n", checks.failures, checks.count,
                lines.size() - 1);
    return checks.failures == 0 ? 0 : 1;
}
