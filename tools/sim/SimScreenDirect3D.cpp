/*
 * Draws on a hidden window through a real Direct3D 9 device and copies finished frames out as PNG
 * files. Create builds the window, the Direct3D object and the device in that order, and Release
 * takes them down in reverse, for a new Create as well as for the destructor. BeginFrame and
 * EndFrame share inFrame, so that a scene that was opened is closed once, also before a reset or a
 * release. Without a device the drawing calls do nothing, while saving and resetting report
 * failure.
 */
#include "SimScreen.h"

#include <cstdio>

namespace {

constexpr const char* kWindowClass = "OrvaneSimScreen";

// HRESULT is a signed long, so it is cast for %lX; D3DERR_INVALIDCALL then reads as 0x8876086C.
std::string Describe(const char* call, HRESULT result) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (0x%08lX)", call,
                  static_cast<unsigned long>(result));
    return text;
}

} // namespace

struct SimScreen::Native {
    HWND window = nullptr;
    IDirect3D9* direct3d = nullptr;
    // Kept for Reset, which must be given what the device was made with.
    D3DPRESENT_PARAMETERS present = {};
};

SimScreen::SimScreen() : native(std::make_unique<Native>()) {}

SimScreen::~SimScreen() {
    Release();
}

// Can run on a half-made screen and can run twice: each handle is tested and then nulled. The
// device goes before the Direct3D object and the window it was made from, and an open scene is
// ended first.
void SimScreen::Release() {
    if (device != nullptr) {
        if (inFrame) {
            device->EndScene();
        }
        device->Release();
        device = nullptr;
    }
    inFrame = false;
    if (native->direct3d != nullptr) {
        native->direct3d->Release();
        native->direct3d = nullptr;
    }
    if (native->window != nullptr) {
        DestroyWindow(native->window);
        native->window = nullptr;
    }
}

bool SimScreen::Create(int screenWidth, int screenHeight) {
    Release();
    error.clear();
    width = screenWidth;
    height = screenHeight;

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    // The class stays registered for the process, so a second Create finds it there; that is no
    // error.
    if (RegisterClassA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "RegisterClassA failed";
        return false;
    }
    // The device draws into its own back buffer; the window is only its owner and is
    // never shown.
    native->window =
        CreateWindowExA(0, kWindowClass, "Orvane", WS_OVERLAPPEDWINDOW, 0, 0, screenWidth,
                        screenHeight, nullptr, nullptr, instance, nullptr);
    if (native->window == nullptr) {
        error = "CreateWindowExA failed";
        return false;
    }

    native->direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (native->direct3d == nullptr) {
        error = "Direct3DCreate9 gave no Direct3D";
        Release();
        return false;
    }
    D3DPRESENT_PARAMETERS& present = native->present;
    // Fields not set below stay zero, so the device gets no automatic depth buffer and no
    // multisampling.
    present = {};
    present.BackBufferWidth = static_cast<UINT>(screenWidth);
    present.BackBufferHeight = static_cast<UINT>(screenHeight);
    present.BackBufferFormat = D3DFMT_X8R8G8B8;
    present.BackBufferCount = 1;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.hDeviceWindow = native->window;
    present.Windowed = TRUE;
    present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // CreateDevice may write to the parameters it is given; the kept ones stay as asked.
    D3DPRESENT_PARAMETERS parameters = present;
    const HRESULT result =
        native->direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, native->window,
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device);
    if (FAILED(result) || device == nullptr) {
        device = nullptr;
        error = Describe("IDirect3D9::CreateDevice", result);
        Release();
        return false;
    }
    return true;
}

void* SimScreen::Window() const {
    return native->window;
}

void SimScreen::BeginFrame(D3DCOLOR backdrop) {
    if (device == nullptr) {
        return;
    }
    if (inFrame) {
        EndFrame();
    }
    // Clears the colour alone: the device has no depth or stencil buffer, and asking for those
    // would make Clear fail.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, backdrop, 1.0f, 0);
    // A refused scene leaves inFrame false, and EndFrame then makes no unmatched EndScene.
    inFrame = SUCCEEDED(device->BeginScene());
}

void SimScreen::EndFrame() {
    if (device != nullptr && inFrame) {
        device->EndScene();
    }
    inFrame = false;
}

void SimScreen::Present() {
    if (device != nullptr) {
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

bool SimScreen::SaveFrame(const std::string& path) {
    if (device == nullptr) {
        error = "no device";
        return false;
    }
    // The back buffer is not lockable: its pixels are copied to system memory first.
    IDirect3DSurface9* backBuffer = nullptr;
    HRESULT result = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(result) || backBuffer == nullptr) {
        error = Describe("GetBackBuffer", result);
        return false;
    }
    // GetRenderTargetData needs a system-memory surface with the size and format of its source, so
    // both are taken from the back buffer.
    D3DSURFACE_DESC description = {};
    backBuffer->GetDesc(&description);
    IDirect3DSurface9* copy = nullptr;
    result =
        device->CreateOffscreenPlainSurface(description.Width, description.Height,
                                            description.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    if (SUCCEEDED(result) && copy != nullptr) {
        result = device->GetRenderTargetData(backBuffer, copy);
        if (SUCCEEDED(result)) {
            result = D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_PNG, copy, nullptr, nullptr);
            if (FAILED(result)) {
                error = Describe("D3DXSaveSurfaceToFileA", result);
            }
        } else {
            error = Describe("GetRenderTargetData", result);
        }
        copy->Release();
    } else {
        error = Describe("CreateOffscreenPlainSurface", result);
    }
    // GetBackBuffer added a reference; while it is held, a Reset would fail.
    backBuffer->Release();
    return SUCCEEDED(result);
}

bool SimScreen::KeepsDrawLog() const {
    return false;
}

bool SimScreen::SaveDrawLog(const std::string&) {
    error = "real Direct3D keeps no draw log";
    return false;
}

HRESULT SimScreen::Reset() {
    if (device == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    // An open scene is closed first. Reset may write to its parameters too, so it gets a copy.
    EndFrame();
    D3DPRESENT_PARAMETERS parameters = native->present;
    return device->Reset(&parameters);
}
