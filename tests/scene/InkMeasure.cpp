#include "InkMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ink {

namespace {

// A picture is flat colour with a one-pixel soft outline at most, so its mean barely
// moves between rasterisers (measured: 7 at most); a missing fade, a swapped red and blue
// or magenta left opaque moves it by 50 or more.
constexpr double kSpriteColorTolerance = 12.0;
// Glyphs are mostly edge, and real Direct3D under Wine draws them softer than the
// stand-in: the mean of a thin text lies nearer the background (measured: up to 1.65
// times nearer) but in the same direction from it (measured: 2 degrees at most). So a
// text's mean is held to its hue, which a wrong colour or swapped channels turn by 20
// degrees or more, and to its strength within a factor.
constexpr double kTextHueDegrees = 8.0;
constexpr double kTextStrengthFactor = 2.0;
constexpr double kDegreesPerRadian = 57.29577951308232;

void Append(std::string& problems, const std::string& problem) {
    problems += (problems.empty() ? "" : ", ") + problem;
}

std::string MeanProblems(Kind kind, const Measure& a, const Measure& b) {
    std::string problems;
    double offsetA[3];
    double offsetB[3];
    for (int channel = 0; channel < 3; ++channel) {
        offsetA[channel] = a.Offset(channel);
        offsetB[channel] = b.Offset(channel);
    }
    if (kind == Kind::Sprite) {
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
    // Every ink pixel is far from its background, but on both sides of it the offsets
    // could cancel out.
    if (lengthA == 0.0 || lengthB == 0.0) {
        return lengthA == lengthB ? "" : "mean on the background in one only";
    }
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

} // namespace

Color FromArgb(uint32_t argb) {
    Color color;
    color.channel[0] = static_cast<int>((argb >> 16) & 255u);
    color.channel[1] = static_cast<int>((argb >> 8) & 255u);
    color.channel[2] = static_cast<int>(argb & 255u);
    return color;
}

Color ColorAt(const RgbPicture& picture, int x, int y) {
    const uint8_t* pixel = picture.At(x, y);
    Color color;
    for (int channel = 0; channel < 3; ++channel) {
        color.channel[channel] = pixel[channel];
    }
    return color;
}

bool SameColor(const Color& a, const Color& b) {
    return std::equal(a.channel, a.channel + 3, b.channel);
}

bool Far(const uint8_t* pixel, const Color& color, int threshold) {
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(static_cast<int>(pixel[channel]) - color.channel[channel]) > threshold) {
            return true;
        }
    }
    return false;
}

void Measure::Add(int x, int y, const uint8_t* pixel, const Color& background) {
    if (count == 0) {
        left = right = x;
        top = bottom = y;
    }
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
    ++count;
    for (int channel = 0; channel < 3; ++channel) {
        sum[channel] += pixel[channel];
        offsetSum[channel] += pixel[channel] - background.channel[channel];
    }
}

Color Measure::Mean() const {
    Color mean;
    for (int channel = 0; count > 0 && channel < 3; ++channel) {
        mean.channel[channel] = static_cast<int>((sum[channel] + count / 2) / count);
    }
    return mean;
}

double Measure::Offset(int channel) const {
    return count > 0 ? static_cast<double>(offsetSum[channel]) / static_cast<double>(count) : 0.0;
}

std::string Describe(const Measure& measure) {
    if (measure.Empty()) {
        return "nothing drawn";
    }
    const Color mean = measure.Mean();
    char text[96];
    std::snprintf(text, sizeof text, "box %d,%d-%d,%d mean %d,%d,%d", measure.Left(), measure.Top(),
                  measure.Right(), measure.Bottom(), mean.channel[0], mean.channel[1],
                  mean.channel[2]);
    return text;
}

std::string Disagreement(Kind kind, const Measure& a, const Measure& b) {
    if (a.Empty() || b.Empty()) {
        return a.Empty() && b.Empty() ? "nothing drawn in either" : "drawn in one only";
    }
    const int edges[4] = {a.Left() - b.Left(), a.Top() - b.Top(), a.Right() - b.Right(),
                          a.Bottom() - b.Bottom()};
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

} // namespace ink
