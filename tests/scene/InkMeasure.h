#pragma once
// How the programs that hold a stand-in drawing against a Direct3D one measure what was
// drawn: the box of the pixels of an element that stand out from what lies under them
// ("ink"), their mean colour and their mean offset from that background; and when two
// such measures agree. Which pixels are tried, and against what, is each program's own.

#include <cstdint>
#include <string>

#include "RgbPicture.h"

namespace ink {

// Every edge of the two ink boxes within this many pixels.
constexpr int kEdgeTolerance = 2;
// A pixel is ink when a channel is this far from the background (about a fifth of the
// way to white). Fainter pixels are the tail of anti-aliasing and texture filtering,
// which differ between rasterisers wherever the element is.
constexpr int kInkThreshold = 48;

enum class Kind { Text, Sprite };

struct Color {
    int channel[3] = {0, 0, 0};
};

Color FromArgb(uint32_t argb);
Color ColorAt(const RgbPicture& picture, int x, int y);
bool SameColor(const Color& a, const Color& b);
// True when a channel of the pixel is more than threshold from the colour's.
bool Far(const uint8_t* pixel, const Color& color, int threshold = kInkThreshold);

class Measure {
public:
    // One ink pixel at x, y, over the given background.
    void Add(int x, int y, const uint8_t* pixel, const Color& background);

    bool Empty() const { return count == 0; }
    // The ink's bounds, inclusive.
    int Left() const { return left; }
    int Top() const { return top; }
    int Right() const { return right; }
    int Bottom() const { return bottom; }
    Color Mean() const;
    // The mean of pixel minus background, per channel.
    double Offset(int channel) const;

private:
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    long long count = 0;
    long long sum[3] = {0, 0, 0};
    long long offsetSum[3] = {0, 0, 0};
};

std::string Describe(const Measure& measure);

// Empty when the two measures agree, else what differs.
std::string Disagreement(Kind kind, const Measure& a, const Measure& b);

} // namespace ink
