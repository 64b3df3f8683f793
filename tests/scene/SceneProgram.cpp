// orvane-scene: draws the fixed scene of SceneLayout.h with the font and sprite calls
// exactly as the plugin makes them and saves the frame as PNG. Built for both platforms,
// so the stand-in's picture can be held against real Direct3D's.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SceneLayout.h"
#include "SimScreen.h"
#include "core/ui/ComRef.h"
#include "core/ui/Sprite.h"
#include "d3d9/D3D9.h"

namespace {

// Pairs one scene element with whatever was made for it. Load fills font for a text or sprite for
// a picture, not both, and Draw chooses its path by which one is set. The element pointer refers
// into scene::kElements, which lives for the whole program.
struct DrawnElement {
    const scene::SceneElement* element = nullptr;
    orvane::ComRef<ID3DXFont> font;
    std::unique_ptr<orvane::Sprite> sprite;
};

// Fonts and pictures are all made before the frame, as the plugin loads before it draws.
bool Load(IDirect3DDevice9* device, const std::string& pictureFolder,
          std::vector<DrawnElement>& drawn) {
    // A failure only clears this flag. The loop goes on, so one run names each font or picture
    // that could not be made.
    bool loaded = true;
    for (const scene::SceneElement& element : scene::kElements) {
        DrawnElement entry;
        entry.element = &element;
        if (element.kind == scene::ElementKind::Text) {
            const HRESULT result = D3DXCreateFontA(
                device, element.fontHeight, 0, static_cast<UINT>(element.fontWeight), 0, FALSE,
                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, scene::kFontFace,
                entry.font.Receive());
            if (FAILED(result) || !entry.font) {
                std::fprintf(stderr, "orvane-scene: %s: D3DXCreateFontA failed (0x%08lX)\n",
                             element.name, static_cast<unsigned long>(result));
                loaded = false;
            }
        } else {
            const std::string path = pictureFolder + "/" + element.picture;
            entry.sprite = std::make_unique<orvane::Sprite>();
            if (!entry.sprite->LoadFromFile(device, path.c_str())) {
                std::fprintf(stderr, "orvane-scene: %s: cannot load %s\n", element.name,
                             path.c_str());
                loaded = false;
            }
        }
        // The entry is added whether or not its font or picture loaded, so drawn holds one entry
        // per scene element in table order.
        drawn.push_back(std::move(entry));
    }
    return loaded;
}

bool Draw(std::vector<DrawnElement>& drawn) {
    bool allDrawn = true;
    for (DrawnElement& entry : drawn) {
        const scene::SceneElement& element = *entry.element;
        if (entry.font) {
            const scene::SceneRect area = scene::TextRect(element);
            RECT rect = {area.left, area.top, area.right, area.bottom};
            // Length -1 tells D3DX that the text ends at its 0 byte. DrawTextA returns 0 on
            // failure, which is the only sign of a problem here.
            if (entry.font->DrawTextA(nullptr, element.text, -1, &rect, element.format,
                                      element.color) == 0) {
                std::fprintf(stderr, "orvane-scene: %s: DrawTextA drew nothing\n", element.name);
                allDrawn = false;
            }
        } else if (entry.sprite) {
            const scene::SceneRect cell = scene::CellRect(element);
            orvane::Sprite& sprite = *entry.sprite;
            // The sprite-faded element, in column 2 and row 3, has its cell at 400, 450, so its
            // sprite goes to 424, 474.
            sprite.SetPosition(cell.left + scene::kSpriteInset, cell.top + scene::kSpriteInset);
            // At factor 1 the size is left as loading set it, so unscaled drawing is exercised
            // without a SetSize call. Only sprite-scaled, with factor 2, takes this branch.
            if (element.sizeFactor != 1) {
                sprite.SetSize(static_cast<int32_t>(sprite.width) * element.sizeFactor,
                               static_cast<int32_t>(sprite.height) * element.sizeFactor);
            }
            sprite.Draw(element.color);
        }
    }
    return allDrawn;
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks a wrong command line, while 1 marks a device, loading, drawing or saving
    // failure.
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvane-scene OUTPUT.png PICTURE_FOLDER\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string pictureFolder = argv[2];

    SimScreen screen;
    if (!screen.Create(scene::kScreenWidth, scene::kScreenHeight)) {
        std::fprintf(stderr, "orvane-scene: no device: %s\n", screen.Error().c_str());
        return 1;
    }
    bool good = true;
    {
        // Everything made on the device goes before the device does.
        std::vector<DrawnElement> drawn;
        good = Load(screen.Device(), pictureFolder, drawn);
        screen.BeginFrame(scene::kBackdrop);
        // Draw stands first in the expression because && would otherwise skip it after a failed
        // Load, and the elements that did load would be missing from the frame.
        good = Draw(drawn) && good;
        screen.EndFrame();
    }
    // The frame is saved even when good is false, so an incomplete picture can still be looked at.
    // The exit code then reports the failure.
    if (!screen.SaveFrame(output)) {
        std::fprintf(stderr, "orvane-scene: %s\n", screen.Error().c_str());
        return 1;
    }
    std::printf("scene: %s\n", output.c_str());
    return good ? 0 : 1;
}
