/*
 * Draws frames on the software device and writes them out as a PNG file or as a text log of the
 * drawing calls. BeginFrame clears the device's frame and stores the backdrop, which SaveDrawLog
 * writes as the log's first entry, ahead of the device's own records. Both ways of saving ask the
 * device for what it holds at that moment, so they have to run before the next BeginFrame.
 */
#include "SimScreen.h"

#include <fstream>

#include "DrawLogLine.h"
#include "d3d9/StandInDevice.h"

// The stand-in's device needs no window or Direct3D object of its own; the backdrop is
// kept for the draw log. Its address stands for the window, so that the plugin's
// keyboard focus check sees a real handle and not the null of "no focus".
struct SimScreen::Native {
    D3DCOLOR backdrop = 0;
};

SimScreen::SimScreen() : native(std::make_unique<Native>()) {}

SimScreen::~SimScreen() {
    Release();
}

void SimScreen::Release() {
    if (device != nullptr) {
        device->Release();
        device = nullptr;
    }
    inFrame = false;
}

bool SimScreen::Create(int screenWidth, int screenHeight) {
    // An earlier device is given back first, so Create can be called again with another size.
    Release();
    error.clear();
    width = screenWidth;
    height = screenHeight;
    device = standin::CreateDevice(screenWidth, screenHeight);
    if (device == nullptr) {
        error = "the stand-in made no device";
        return false;
    }
    return true;
}

void* SimScreen::Window() const {
    return native.get();
}

void SimScreen::BeginFrame(D3DCOLOR backdrop) {
    if (device == nullptr) {
        return;
    }
    standin::ClearFrame(device, backdrop);
    native->backdrop = backdrop;
    inFrame = true;
}

void SimScreen::EndFrame() {
    inFrame = false;
}

void SimScreen::Present() {}

bool SimScreen::SaveFrame(const std::string& path) {
    if (device == nullptr) {
        error = "no device";
        return false;
    }
    if (!standin::SaveFramePng(device, path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool SimScreen::KeepsDrawLog() const {
    return true;
}

bool SimScreen::SaveDrawLog(const std::string& path) {
    if (device == nullptr) {
        error = "no device";
        return false;
    }
    // An older log of that name is replaced, and binary mode keeps the line ends as '\n'.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    DrawLogLine line;
    line.kind = DrawLogLine::Kind::Frame;
    // The frame becomes a rectangle: 1920x1080 gives right 1920 and bottom 1080.
    line.right = width;
    line.bottom = height;
    line.color = native->backdrop;
    file << "# kind left top right bottom color [format] text|source\n" << line.Format() << '\n';
    for (const standin::DrawRecord& record : standin::DrawLog(device)) {
        // A fresh line for each record, so that a text's format cannot carry over into a following
        // sprite, which sets none.
        line = DrawLogLine();
        line.color = record.color;
        if (record.kind == standin::DrawRecord::Kind::Text) {
            line.kind = DrawLogLine::Kind::Text;
            line.left = record.rect.left;
            line.top = record.rect.top;
            line.right = record.rect.right;
            line.bottom = record.rect.bottom;
            line.format = record.format;
            line.text = record.text;
        } else {
            line.kind = DrawLogLine::Kind::Sprite;
            line.left = record.left;
            line.top = record.top;
            line.right = record.right;
            line.bottom = record.bottom;
            line.text = record.source;
        }
        file << line.Format() << '\n';
    }
    // Buffered bytes are written before the test, so a full disk shows here. A file that never
    // opened is caught here too, because a failed stream ignores the writes.
    file.flush();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The software device has nothing that a reset could lose.
HRESULT SimScreen::Reset() {
    return device != nullptr ? S_OK : D3DERR_INVALIDCALL;
}
