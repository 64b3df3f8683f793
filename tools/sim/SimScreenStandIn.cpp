#include "SimScreen.h"

#include "d3d9/StandInDevice.h"

// The stand-in's device needs no window or Direct3D object of its own.
struct SimScreen::Native {};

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
    return nullptr;
}

void SimScreen::BeginFrame(D3DCOLOR backdrop) {
    if (device == nullptr) {
        return;
    }
    standin::ClearFrame(device, backdrop);
    inFrame = true;
}

void SimScreen::EndFrame() {
    inFrame = false;
}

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

// The software device has nothing that a reset could lose.
HRESULT SimScreen::Reset() {
    return device != nullptr ? S_OK : D3DERR_INVALIDCALL;
}
