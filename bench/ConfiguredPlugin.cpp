/*
 * Sets up the plugin's surroundings in the order they depend on each other and takes them down
 * again. Load fixes the two UDP ports and writes them into the copied settings, starts the
 * receiving thread, and only then loads the plugin and opens its screen. That thread and the
 * caller communicate through two atomics, the stop flag and the datagram count that
 * WaitForDatagram polls. Load is for one call per object: assigning to receiver while it still
 * holds a thread would terminate the process.
 */
#include "ConfiguredPlugin.h"

#include <chrono>
#include <vector>

#include "IniRewriter.h"
#include "d3d9/StandInDevice.h"

namespace bench {

namespace {

constexpr uint8_t kOnTrack = 3;
constexpr int kReceiveWaitMilliseconds = 20;

} // namespace

ConfiguredPlugin::ConfiguredPlugin() : plugin(std::make_unique<orvane::ExampleInternalsPlugin>()) {}

// Also runs after a Load that failed early, hence the tests for a null device and a thread never
// started. The plugin goes first, while the console is still being drained and the device it was
// given still exists.
ConfiguredPlugin::~ConfiguredPlugin() {
    if (device != nullptr) {
        plugin->UninitScreen(screen);
    }
    plugin->Shutdown();
    plugin.reset();
    stopReceiving = true;
    if (receiver.joinable()) {
        receiver.join();
    }
    if (device != nullptr) {
        device->Release();
    }
}

bool ConfiguredPlugin::Load(std::string& error, int towerRows) {
    if (!folder.CopyLayout(ORVANE_SAMPLES_DIR "/Orvane")) {
        error = "the sample layout could not be copied";
        return false;
    }
    if (!console.Open(0)) {
        error = "no console socket on 127.0.0.1";
        return false;
    }
    const uint16_t listenerPort = ConsolePeer::FreePort();
    if (listenerPort == 0) {
        error = "no free UDP port for the plugin's listener";
        return false;
    }
    const std::string settings = folder.FilePath("Orvane.ini");
    // These must be in the file before SetEnvironment loads it. The console's port is known only
    // once its socket is open.
    if (!IniRewriter::SetValueInFile(settings, "RemoteConsole", "Address", "127.0.0.1", error) ||
        !IniRewriter::SetValueInFile(settings, "RemoteConsole", "Port",
                                     std::to_string(console.Port()), error) ||
        !IniRewriter::SetValueInFile(settings, "Plugin.ConsoleListener", "Port",
                                     std::to_string(listenerPort), error)) {
        return false;
    }
    if (towerRows > 0) {
        const std::string tower = folder.FilePath("widget_tower.ini");
        if (folder.ReadFile("widget_tower.ini").find("driver.count=") == std::string::npos) {
            error = "the sample's Tower has no row count to change";
            return false;
        }
        if (!IniRewriter::SetValueInFile(tower, "Tower", "driver.count", std::to_string(towerRows),
                                         error)) {
            return false;
        }
    }
    // Started before the plugin loads, so datagrams sent during loading are already being taken
    // in.
    receiver = std::thread([this] { Receive(); });

    plugin->SetEnvironment(folder.Environment());
    if (!plugin->WidgetsExist() || !plugin->consoleAddressValid ||
        plugin->sendSocket == INVALID_SOCKET) {
        error = "the layout's widgets or its console link were not built";
        return false;
    }

    device = standin::CreateDevice(kScreenWidth, kScreenHeight);
    standin::SetRasterizing(device, false);
    screen.mDevice = device;
    screen.mWidth = kScreenWidth;
    screen.mHeight = kScreenHeight;
    screen.mWindowed = 1;
    screen.mOptionsLocation = kOnTrack;
    plugin->InitScreen(screen);
    plugin->StartSession();
    plugin->EnableHardware();
    // The first frame loads the drawing resources and configures the widgets.
    standin::ClearFrame(device, kBackdrop);
    DrawFrame();
    return true;
}

void ConfiguredPlugin::DrawFrame() {
    plugin->RenderScreenBeforeOverlays(screen);
    plugin->RenderScreenAfterOverlays(screen);
}

// Returns at once when the count is already past after: with after 7, an eighth datagram is
// enough. The count is tested before the deadline, so a timeout of 0 still reports one that has
// arrived.
bool ConfiguredPlugin::WaitForDatagram(uint64_t after, int timeoutMilliseconds) const {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (Received() <= after) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ConfiguredPlugin::Receive() {
    // Sized as a receive sizes it, before the first, so the loop allocates nothing.
    std::vector<uint8_t> datagram;
    datagram.reserve(ConsolePeer::kLargestDatagram);
    // The flag is looked at only between receives, so the wait passed to Receive bounds how long
    // the destructor's join may take on a quiet socket.
    while (!stopReceiving.load(std::memory_order_relaxed)) {
        if (console.Receive(datagram, kReceiveWaitMilliseconds)) {
            received.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

} // namespace bench
