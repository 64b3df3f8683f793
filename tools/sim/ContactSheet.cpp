// orvane-contact-sheet OUT.png IN1.png IN2.png ...: the given frames scaled down into one
// picture, in reading order, up to kColumns side by side, so a run's moments can be seen
// at a glance.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "RgbPicture.h"

namespace {

constexpr int kColumns = 3;
// Each frame is fitted into a tile of this size, its shape kept.
constexpr int kTileWidth = 640;
constexpr int kTileHeight = 360;
constexpr int kGap = 8;
constexpr uint8_t kSheetColor[3] = {12, 12, 16};

// The mean of the source pixels under each tile pixel (a box filter, so thin text and
// lines fade instead of vanishing).
void DrawScaled(const RgbPicture& source, RgbPicture& sheet, int left, int top, int width,
                int height) {
    for (int y = 0; y < height; ++y) {
        const int sourceTop = y * source.Height() / height;
        const int sourceBottom = std::max(sourceTop + 1, (y + 1) * source.Height() / height);
        for (int x = 0; x < width; ++x) {
            const int sourceLeft = x * source.Width() / width;
            const int sourceRight = std::max(sourceLeft + 1, (x + 1) * source.Width() / width);
            long long sum[3] = {0, 0, 0};
            for (int sy = sourceTop; sy < sourceBottom; ++sy) {
                for (int sx = sourceLeft; sx < sourceRight; ++sx) {
                    const uint8_t* pixel = source.At(sx, sy);
                    for (int channel = 0; channel < 3; ++channel) {
                        sum[channel] += pixel[channel];
                    }
                }
            }
            const long long count = static_cast<long long>(sourceBottom - sourceTop) *
                                    static_cast<long long>(sourceRight - sourceLeft);
            uint8_t* target = sheet.At(left + x, top + y);
            for (int channel = 0; channel < 3; ++channel) {
                target[channel] = static_cast<uint8_t>((sum[channel] + count / 2) / count);
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: orvane-contact-sheet OUT.png IN1.png IN2.png ...\n");
        return 2;
    }
    std::vector<RgbPicture> frames(static_cast<std::size_t>(argc - 2));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].Load(argv[i + 2])) {
            std::fprintf(stderr, "orvane-contact-sheet: %s\n", frames[i].Error().c_str());
            return 1;
        }
    }
    const int count = static_cast<int>(frames.size());
    const int columns = std::min(count, kColumns);
    const int rows = (count + columns - 1) / columns;
    RgbPicture sheet(columns * kTileWidth + (columns + 1) * kGap,
                     rows * kTileHeight + (rows + 1) * kGap, kSheetColor);
    for (int i = 0; i < count; ++i) {
        const RgbPicture& frame = frames[static_cast<std::size_t>(i)];
        // Fitted by the side that fills the tile first; never scaled up.
        const double scale = std::min({1.0, static_cast<double>(kTileWidth) / frame.Width(),
                                       static_cast<double>(kTileHeight) / frame.Height()});
        const int width = std::max(1, static_cast<int>(frame.Width() * scale));
        const int height = std::max(1, static_cast<int>(frame.Height() * scale));
        const int left = kGap + (i % columns) * (kTileWidth + kGap) + (kTileWidth - width) / 2;
        const int top = kGap + (i / columns) * (kTileHeight + kGap) + (kTileHeight - height) / 2;
        DrawScaled(frame, sheet, left, top, width, height);
    }
    if (!sheet.SavePng(argv[1])) {
        std::fprintf(stderr, "orvane-contact-sheet: %s\n", sheet.Error().c_str());
        return 1;
    }
    std::printf("contact sheet: %s, %d frames\n", argv[1], count);
    return 0;
}
