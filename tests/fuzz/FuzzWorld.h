#pragma once
// What the plugin's fuzz targets set up once per process: a loopback sink for the
// console's datagrams, a plugin folder and a stand-in screen.

#include <cstdint>
#include <string>

#include "ConsolePeer.h"
#include "HostRecords.h"
#include "PluginFolder.h"
#include "d3d9/D3D9.h"

namespace orvane {
class ExampleInternalsPlugin;
}

struct FuzzWorld {
    FuzzWorld() = default;
    FuzzWorld(const FuzzWorld&) = delete;
    FuzzWorld& operator=(const FuzzWorld&) = delete;

    // Opens the console's sink (ends the process with a message when it cannot) and makes
    // a device of this size with the screen that names it.
    void Open(int width, int height);
    // The settings sections that send to the sink and let the listener take any free
    // port, so no input looks a host name up or binds a fixed port; extraKeys go into
    // [RemoteConsole].
    std::string ConsoleSettings(const std::string& extraKeys) const;
    // The sample layout in the folder, its settings file naming the sample's UI and
    // mapping files and the console settings above (ends the process with a message when
    // the sample cannot be copied).
    void CopySampleLayout(const std::string& extraConsoleKeys);
    // A frame as the host draws one.
    void Frame(orvane::ExampleInternalsPlugin& plugin, bool rasterize);

    ConsolePeer console;
    PluginFolder folder;
    IDirect3DDevice9* device = nullptr;
    ScreenInfoV01 screen = {};
    int windowTag = 0;
};
