#pragma once
// The fixed scene that orvane-scene draws on both builds and orvane-compare-scene checks:
// every element alone in its own cell of a 4 x 4 grid on an 800 x 600 screen, so each
// one can be found and measured by itself.

#include <cstdint>

#include "d3d9/D3D9.h"

namespace scene {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kColumns = 4;
constexpr int kRows = 4;
constexpr int kCellWidth = kScreenWidth / kColumns;
constexpr int kCellHeight = kScreenHeight / kRows;
// Texts are laid out in the cell less this margin, so each alignment moves the text
// away from the other edges.
constexpr int kTextInset = 12;
// Sprites are placed this far from the cell's top-left corner.
constexpr int kSpriteInset = 24;
// A calm dark blue-grey, as behind a broadcast overlay (opaque ARGB).
constexpr uint32_t kBackdrop = 0xFF1E2A38;
constexpr const char* kFontFace = "Arial";

enum class ElementKind { Text, Sprite };

struct SceneElement {
    const char* name;
    ElementKind kind;
    int column;
    int row;
    // The colour given to DrawTextA or Sprite::Draw (ARGB).
    uint32_t color;
    // Text.
    int fontHeight;
    int fontWeight;
    uint32_t format;
    const char* text;
    // Sprite: a picture file in the scene's picture folder, drawn at this many times its
    // own size.
    const char* picture;
    int sizeFactor;
};

struct SceneRect {
    int left;
    int top;
    int right;
    int bottom;
};

constexpr SceneRect CellRect(const SceneElement& element) {
    return {element.column * kCellWidth, element.row * kCellHeight,
            (element.column + 1) * kCellWidth, (element.row + 1) * kCellHeight};
}

constexpr SceneRect TextRect(const SceneElement& element) {
    const SceneRect cell = CellRect(element);
    return {cell.left + kTextInset, cell.top + kTextInset, cell.right - kTextInset,
            cell.bottom - kTextInset};
}

constexpr uint32_t kTop = DT_TOP | DT_SINGLELINE;
constexpr uint32_t kMiddle = DT_VCENTER | DT_SINGLELINE;
constexpr uint32_t kBottom = DT_BOTTOM | DT_SINGLELINE;

constexpr ElementKind kText = ElementKind::Text;
constexpr ElementKind kSprite = ElementKind::Sprite;

// Colours with unequal channels, so that red and blue swapped shows.
inline constexpr SceneElement kElements[] = {
    {"text-left-top-16", kText, 0, 0, 0xFFFFFFFF, 16, 400, kTop | DT_LEFT, "Gap +1.234", "", 0},
    {"text-centre-top-16-bold", kText, 1, 0, 0xFFFFD200, 16, 700, kTop | DT_CENTER, "Leader", "",
     0},
    {"text-right-top-24", kText, 2, 0, 0xFFFF9A1E, 24, 400, kTop | DT_RIGHT, "Lap 12/58", "", 0},
    {"text-left-middle-24-bold", kText, 3, 0, 0xFFFFFFFF, 24, 700, kMiddle | DT_LEFT, "Pit in", "",
     0},
    {"text-centre-middle-32", kText, 0, 1, 0xFF3CC8F0, 32, 400, kMiddle | DT_CENTER, "Sector", "",
     0},
    {"text-right-middle-32-bold", kText, 1, 1, 0xFFFFFFFF, 32, 700, kMiddle | DT_RIGHT, "P1", "",
     0},
    {"text-left-bottom-20", kText, 2, 1, 0xFF3CDC78, 20, 400, kBottom | DT_LEFT, "Fastest lap", "",
     0},
    {"text-centre-bottom-20-bold", kText, 3, 1, 0xFFD62028, 20, 700, kBottom | DT_CENTER, "Retired",
     "", 0},
    {"text-right-bottom-28", kText, 0, 2, 0xFFFFFFFF, 28, 400, kBottom | DT_RIGHT, "Q3 gyp", "", 0},
    {"text-centre-middle-13", kText, 1, 2, 0xFFAAB0BC, 13, 400, kMiddle | DT_CENTER,
     "Interval to leader", "", 0},
    {"text-left-top-40-bold", kText, 2, 2, 0xFFFFFFFF, 40, 700, kTop | DT_LEFT, "1:23", "", 0},
    {"text-right-middle-18-bold", kText, 3, 2, 0xFFFF9A1E, 18, 700, kMiddle | DT_RIGHT,
     "Safety car", "", 0},
    {"sprite-plain", kSprite, 0, 3, 0xFFFFFFFF, 0, 0, 0, "", "quarters.png", 1},
    {"sprite-colour-key", kSprite, 1, 3, 0xFFFFFFFF, 0, 0, 0, "", "keyed.png", 1},
    {"sprite-faded", kSprite, 2, 3, 0x80FFFFFF, 0, 0, 0, "", "quarters.png", 1},
    {"sprite-scaled", kSprite, 3, 3, 0xFFFFFFFF, 0, 0, 0, "", "quarters.png", 2},
};

} // namespace scene
