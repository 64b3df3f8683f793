// Long runs of what an operator and the host do to a loaded plugin: the reload hotkey and
// device resets, a thousand of each, with frames, scoring updates and console commands
// between them, while a peer thread keeps sending command bursts over loopback. What the
// plugin creates on the device and opens in the process must end where it began, and one
// listener must answer at the end. The thread checker runs the same cases
// (scripts/test linux-tsan); the sanitizer builds do fewer cycles (ORVANE_SOAK_CYCLES
// sets the count).

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommandDatagram.h"
#include "ConsolePeer.h"
#include "IniRewriter.h"
#include "PluginFolder.h"
#include "RaceGenerator.h"
#include "TestPictures.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "win32/StandInInput.h"

using orvane::ExampleInternalsPlugin;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// Under the sanitizers every call is slower, under the thread checker most; the leaks and
// races they look for show within fewer cycles.
#if defined(__SANITIZE_THREAD__)
constexpr int kCycles = 150;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int kCycles = 400;
#else
constexpr int kCycles = 1000;
#endif
constexpr int kWarmUpCycles = 3;
constexpr int kCars = 8;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kScoringSeconds = 0.2;
constexpr uint8_t kOnTrack = 3;
constexpr int kControl = 0x11;
constexpr int kReloadKey = 0x52; // Control+R in the sample settings
constexpr uint8_t kEnvironmentPathType = 1;
constexpr uint8_t kWidgetStatusType = 6;
constexpr int kRemoteWidgetNumbers = 15;
constexpr long kLargePicturePixels = 16 * 1024;
// The heap may end a little above where it began (a buffer grown once, say), but half a
// kilobyte kept per cycle would pass this over the cycles.
constexpr std::size_t kHeapSlack = 512 * 1024;

struct ScreenSize {
    int width;
    int height;
};
// The sizes the screen comes back at, one after another.
constexpr ScreenSize kSizes[] = {{960, 540}, {640, 360}, {1280, 720}, {800, 600}};

int Cycles() {
    if (const char* text = std::getenv("ORVANE_SOAK_CYCLES")) {
        const int count = std::atoi(text);
        if (count > 0) {
            return count;
        }
    }
    return kCycles;
}

// The process's open descriptors (the one that reads the list counts each time alike).
int OpenDescriptors() {
    int count = 0;
    std::error_code failure;
    for (auto entry = std::filesystem::directory_iterator("/proc/self/fd", failure);
         !failure && entry != std::filesystem::directory_iterator(); entry.increment(failure)) {
        ++count;
    }
    return failure ? -1 : count;
}

// The bytes the simulation's thread holds on the heap (glibc's main arena).
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// Width times height of a picture file as its header gives it; 0 for anything else.
long PicturePixels(const std::string& path) {
    D3DXIMAGE_INFO info = {};
    if (FAILED(D3DXGetImageInfoFromFileA(path.c_str(), &info))) {
        return 0;
    }
    return static_cast<long>(info.Width) * static_cast<long>(info.Height);
}

// The text up to its second section: a widget's own frame without its elements.
std::string FirstSection(const std::string& text) {
    const std::size_t first = text.rfind('[', 0) == 0 ? 0 : text.find("\n[");
    const std::size_t second = first == std::string::npos ? first : text.find("\n[", first + 1);
    return second == std::string::npos ? text : text.substr(0, second + 1);
}

// A console on another thread: bursts of commands that reach every part the console can
// touch, a picture for the radar among them, sent to the plugin's listener until told to
// stop (and never longer than its limits).
class CommandBursts {
public:
    CommandBursts(uint16_t listenPort, const Bytes& radarPicture) {
        ready = peer.Open(0);
        const Bytes commands[] = {
            command::DisplayOption(3, 0), // next category
            command::DisplayOption(4, 1), // next tower column
            command::SetWidgetVisible(8, 0),
            command::SetWidgetVisible(8, 1),
            command::SetWidgetVisible(0, 1),
            command::GetWidgetStatus(),
            command::DisplayOption(5, 1), // gap to the leader
            command::DisplayOption(2, 1), // driver timing pinned
            command::DisplayOption(1, 1), // shown on the monitor
            command::ViewVehicle(3, 4),
            command::SetCameraMode(1, 4, 2.5),
            command::SetCameraMode(0, -1, 0.0),
            command::StartReplay(5, 4, 12.0),
            command::StopReplay(),
            command::RadarPicture(radarPicture),
            command::RadarImage(0, 0),
            command::RadarPicture(radarPicture),
            command::StoreValue(7),
        };
        // Every other one asks for the environment path, whose replies show that the
        // commands were applied.
        for (const Bytes& next : commands) {
            burst.push_back(next);
            burst.push_back(command::GetEnvironmentPath());
        }
        if (ready) {
            thread = std::thread([this, listenPort] { Run(listenPort); });
        }
    }
    ~CommandBursts() { Stop(); }
    CommandBursts(const CommandBursts&) = delete;
    CommandBursts& operator=(const CommandBursts&) = delete;

