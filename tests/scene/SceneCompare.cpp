// orvane-compare-scene A.png B.png: holds two drawings of the fixed scene against each
// other, element by element. In each element's cell it finds the box of the pixels that
// are not the backdrop and their mean colour; the two pictures agree when every edge of
// the box is within kEdgeTolerance pixels and the means agree (see MeanProblems). One
// line per element; the exit status is 1 when any disagrees.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "SceneLayout.h"

namespace {

constexpr int kEdgeTolerance = 2;
// A pixel belongs to the drawing when a channel is this far from the backdrop (about a
// fifth of the way to white). Fainter pixels are the tail of anti-aliasing and texture
// filtering, which differ between rasterisers wherever the element is.
constexpr int kInkThreshold = 48;
// A picture is flat colour with a one-pixel soft outline at most, so its mean barely
// moves between rasterisers (measured: 7 at most); a missing fade, a swapped red and blue
// or magenta left opaque moves it by 50 or more.
constexpr double kSpriteColorTolerance = 12.0;
// Glyphs are mostly edge, and real Direct3D under Wine draws them softer than the
// stand-in: the mean of a thin text lies nearer the backdrop (measured: up to 1.65 times
// nearer) but in the same direction from it (measured: 2 degrees at most). So a text's
// mean is held to its hue, which a wrong colour or swapped channels turn by 20 degrees
// or more, and to its strength within a factor.
constexpr double kTextHueDegrees = 8.0;
constexpr double kTextStrengthFactor = 2.0;
constexpr double kDegreesPerRadian = 57.29577951308232;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* At(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                    3];
    }
};

struct Measure {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    long long count = 0;
    int mean[3] = {0, 0, 0};

    bool Empty() const { return count == 0; }
};

constexpr int kBackdropRgb[3] = {static_cast<int>((scene::kBackdrop >> 16) & 255u),
                                 static_cast<int>((scene::kBackdrop >> 8) & 255u),
                                 static_cast<int>(scene::kBackdrop & 255u)};

bool Load(const char* path, Picture& picture) {
    int channels = 0;
    stbi_uc* pixels = stbi_load(path, &picture.width, &picture.height, &channels, 3);
    if (pixels == nullptr) {
        std::fprintf(stderr, "orvane-compare-scene: cannot read %s: %s\n", path,
                     stbi_failure_reason());
        return false;
    }
    picture.rgb.assign(pixels, pixels + static_cast<std::size_t>(picture.width) *
                                            static_cast<std::size_t>(picture.height) * 3);
    stbi_image_free(pixels);
    if (picture.width != scene::kScreenWidth || picture.height != scene::kScreenHeight) {
        std::fprintf(stderr, "orvane-compare-scene: %s is %dx%d, the scene is %dx%d\n", path,
                     picture.width, picture.height, scene::kScreenWidth, scene::kScreenHeight);
        return false;
    }
    return true;
}

bool IsInk(const uint8_t* pixel) {
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(static_cast<int>(pixel[channel]) - kBackdropRgb[channel]) > kInkThreshold) {
            return true;
        }
    }
    return false;
}

Measure MeasureCell(const Picture& picture, const scene::SceneRect& cell) {
    Measure measure;
    long long sum[3] = {0, 0, 0};
    measure.left = cell.right;
    measure.top = cell.bottom;
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            const uint8_t* pixel = picture.At(x, y);
            if (!IsInk(pixel)) {
                continue;
            }
            measure.left = std::min(measure.left, x);
            measure.top = std::min(measure.top, y);
            measure.right = std::max(measure.right, x);
            measure.bottom = std::max(measure.bottom, y);
            ++measure.count;
            for (int channel = 0; channel < 3; ++channel) {
                sum[channel] += pixel[channel];
            }
        }
    }
    for (int channel = 0; measure.count > 0 && channel < 3; ++channel) {
        measure.mean[channel] =
            static_cast<int>((sum[channel] + measure.count / 2) / measure.count);
    }
    return measure;
}

std::string Describe(const Measure& measure) {
    if (measure.Empty()) {
        return "nothing drawn";
    }
    char text[96];
    std::snprintf(text, sizeof text, "box %d,%d-%d,%d mean %d,%d,%d", measure.left, measure.top,
                  measure.right, measure.bottom, measure.mean[0], measure.mean[1], measure.mean[2]);
    return text;
}

void Append(std::string& problems, const std::string& problem) {
    problems += (problems.empty() ? "" : ", ") + problem;
}

