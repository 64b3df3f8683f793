#pragma once
// Controls of the Direct3D stand-in (Linux build only): the simulation stand-in and the
// tests make the software device, clear and save its frame, and read what was drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "d3d9/D3D9.h"

namespace standin {

// One drawing call of a frame, as the tests read it.
struct DrawRecord {
    enum class Kind { Text, Sprite };
    Kind kind = Kind::Text;
    // Text: the font's face as asked for, its height and weight, the rectangle given,
    // the format flags, the colour and the string.
    std::string fontFace;
    int fontHeight = 0;
    int fontWeight = 0;
    RECT rect = {};
    DWORD format = 0;
    D3DCOLOR color = 0;
    std::string text;
    // Sprite: the picture's source (file path as given, or "<memory>") and where the
    // texture's image lands on the screen after the transform, in pixels.
    std::string source;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// A device with an RGBA framebuffer of the given size; one reference, freed by Release.
IDirect3DDevice9* CreateDevice(int width, int height);

// Fills the framebuffer with one colour (ARGB) and empties the frame's draw log and its
// counts.
void ClearFrame(IDirect3DDevice9* device, D3DCOLOR color);
// Empties the frame's draw log and its counts only: between frames that are only logged,
// without sweeping the whole picture through the caches as a fill does.
void ClearDrawLog(IDirect3DDevice9* device);

// With rasterising off, calls are only logged (for measuring the plugin's own cost).
void SetRasterizing(IDirect3DDevice9* device, bool rasterize);

const std::vector<DrawRecord>& DrawLog(IDirect3DDevice9* device);

// The framebuffer: width * height pixels, 4 bytes each in the order R, G, B, A.
int FrameWidth(IDirect3DDevice9* device);
int FrameHeight(IDirect3DDevice9* device);
const uint8_t* FramePixels(IDirect3DDevice9* device);
bool SaveFramePng(IDirect3DDevice9* device, const std::string& path);

// Since the frame was cleared: the sprite batches (an End closing a Begin) and the texts
// drawn (DrawText calls that draw; a DT_CALCRECT measure is none).
int SpriteBatches(IDirect3DDevice9* device);
int FontDraws(IDirect3DDevice9* device);

// Textures, sprites and fonts created on the device that are still alive.
int LiveResources(IDirect3DDevice9* device);

} // namespace standin