    void Stop() {
        stopping = true;
        if (thread.joinable()) {
            thread.join();
        }
        peer.Close();
    }
    bool Ready() const { return ready; }

private:
    static constexpr long kMostDatagrams = 2000000;
    static constexpr auto kLongest = std::chrono::minutes(5);

    // Each burst begins one command further on: a listener restarted by a reload takes
    // the first few of its socket before the next reload, so every command gets its turn.
    void Run(uint16_t listenPort) {
        const Clock::time_point deadline = Clock::now() + kLongest;
        long sent = 0;
        for (std::size_t first = 0; !stopping && sent < kMostDatagrams && Clock::now() < deadline;
             ++first) {
            for (std::size_t i = 0; i < burst.size(); ++i) {
                const Bytes& datagram = burst[(first + i) % burst.size()];
                peer.SendTo(listenPort, datagram.data(), datagram.size());
                ++sent;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    ConsolePeer peer;
    bool ready = false;
    std::vector<Bytes> burst;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

// The sample layout in a folder of its own, its console link to a loopback peer and its
// listener on a port that was free; a device for each screen size; a generated race.
class SoakStandIn : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(console.Open(0));
        listenPort = ConsolePeer::FreePort();
        ASSERT_NE(listenPort, 0) << "no free UDP port for the plugin's listener";
        ASSERT_TRUE(folder.CopyLayout(ORVANE_SAMPLES_DIR "/Orvane"))
            << "the sample layout could not be copied";
        std::string settings = folder.ReadFile("Orvane.ini");
        settings = IniRewriter::SetValue(settings, "RemoteConsole", "Address", "127.0.0.1");
        settings = IniRewriter::SetValue(settings, "RemoteConsole", "Port",
                                         std::to_string(console.Port()));
        settings = IniRewriter::SetValue(settings, "Plugin.ConsoleListener", "Port",
                                         std::to_string(listenPort));
        folder.WriteFile("Orvane.ini", settings);
        // A load of the whole sample takes tens of milliseconds in a debug build, most of
        // it reading every element's keys and decoding the large pictures; what a load
        // creates and releases is the same with each widget's own frame only and the large
        // pictures made small (and a BMP, which the decoder tells by its bytes).
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(fs::path(folder.Root()) / "Orvane")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("widget_", 0) == 0) {
                folder.WriteFile(name, FirstSection(folder.ReadFile(name)));
            }
        }
        for (const auto& entry : fs::directory_iterator(folder.FilePath("pictures"))) {
            const std::string name = "pictures/" + entry.path().filename().string();
            if (PicturePixels(folder.FilePath(name)) > kLargePicturePixels) {
                folder.WriteFile(name, Bitmap(16, 8, 40, 60, 80));
            }
        }
        std::error_code failure;
        fs::copy_file(fs::path(ORVANE_SAMPLES_DIR) / "radar" / "weather_radar_1.png",
                      folder.FilePath("radar.png"), failure);
        ASSERT_FALSE(failure) << "the sample radar picture could not be copied";
        const std::string radarFile = folder.ReadFile("radar.png");
        radarPicture.assign(radarFile.begin(), radarFile.end());

        for (const ScreenSize& size : kSizes) {
            IDirect3DDevice9* device = standin::CreateDevice(size.width, size.height);
            standin::SetRasterizing(device, false);
            devices.push_back(device);
        }
        standin::SetFocusWindow(reinterpret_cast<HWND>(&windowTag));

        RaceGenerator::Options options;
        options.cars = kCars;
        options.raceLaps = 1000;
        race = std::make_unique<RaceGenerator>(options);

        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        plugin->InitScreen(Screen());
        plugin->StartSession();
        plugin->EnableHardware();
        ASSERT_TRUE(plugin->WidgetsExist());
        ASSERT_TRUE(plugin->consoleAddressValid);
    }

    void TearDown() override {
        if (plugin) {
            plugin->Shutdown();
            plugin.reset();
        }
        for (IDirect3DDevice9* device : devices) {
            device->Release();
        }
        standin::ReleaseAllKeys();
        standin::SetFocusWindow(nullptr);
        orvane::replayActive = false;
    }

    IDirect3DDevice9* Device() const { return devices[sizeIndex]; }

