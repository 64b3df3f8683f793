// orvane-compare-scene A.png B.png: holds two drawings of the fixed scene against each
// other, element by element. In each element's cell it finds the box of the pixels that
// are not the backdrop and their mean colour; the two pictures agree when every edge of
// the box is within the tolerance and the means agree (see InkMeasure.h). One line per
// element; the exit status is 1 when any disagrees.

#include <cstdint>
#include <cstdio>
#include <string>

#include "InkMeasure.h"
#include "RgbPicture.h"
#include "SceneLayout.h"

namespace {

const ink::Color kBackdrop = ink::FromArgb(scene::kBackdrop);

bool Load(const char* path, RgbPicture& picture) {
    if (!picture.Load(path)) {
        std::fprintf(stderr, "orvane-compare-scene: %s\n", picture.Error().c_str());
        return false;
    }
    if (picture.Width() != scene::kScreenWidth || picture.Height() != scene::kScreenHeight) {
        std::fprintf(stderr, "orvane-compare-scene: %s is %dx%d, the scene is %dx%d\n", path,
                     picture.Width(), picture.Height(), scene::kScreenWidth, scene::kScreenHeight);
        return false;
    }
    return true;
}

ink::Measure MeasureCell(const RgbPicture& picture, const scene::SceneRect& cell) {
    ink::Measure measure;
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            const uint8_t* pixel = picture.At(x, y);
            if (ink::Far(pixel, kBackdrop)) {
                measure.Add(x, y, pixel, kBackdrop);
            }
        }
    }
    return measure;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvane-compare-scene A.png B.png\n");
        return 2;
    }
    RgbPicture a;
    RgbPicture b;
    if (!Load(argv[1], a) || !Load(argv[2], b)) {
        return 2;
    }

    int failures = 0;
    // The screen's corner is outside every element: both must show the backdrop exactly.
    const bool backdrop = ink::SameColor(ink::ColorAt(a, 0, 0), kBackdrop) &&
                          ink::SameColor(ink::ColorAt(b, 0, 0), kBackdrop);
    std::printf("%-4s %-28s the corner pixel is the backdrop 0x%08X in both\n",
                backdrop ? "ok" : "FAIL", "backdrop", static_cast<unsigned>(scene::kBackdrop));
    failures += backdrop ? 0 : 1;

    for (const scene::SceneElement& element : scene::kElements) {
        const scene::SceneRect cell = scene::CellRect(element);
        const ink::Measure first = MeasureCell(a, cell);
        const ink::Measure second = MeasureCell(b, cell);
        const ink::Kind kind =
            element.kind == scene::ElementKind::Text ? ink::Kind::Text : ink::Kind::Sprite;
        const std::string problems = ink::Disagreement(kind, first, second);
        std::printf("%-4s %-28s %s | %s%s%s\n", problems.empty() ? "ok" : "FAIL", element.name,
                    ink::Describe(first).c_str(), ink::Describe(second).c_str(),
                    problems.empty() ? "" : ": ", problems.c_str());
        failures += problems.empty() ? 0 : 1;
    }
    std::printf("%d of %zu checks differ\n", failures,
                sizeof(scene::kElements) / sizeof(scene::kElements[0]) + 1);
    return failures == 0 ? 0 : 1;
}
