#pragma once
// The screen the simulation stand-in and the scene programs draw on: a Direct3D 9 device
// of a fixed size that the plugin gets as the host's own. On Windows a real device on a
// hidden window (SimScreenDirect3D.cpp); elsewhere the software stand-in
// (SimScreenStandIn.cpp).

#include <memory>
#include <string>

#include "d3d9/D3D9.h"

class SimScreen {
public:
    SimScreen();
    ~SimScreen();
    SimScreen(const SimScreen&) = delete;
    SimScreen& operator=(const SimScreen&) = delete;

    // Makes the device with a width x height back buffer; false (with Error()) when
    // the platform gives none.
    bool Create(int width, int height);
    const std::string& Error() const { return error; }

    IDirect3DDevice9* Device() const { return device; }
    // The device's window; on the stand-in a handle that stands for one.
    void* Window() const;
    int Width() const { return width; }
    int Height() const { return height; }

    // A frame is drawn between these two: the backdrop fills the whole screen first.
    void BeginFrame(D3DCOLOR backdrop);
    void EndFrame();
    // Shows the frame drawn, as the host does after its scene; the stand-in has no
    // window and does nothing. The back buffer holds nothing defined afterwards.
    void Present();

    // Writes the last frame drawn as a PNG file.
    bool SaveFrame(const std::string& path);

    // Whether the device keeps a log of each frame's drawing calls: only the stand-in.
    bool KeepsDrawLog() const;
    // Writes the last frame's draw log as text (DrawLogLine.h); false with Error() where
    // there is none or the file cannot be written.
    bool SaveDrawLog(const std::string& path);

    // Resets the device with the parameters it was made with, as the host does when its
    // window changes. The device refuses while any default-pool object is alive.
    HRESULT Reset();

private:
    struct Native;

    void Release();

    std::unique_ptr<Native> native;
    IDirect3DDevice9* device = nullptr;
    int width = 0;
    int height = 0;
    bool inFrame = false;
    std::string error;
};