    ScreenInfoV01 Screen() const {
        ScreenInfoV01 screen = {};
        screen.mAppWindow = const_cast<int*>(&windowTag);
        screen.mDevice = Device();
        screen.mWidth = kSizes[sizeIndex].width;
        screen.mHeight = kSizes[sizeIndex].height;
        screen.mWindowed = 1;
        screen.mOptionsLocation = kOnTrack;
        return screen;
    }

    // One frame as the host runs it, with only these keys down.
    void Frame(std::initializer_list<int> keys = {}) {
        standin::ReleaseAllKeys();
        for (int key : keys) {
            standin::SetKeyDown(key, true);
        }
        plugin->UpdateHardware(kFrameSeconds);
        GraphicsInfoV02 graphics = {};
        graphics.mID = 2;
        graphics.mCameraType = 4;
        plugin->UpdateGraphics(graphics);
        CameraControlInfoV01 camera = {};
        plugin->WantsToViewVehicle(camera);
        const ScreenInfoV01 screen = Screen();
        standin::ClearFrame(Device(), 0xFF000000);
        plugin->RenderScreenBeforeOverlays(screen);
        plugin->RenderScreenAfterOverlays(screen);
    }

    void Scoring() {
        race->Advance(kScoringSeconds);
        plugin->UpdateScoring(race->Scoring());
    }

    // The same state whatever the bursts left behind: every widget shown in the active
    // profile, the radar picture up, the widgets configured and drawn.
    void Settle() {
        Frame();
        Frame();
        for (int number = 0; number < kRemoteWidgetNumbers; ++number) {
            const Bytes visible = command::SetWidgetVisible(static_cast<uint8_t>(number), 1);
            plugin->ExecuteConsoleDatagram(visible.data(), visible.size());
        }
        const Bytes radar = command::RadarPicture(radarPicture);
        plugin->ExecuteConsoleDatagram(radar.data(), radar.size());
        Scoring();
        Frame();
        Frame();
    }

    // Counts what reached the console since the last look: environment paths, which only
    // the bursts' requests bring, and widget statuses, sent each time the widgets are
    // configured (and on request).
    void CountReplies() {
        Bytes datagram;
        while (console.Receive(datagram, 0)) {
            const int type = datagram.empty() ? -1 : datagram[0];
            environmentPaths += type == kEnvironmentPathType ? 1 : 0;
            widgetStatuses += type == kWidgetStatusType ? 1 : 0;
        }
    }

    // What the device, the process and the heap hold.
    struct Holdings {
        int deviceObjects = 0;
        int descriptors = 0;
        std::size_t heap = 0;
    };
    Holdings Held() { return {standin::LiveResources(Device()), OpenDescriptors(), HeapInUse()}; }
    void ExpectHeldAsBefore(const Holdings& before) {
        EXPECT_EQ(standin::LiveResources(Device()), before.deviceObjects);
        EXPECT_EQ(OpenDescriptors(), before.descriptors);
        EXPECT_LT(HeapInUse(), before.heap + kHeapSlack) << "the heap grows";
    }

    // After the warm-up: what every cycle must come back to, then the bursts start and
    // the replies are counted from here on.
    void BeginBursts(Holdings& before) {
        Settle();
        before = Held();
        ASSERT_GT(before.deviceObjects, 0) << "the sample layout loads fonts and pictures";
        ASSERT_GT(before.descriptors, 0);
        bursts = std::make_unique<CommandBursts>(listenPort, radarPicture);
        ASSERT_TRUE(bursts->Ready());
        CountReplies();
        environmentPaths = widgetStatuses = 0;
    }
    void ExpectBurstsApplied(int cycles) const {
        EXPECT_GT(environmentPaths, 0) << "no command of the bursts was applied";
        EXPECT_GE(widgetStatuses, cycles) << "not every cycle configured the widgets again";
    }

    // Once every earlier reply is gone: the one listener answers the environment path
    // request exactly once.
    void ExpectOneListenerAnswers() {
        console.ReceiveAll(100);
        ConsolePeer asker;
        ASSERT_TRUE(asker.Open(0));
        const Bytes request = command::GetEnvironmentPath();
        ASSERT_TRUE(asker.SendTo(listenPort, request.data(), request.size()));
        std::vector<Bytes> answers;
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(3);
        Clock::time_point quietUntil = Clock::time_point::max();
        while (Clock::now() < std::min(deadline, quietUntil)) {
            Frame();
            Bytes datagram;
            while (console.Receive(datagram, 5)) {
                if (!datagram.empty() && datagram[0] == kEnvironmentPathType) {
                    answers.push_back(datagram);
                    // Any second answer would come within this.
                    quietUntil = Clock::now() + std::chrono::milliseconds(300);
                }
            }
        }
        ASSERT_EQ(answers.size(), 1u) << "the listener answers once on its port";
        EXPECT_EQ(ConsolePeer::ReadText(answers[0], 1, 800), folder.HostPath());
    }

