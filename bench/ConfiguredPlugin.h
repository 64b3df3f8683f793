#pragma once
// The plugin as a user runs it, for the benchmarks: the sample layout copied into a fresh
// folder and loaded through SetEnvironment, its console link open to a console on
// loopback (a thread of its own receives, so the console's buffer never fills), the
// stand-in device of a 1920x1080 screen with its rasterising off, the session started
// and one frame drawn, so that every widget is configured.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "ConsolePeer.h"
#include "PluginFolder.h"
#include "d3d9/D3D9.h"
#include "host/HostRecords.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace bench {

class ConfiguredPlugin {
public:
    static constexpr int kScreenWidth = 1920;
    static constexpr int kScreenHeight = 1080;
    static constexpr D3DCOLOR kBackdrop = 0xFF1E2A38;

    ConfiguredPlugin();
    ~ConfiguredPlugin();
    ConfiguredPlugin(const ConfiguredPlugin&) = delete;
    ConfiguredPlugin& operator=(const ConfiguredPlugin&) = delete;

    // Copies the layout (the Tower with towerRows rows when towerRows > 0), points its
    // console link at the console here and its listener at a free port, loads it, opens
    // the screen, starts the session and draws the first frame. False with a message
    // when any of it fails: then no figure of this plugin is worth printing.
    bool Load(std::string& error, int towerRows = 0);

    orvane::ExampleInternalsPlugin& Plugin() { return *plugin; }
    const PluginFolder& Folder() const { return folder; }
    IDirect3DDevice9* Device() const { return device; }
    const ScreenInfoV01& Screen() const { return screen; }

    // Both render callbacks, as the host calls them in a frame.
    void DrawFrame();
    // The datagrams the console has received so far.
    uint64_t Received() const { return received.load(std::memory_order_relaxed); }
    // Waits until a datagram arrives, up to timeoutMilliseconds; false when none came.
    bool WaitForDatagram(uint64_t after, int timeoutMilliseconds) const;

private:
    void Receive();

    PluginFolder folder;
    ConsolePeer console;
    std::atomic<bool> stopReceiving{false};
    std::atomic<uint64_t> received{0};
    std::thread receiver;
    std::unique_ptr<orvane::ExampleInternalsPlugin> plugin;
    IDirect3DDevice9* device = nullptr;
    ScreenInfoV01 screen = {};
};

} // namespace bench