std::string MeanProblems(scene::ElementKind kind, const Measure& a, const Measure& b) {
    std::string problems;
    double offsetA[3];
    double offsetB[3];
    for (int channel = 0; channel < 3; ++channel) {
        offsetA[channel] = a.mean[channel] - kBackdropRgb[channel];
        offsetB[channel] = b.mean[channel] - kBackdropRgb[channel];
    }
    if (kind == scene::ElementKind::Sprite) {
        const char* const channelNames[3] = {"red", "green", "blue"};
        for (int channel = 0; channel < 3; ++channel) {
            const double difference = offsetA[channel] - offsetB[channel];
            if (std::fabs(difference) > kSpriteColorTolerance) {
                Append(problems, std::string(channelNames[channel]) + " mean " +
                                     std::to_string(static_cast<int>(difference)));
            }
        }
        return problems;
    }
    const double lengthA =
        std::sqrt(offsetA[0] * offsetA[0] + offsetA[1] * offsetA[1] + offsetA[2] * offsetA[2]);
    const double lengthB =
        std::sqrt(offsetB[0] * offsetB[0] + offsetB[1] * offsetB[1] + offsetB[2] * offsetB[2]);
    // Ink pixels are never the backdrop's colour, so neither length is zero.
    const double cosine =
        (offsetA[0] * offsetB[0] + offsetA[1] * offsetB[1] + offsetA[2] * offsetB[2]) /
        (lengthA * lengthB);
    const double degrees = std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian;
    char text[64];
    if (degrees > kTextHueDegrees) {
        std::snprintf(text, sizeof text, "hue %.1f degrees apart", degrees);
        Append(problems, text);
    }
    const double factor = lengthA > lengthB ? lengthA / lengthB : lengthB / lengthA;
    if (factor > kTextStrengthFactor) {
        std::snprintf(text, sizeof text, "strength %.2f times apart", factor);
        Append(problems, text);
    }
    return problems;
}

// Empty when the two agree, else what differs.
std::string Disagreement(scene::ElementKind kind, const Measure& a, const Measure& b) {
    if (a.Empty() || b.Empty()) {
        return a.Empty() && b.Empty() ? "nothing drawn in either" : "drawn in one only";
    }
    const int edges[4] = {a.left - b.left, a.top - b.top, a.right - b.right, a.bottom - b.bottom};
    const char* const edgeNames[4] = {"left", "top", "right", "bottom"};
    std::string problems;
    for (int i = 0; i < 4; ++i) {
        if (std::abs(edges[i]) > kEdgeTolerance) {
            Append(problems,
                   std::string(edgeNames[i]) + " edge " + std::to_string(edges[i]) + " px");
        }
    }
    const std::string meanProblems = MeanProblems(kind, a, b);
    if (!meanProblems.empty()) {
        Append(problems, meanProblems);
    }
    return problems;
}

bool BackdropAt(const Picture& picture, int x, int y) {
    const uint8_t* pixel = picture.At(x, y);
    return pixel[0] == kBackdropRgb[0] && pixel[1] == kBackdropRgb[1] &&
           pixel[2] == kBackdropRgb[2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvane-compare-scene A.png B.png\n");
        return 2;
    }
    Picture a;
    Picture b;
    if (!Load(argv[1], a) || !Load(argv[2], b)) {
        return 2;
    }

    int failures = 0;
    // The screen's corner is outside every element: both must show the backdrop exactly.
    const bool backdrop = BackdropAt(a, 0, 0) && BackdropAt(b, 0, 0);
    std::printf("%-4s %-28s the corner pixel is the backdrop 0x%08X in both\n",
                backdrop ? "ok" : "FAIL", "backdrop", static_cast<unsigned>(scene::kBackdrop));
    failures += backdrop ? 0 : 1;

    for (const scene::SceneElement& element : scene::kElements) {
        const scene::SceneRect cell = scene::CellRect(element);
        const Measure first = MeasureCell(a, cell);
        const Measure second = MeasureCell(b, cell);
        const std::string problems = Disagreement(element.kind, first, second);
        std::printf("%-4s %-28s %s | %s%s%s\n", problems.empty() ? "ok" : "FAIL", element.name,
                    Describe(first).c_str(), Describe(second).c_str(), problems.empty() ? "" : ": ",
                    problems.c_str());
        failures += problems.empty() ? 0 : 1;
    }
    std::printf("%d of %zu checks differ\n", failures,
                sizeof(scene::kElements) / sizeof(scene::kElements[0]) + 1);
    return failures == 0 ? 0 : 1;
}