    int environmentPaths = 0;
    int widgetStatuses = 0;
    int windowTag = 0;
    PluginFolder folder;
    ConsolePeer console;
    uint16_t listenPort = 0;
    Bytes radarPicture;
    std::vector<IDirect3DDevice9*> devices;
    std::size_t sizeIndex = 0;
    std::unique_ptr<RaceGenerator> race;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
    // Declared last, so that its thread stops before the rest goes.
    std::unique_ptr<CommandBursts> bursts;
};

} // namespace

// Each reload through the operator's hotkey reads the settings and the layout again, opens
// the console link and the listener anew and reloads the fonts and pictures: whatever it
// replaces must go, the sockets, files and device objects of the load before.
TEST_F(SoakStandIn, ThousandReloadsLeaveNothingBehind) {
    const int cycles = Cycles();
    auto reload = [&](int cycle) {
        // The frame of the key press reloads, loads the fonts and pictures again and
        // configures the widgets; the next ones draw.
        Frame({kControl, kReloadKey});
        Scoring();
        Frame();
        if (cycle % 2 == 0) {
            Scoring();
            Frame();
        }
    };
    for (int cycle = 0; cycle < kWarmUpCycles; ++cycle) {
        reload(cycle);
    }
    Holdings before;
    BeginBursts(before);
    ASSERT_FALSE(HasFatalFailure());
    for (int cycle = 0; cycle < cycles; ++cycle) {
        reload(cycle);
        CountReplies();
        ASSERT_TRUE(plugin->WidgetsExist()) << "cycle " << cycle;
        ASSERT_LE(standin::LiveResources(Device()), before.deviceObjects)
            << "cycle " << cycle << ": the device's objects grow";
    }
    bursts->Stop();
    ExpectBurstsApplied(cycles);
    // The reload starts a new listener, so nothing of the bursts is still on its way.
    Frame({kControl, kReloadKey});
    Settle();

    ExpectHeldAsBefore(before);
    ExpectOneListenerAnswers();
}

// A device reset deletes the widgets and everything on the device and loads the settings
// again; the screen going and coming back at another size releases and reloads the same.
// The host's reset fails while anything of the plugin is left on the device.
TEST_F(SoakStandIn, ThousandDeviceResetsLeaveNothingBehind) {
    const int cycles = Cycles();
    // Every other reset the screen goes and comes back at the next size, on a device of
    // that size.
    auto reset = [&](int cycle) {
        ScreenInfoV01 screen = Screen();
        if (cycle % 2 == 0) {
            plugin->PreReset(screen);
            ASSERT_EQ(standin::LiveResources(Device()), 0)
                << "cycle " << cycle << ": the device cannot be reset";
            plugin->PostReset(screen);
        } else {
            plugin->UninitScreen(screen);
            ASSERT_EQ(standin::LiveResources(Device()), 0)
                << "cycle " << cycle << ": objects left on the device that went";
            sizeIndex = (sizeIndex + 1) % devices.size();
            plugin->InitScreen(Screen());
        }
        Frame();
        Scoring();
        Frame();
    };
    for (int cycle = 0; cycle < kWarmUpCycles; ++cycle) {
        reset(cycle);
        ASSERT_FALSE(HasFatalFailure());
    }
    sizeIndex = 0;
    {
        ScreenInfoV01 screen = Screen();
        plugin->PreReset(screen);
        plugin->PostReset(screen);
    }
    Holdings before;
    BeginBursts(before);
    ASSERT_FALSE(HasFatalFailure());
    for (int cycle = 0; cycle < cycles; ++cycle) {
        reset(cycle);
        if (HasFatalFailure()) {
            return;
        }
        CountReplies();
        ASSERT_TRUE(plugin->WidgetsExist()) << "cycle " << cycle;
    }
    bursts->Stop();
    ExpectBurstsApplied(cycles);
    // Back at the first size; the reset loads the settings and starts a new listener.
    plugin->UninitScreen(Screen());
    sizeIndex = 0;
    plugin->InitScreen(Screen());
    {
        ScreenInfoV01 screen = Screen();
        plugin->PreReset(screen);
        plugin->PostReset(screen);
    }
    Settle();

    for (std::size_t i = 1; i < devices.size(); ++i) {
        EXPECT_EQ(standin::LiveResources(devices[i]), 0) << "screen size " << i;
    }
    ExpectHeldAsBefore(before);
    ExpectOneListenerAnswers();
}
