// The screen callbacks and the per-frame dispatch, seen through the plugin's debug log,
// the Direct3D stand-in's draw log and the widget status datagram at a loopback console.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ConsolePeer.h"
#include "DrawLogQueries.h"
#include "PluginFolder.h"
#include "TestPictures.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/WidgetTower.h"

using orvane::ExampleInternalsPlugin;
using standin::DrawRecord;

namespace {

// Values of mOptionsLocation. On track the widgets are drawn whatever the page is; at the monitor
// they are drawn only on the replay page, and only while displayOnMonitor is set.
constexpr uint8_t kMonitor = 2;
constexpr uint8_t kOnTrack = 3;
// First byte of a widget status datagram. Its 17 bytes are this type, a count of 15, and one shown
// flag for each of the 15 widgets.
constexpr uint8_t kWidgetStatusType = 6;
constexpr std::size_t kWidgetStatusSize = 17;
constexpr int kQuietMilliseconds = 50;

// Written on entry, before any gate is checked, so even an inactive plugin logs it. The EXIT line
// appears only when the frame got past the session, screen and monitor gates.
const char* const kEnter = "ENTER RenderScreenBeforeOverlays";
const char* const kExit = "EXIT RenderScreenBeforeOverlays";
// Logged by the frame that lays the widgets out. That frame draws nothing, so these lines and
// kDrawLines do not occur in the same call.
const std::vector<std::string> kConfigureLines = {"Initializing Widgets...",
                                                  "Widgets Initialized."};
// One line per widget, in the order they are drawn.
// clang-format off
const std::vector<std::string> kDrawLines = {"Rendering widgetBackground...",
                                             "Rendering driverDetail...",
                                             "Rendering driverTiming...",
                                             "Rendering widgetScrollingBanner...",
                                             "Rendering widgetWeatherInfo...",
                                             "Rendering widgetSessionStatus...",
                                             "Rendering widgetUIInfo...",
                                             "Rendering widgetOvertake...",
                                             "Rendering widgetCompare3Driver...",
                                             "Rendering widgetTower...",
                                             "Rendering widgetSpeedTrap...",
                                             "Rendering widgetWeatherFull...",
                                             "Rendering widgetCuttingLineGap...",
                                             "Rendering widgetFastestLap...",
                                             "Rendering widgetWinner...",
                                             "Rendering done"};
// clang-format on

// Profile 1 shifts the panel and the tower, profile 2 hides the panel and the background,
// profile 3 the tower. The replay marker has no profiles.
std::string UiFile(int panelOffsetX = 10) {
    // The design size equals the 640 x 480 of the fixture's device, so the scale is 1 and offsets
    // are plain pixels: the panel lands at 0 + 10 and the tower at 100 + 20 = 120 in Profile.1.
    // The panel offset is a parameter so that a rewritten file can be told from the one first
    // loaded. The image numbers are the image.id values in the widget files.
    return "[Resolution]\nwidth=640\nheight=480\n[Profiles]\ncount=3\n"
           "[Profile.1]\nDriverPanel.offsetX=" +
           std::to_string(panelOffsetX) +
           "\nTower.offsetX=20\n[Profile.2]\nDriverPanel.hide=1\nUIBackground.hide=1\n"
           "[Profile.3]\nTower.hide=1\n"
           "[Font List]\ncount=1\nfont.1.name=Arial\n"
           "[Image List]\ncount=5\nimage.1.src=panel.bmp\nimage.2.src=tower.bmp\n"
           "image.3.src=background.bmp\nimage.4.src=info.bmp\nimage.5.src=replay.bmp\n"
           "[UI Widgets]\nDriverPanel.ini=panel.ini\nTower.ini=tower.ini\n"
           "UIBackground.ini=background.ini\nUIInfo.ini=info.ini\nReplay.ini=replay.ini\n";
}

// Splits at newlines and drops them. A newline at the very end adds no empty last entry, and empty
// text gives an empty list, which is how a silent call is recognised.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Appends the parts in the order given, so an expected log can be put together from the entry,
// configure, draw and exit pieces.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Where the sprite of a picture landed; -1 when it was not drawn.
float LeftOf(const std::vector<DrawRecord>& log, const std::string& file) {
    // Returns the first sprite whose source contains the file name, as the source may carry a
    // folder in front of it. Other kinds of record are passed over.
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Sprite &&
            record.source.find(file) != std::string::npos) {
            return record.left;
        }
    }
    return -1.0f;
}

class RenderDispatch : public testing::Test {
protected:
    RenderDispatch() : device(standin::CreateDevice(640, 480)) {
        // The tests read the list of draw calls and not pixels, so the pictures need not be
        // painted.
        standin::SetRasterizing(device, false);
    }
    ~RenderDispatch() override {
        // The plugin goes before the device because it may still hold fonts and textures created
        // on it. Member destruction would come too late for that, as it runs after this body.
        plugin.reset();
        device->Release();
        // This flag is a global of the plugin's code, not a member, so a test that sets it would
        // otherwise pass a running replay on to the next one.
        orvane::replayActive = false;
    }

    void SetUp() override {
        // The console opens first: its port is needed for the settings file written next.
        ASSERT_TRUE(console.Open(0));
        folder.WriteFile(
            "Orvane.ini",
            "[UI]\nini=ui.ini\ndebugMode=1\n[RemoteConsole]\nAddress=127.0.0.1\nPort=" +
                std::to_string(console.Port()) + "\n");
        folder.WriteFile("ui.ini", UiFile());
        // The left edges 0, 100, 300, 400 and 500 lie further apart than the 20-pixel pictures and
        // the offsets used here, so a position still tells which widget it belongs to.
        folder.WriteFile("panel.ini",
                         "[Driver Panel]\navailable=1\nimage.left=0\nimage.top=0\nimage.id=1\n");
        folder.WriteFile("tower.ini",
                         "[Tower]\navailable=1\nimage.left=100\nimage.top=0\nimage.id=2\n");
        folder.WriteFile("background.ini",
                         "[UIBackground]\navailable=1\nimage.left=300\nimage.top=0\nimage.id=3\n");
        folder.WriteFile("info.ini",
                         "[UI Info]\navailable=1\nimage.left=400\nimage.top=0\nimage.id=4\n");
        // Steady, so that every frame of a replay draws it.
        folder.WriteFile("replay.ini", "[Replay]\navailable=1\nimage.left=500\nimage.top=0\n"
                                       "image.id=5\nblinking=0\n");
        folder.WriteFile("panel.bmp", Bitmap(20, 20, 200, 0, 0));
        folder.WriteFile("tower.bmp", Bitmap(20, 20, 0, 200, 0));
        folder.WriteFile("background.bmp", Bitmap(20, 20, 0, 0, 200));
        folder.WriteFile("info.bmp", Bitmap(20, 20, 200, 200, 0));
        folder.WriteFile("replay.bmp", Bitmap(20, 20, 0, 200, 200));
        // Comes last because loading reads the files written above.
        Start();
    }

    // A plugin loaded, in a session, with its screen: what the host does before a frame.
    void Start() {
        // Destroys the earlier plugin before the next is built. Assigning straight from
        // make_unique would construct the second while the first still held its resources on the
        // same device.
        plugin.reset();
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        plugin->StartSession();
        plugin->InitScreen(Screen());
        // Throws away whatever starting up sent, so that a test counts only datagrams caused by
        // its own frames.
        Datagrams();
    }

    // The page is copied into its 31 bytes, without a terminator when it fills them.
    ScreenInfoV01 Screen(uint8_t location = kOnTrack, const std::string& page = "") {
        ScreenInfoV01 screen = {};
        // Only the address matters here: it serves as a window handle that can be compared but is
        // not used as a real window.
        screen.mAppWindow = &windowTag;
        screen.mDevice = device;
        screen.mWidth = 640;
        screen.mHeight = 480;
        screen.mOptionsLocation = location;
        // The struct starts zeroed, so a shorter page is followed by zeros. The length is capped
        // at the field, which lets a test hand over a page that fills it completely.
        std::memcpy(screen.mOptionsPage, page.data(),
                    std::min(page.size(), sizeof screen.mOptionsPage));
        return screen;
    }

    // The log lines the calls in body wrote.
    template <typename Body> std::vector<std::string> Logged(Body&& body) {
        // Remembers the log's length, runs the body and returns only what was appended. This
        // relies on the plugin adding to the log, not rewriting it, and on the lines being in the
        // file when the call returns.
        const std::size_t mark = folder.ReadFile("Orvane.log").size();
        body();
        return Lines(folder.ReadFile("Orvane.log").substr(mark));
    }

    // One call of RenderScreenBeforeOverlays on a cleared frame; its log lines.
    std::vector<std::string> Before(const ScreenInfoV01& screen) {
        // Clearing first means that the draw log afterwards holds this call's sprites alone.
        standin::ClearFrame(device, 0xFF000000);
        return Logged([&] { plugin->RenderScreenBeforeOverlays(screen); });
    }

    // One call of RenderScreenAfterOverlays on a cleared frame; its log lines.
    std::vector<std::string> After(const ScreenInfoV01& screen) {
        standin::ClearFrame(device, 0xFF000000);
        return Logged([&] { plugin->RenderScreenAfterOverlays(screen); });
    }

    // The picture files the frame's sprites came from, in drawing order.
    std::vector<std::string> Sprites() const { return SpriteFiles(standin::DrawLog(device)); }

    bool Drawn() const { return !standin::DrawLog(device).empty(); }
    // The design height comes from the layout file and is 0 while no resources are loaded, which
    // makes it a marker for the loaded state.
    bool Loaded() const { return plugin->resources.designHeight != 0; }

    std::vector<std::vector<uint8_t>> Datagrams() { return console.ReceiveAll(kQuietMilliseconds); }

    // The widget status datagrams received since the last look.
    std::vector<std::vector<uint8_t>> StatusDatagrams() {
        return console.ReceiveAllOfType(kWidgetStatusType, kQuietMilliseconds);
    }

    int windowTag = 0;
    ConsolePeer console;
    PluginFolder folder;
    // Owned by the fixture: created in the constructor and released in the destructor after the
    // plugin is gone.
    IDirect3DDevice9* device;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

// Walks the gates in the order a frame meets them. Session and screen come first, and without them
// nothing is loaded. Resources are loaded next, then the monitor switch can end the frame, and
// only after that are widgets laid out or drawn. So a frame with the monitor hidden still loads
// but writes no EXIT line.
TEST_F(RenderDispatch, GatesDecideWhatAFrameDoes) {
    struct Row {
        const char* label;
        bool active;
        bool screenReady;
        bool displayOnMonitor;
        uint8_t location;
        std::string page;
        bool widgets;
        // An earlier frame has already laid the widgets out, so the frame under test draws where
        // it would otherwise configure.
        bool configuredBefore;
        // What the frame does.
        bool loaded;
        // Configuring does not depend on the page: a first frame at the monitor's other pages lays
        // the widgets out as well, and sends their status, though later frames there draw nothing.
        bool configures;
        bool draws;
        bool sends;
        bool exits; // the EXIT line is written
    };
    // The page is matched by its first 17 characters, with case. One character fewer fails,
    // anything after them is accepted, and the row with 20 more makes 37, which is cut to the
    // field's 31 and leaves no terminator to stop at.
    const std::string replay = "REPLAY_FULLSCREEN";
    const Row rows[] = {
        {"inactive", false, true, true, kOnTrack, "", true, false, false, false, false, false,
         false},
        {"inactive, configured earlier", false, true, true, kOnTrack, "", true, true, true, false,
         false, false, false},
        {"screen not ready", true, false, true, kOnTrack, "", true, false, false, false, false,
         false, false},
        {"screen gone after configuring", true, false, true, kOnTrack, "", true, true, false, false,
         false, false, false},
        {"on track, first frame", true, true, true, kOnTrack, "", true, false, true, true, false,
         true, true},
        {"on track", true, true, true, kOnTrack, "", true, true, true, false, true, false, true},
        {"on track with a page name", true, true, true, kOnTrack, "MAIN", true, true, true, false,
         true, false, true},
        {"monitor, replay page, first frame", true, true, true, kMonitor, replay, true, false, true,
         true, false, true, true},
        {"monitor, replay page", true, true, true, kMonitor, replay, true, true, true, false, true,
         false, true},
        {"monitor, replay page and one more", true, true, true, kMonitor, replay + "x", true, true,
         true, false, true, false, true},
        {"monitor, replay page and more", true, true, true, kMonitor, replay + "_TV_CAMERA", true,
         true, true, false, true, false, true},
        {"monitor, replay page filling the field", true, true, true, kMonitor,
         replay + std::string(20, 'X'), true, true, true, false, true, false, true},
        {"monitor, 16 characters of it", true, true, true, kMonitor, "REPLAY_FULLSCREE", true, true,
         true, false, false, false, true},
        {"monitor, lower case", true, true, true, kMonitor, "replay_fullscreen", true, true, true,
         false, false, false, true},
        {"monitor, other page", true, true, true, kMonitor, "MAIN_MENU", true, true, true, false,
         false, false, true},
        {"monitor, other page, first frame", true, true, true, kMonitor, "MAIN_MENU", true, false,
         true, true, false, true, true},
        {"monitor hidden, replay page, first frame", true, true, false, kMonitor, replay, true,
         false, true, false, false, false, false},
        {"monitor hidden, replay page", true, true, false, kMonitor, replay, true, true, true,
         false, false, false, false},
        {"monitor hidden, on track", true, true, false, kOnTrack, "", true, true, true, false, true,
         false, true},
        {"monitor hidden, on track, first frame", true, true, false, kOnTrack, "", true, false,
         true, true, false, true, true},
        {"location 0, replay page", true, true, true, 0, replay, true, true, true, false, false,
         false, true},
        {"location 0, monitor hidden", true, true, false, 0, replay, true, false, true, false,
         false, false, false},
        {"no widgets, on track", true, true, true, kOnTrack, "", false, false, true, false, false,
         false, true},
        {"no widgets, monitor hidden", true, true, false, kMonitor, replay, false, false, true,
         false, false, false, false},
    };
    for (const Row& row : rows) {
        Start();
        // The earlier frame runs while every gate is still open. The row's own conditions are
        // applied after it, otherwise they would stop this frame from configuring.
        if (row.configuredBefore) {
            Before(Screen());
            ASSERT_TRUE(plugin->driverDetail->common.initialized) << row.label;
            // Removes the status sent by that earlier frame, so the count below belongs to the
            // tested frame.
            StatusDatagrams();
        }
        if (!row.widgets) {
            plugin->driverDetail.reset();
            plugin->widgetTower.reset();
        }
        if (!row.active) {
            plugin->EndSession();
        }
        if (!row.screenReady) {
            // Releases the loaded resources and drops the layout too, so a row configured earlier
            // is expected to be unloaded and not initialized.
            plugin->UninitScreen(Screen());
        }
        plugin->displayOnMonitor = row.displayOnMonitor;

        const std::vector<std::string> log = Before(Screen(row.location, row.page));

        EXPECT_EQ(Loaded(), row.loaded) << row.label;
        EXPECT_EQ(Drawn(), row.draws) << row.label;
        EXPECT_EQ(StatusDatagrams().size(), row.sends ? 1u : 0u) << row.label;
        // A screen that went leaves the widgets to be laid out again when it is back.
        if (row.configures || (row.configuredBefore && row.screenReady)) {
            // Rows without widgets do not reach this branch, as they neither configure nor were
            // configured, so the two pointers are not null here.
            EXPECT_TRUE(plugin->driverDetail->common.initialized) << row.label;
            EXPECT_TRUE(plugin->widgetTower->common.initialized) << row.label;
        } else if (row.widgets) {
            EXPECT_FALSE(plugin->driverDetail->common.initialized) << row.label;
        }
        // Built in the order the frame writes it. A frame that configures has no draw lines, and
        // one that stops at a gate leaves only the entry line.
        std::vector<std::string> expected = {kEnter};
        if (row.configures) {
            expected = Join({expected, kConfigureLines});
        }
        if (row.draws) {
            expected = Join({expected, kDrawLines});
        }
        if (row.exits) {
            expected.push_back(kExit);
        }
        EXPECT_EQ(log, expected) << row.label;
    }
}

// Follows the normal course of a session: frame 1 loads and lays out, frame 2 and later ones draw.
// The status datagram goes out once, with the layout.
TEST_F(RenderDispatch, FirstFrameConfiguresTheSecondDraws) {
    const ScreenInfoV01 screen = Screen();
    EXPECT_EQ(Before(screen), Join({{kEnter}, kConfigureLines, {kExit}}));
    EXPECT_FALSE(Drawn());
    EXPECT_TRUE(Loaded());
    const auto status = StatusDatagrams();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].size(), kWidgetStatusSize);

    EXPECT_EQ(After(screen), (std::vector<std::string>{"ENTER RenderScreenAfterOverlays",
                                                       "EXIT RenderScreenAfterOverlays"}));
    // The widgets are configured by now: the second callback of that frame draws.
    EXPECT_EQ(Sprites(), std::vector<std::string>{"background.bmp"});

    // Two drawing frames are run, to show that drawing repeats without another layout or another
    // status datagram.
    for (int frame = 2; frame <= 3; ++frame) {
        EXPECT_EQ(Before(screen), Join({{kEnter}, kDrawLines, {kExit}})) << "frame " << frame;
        // These are the four widgets with pictures, in the order of kDrawLines: background 1st,
        // panel 2nd, info 7th, tower 10th. The other widgets log their line but leave no sprite,
        // as they have no picture in this layout.
        EXPECT_EQ(Sprites(), (std::vector<std::string>{"background.bmp", "panel.bmp", "info.bmp",
                                                       "tower.bmp"}))
            << "frame " << frame << ": the background first, later widgets over earlier ones";
        EXPECT_TRUE(StatusDatagrams().empty()) << "sent only when configuring";
        After(screen);
        EXPECT_EQ(Sprites(), std::vector<std::string>{"background.bmp"})
            << "frame " << frame << ": the background again over the overlays, no replay";
    }

    // Outside a session neither callback writes past its gate.
    plugin->EndSession();
    // The first callback logs its entry before it checks the session, the second one after, so
    // here one line is left from the first and none from the second.
    EXPECT_EQ(Before(screen), std::vector<std::string>{kEnter});
    EXPECT_TRUE(Logged([&] { plugin->RenderScreenAfterOverlays(screen); }).empty());
}

// With the widgets gone, a reset of the device must release the resources without building new
// widgets, so the log must not show a reload of the layout.
TEST_F(RenderDispatch, PreResetWithoutWidgetsOnlyClearsTheScreen) {
    plugin->driverDetail.reset();
    plugin->widgetTower.reset();
    Before(Screen());
    ASSERT_TRUE(Loaded());
    // Makes the zero further down meaningful: there has to be something on the device for PreReset
    // to release.
    ASSERT_GT(standin::LiveResources(device), 0);

    const auto log = Logged([&] { plugin->PreReset(Screen()); });
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("Load UI"), std::string::npos) << line;
    }
    EXPECT_FALSE(plugin->screenReady);
    EXPECT_FALSE(plugin->WidgetsExist());
    EXPECT_EQ(standin::LiveResources(device), 0) << "the device can be reset";

    // A frame may arrive between PreReset and PostReset. It has to stop at the screen gate,
    // because Direct3D 9 refuses a reset while default-pool resources are alive.
    EXPECT_EQ(Before(Screen()), std::vector<std::string>{kEnter});
    EXPECT_EQ(standin::LiveResources(device), 0) << "nothing created between the resets";
    plugin->PostReset(Screen());
    EXPECT_TRUE(plugin->screenReady);
    // The screen is ready again, so the frame loads its resources and runs to the end, but there
    // is nothing to configure or draw.
    EXPECT_EQ(Before(Screen()), (std::vector<std::string>{kEnter, kExit}));
    EXPECT_TRUE(Loaded());
}

// Separates two ways of taking a changed layout file. LoadUI lays the existing widgets out again,
// and they keep the profile offsets read when they were constructed. PreReset destroys and
// constructs them, so the offsets are read anew. The panel offset changes from 10 to 30 in the
// file to tell the two apart.
TEST_F(RenderDispatch, PreResetRebuildsTheWidgetsAReloadKeepsThem) {
    // Profile 1 moves the panel 10 pixels at a scale of 1.
    Before(Screen());
    // The first frame only configures; it takes this second one to get the panel into the draw
    // log.
    Before(Screen());
    EXPECT_FLOAT_EQ(LeftOf(standin::DrawLog(device), "panel.bmp"), 10.0f);
    // Baseline for the reload: the same number afterwards shows that old fonts and pictures were
    // released when the new ones were loaded.
    const int live = standin::LiveResources(device);

    // A reload configures the same widgets again: the profiles they read are kept.
    folder.WriteFile("ui.ini", UiFile(30));
    // The file now says 30, yet the panel stays at 10 below, since the offset belongs to the
    // widget object and is not read again here.
    plugin->LoadUI();
    EXPECT_EQ(Before(Screen()), Join({{kEnter}, kConfigureLines, {kExit}}));
    Before(Screen());
    EXPECT_FLOAT_EQ(LeftOf(standin::DrawLog(device), "panel.bmp"), 10.0f)
        << "reload keeps the profiles";
    EXPECT_EQ(standin::LiveResources(device), live) << "the reload replaced the resources";
    // Drops the status sent by the reload's configuring frame, so that the count after PostReset
    // starts from zero.
    StatusDatagrams();

    const auto log = Logged([&] { plugin->PreReset(Screen()); });
    EXPECT_NE(std::find(log.begin(), log.end(), "---------- Load UI -------------"), log.end());
    EXPECT_FALSE(plugin->screenReady);
    ASSERT_TRUE(plugin->WidgetsExist());
    ASSERT_NE(plugin->widgetTower, nullptr);
    EXPECT_FALSE(plugin->driverDetail->common.initialized) << "new widgets, not configured";
    EXPECT_FALSE(plugin->widgetTower->common.initialized);
    // The 30 written before the reload shows up only now, with the new widget objects.
    EXPECT_DOUBLE_EQ(plugin->driverDetail->common.profiles[0].offsetX, 30.0) << "constructed again";
    EXPECT_EQ(plugin->resources.designHeight, 0);
    EXPECT_EQ(standin::LiveResources(device), 0) << "the device can be reset";

    EXPECT_EQ(Before(Screen()), std::vector<std::string>{kEnter}) << "between the resets";
    EXPECT_EQ(standin::LiveResources(device), 0);

    plugin->PostReset(Screen());
    EXPECT_EQ(Before(Screen()), Join({{kEnter}, kConfigureLines, {kExit}}));
    EXPECT_FALSE(Drawn());
    EXPECT_EQ(StatusDatagrams().size(), 1u);
    EXPECT_GT(standin::LiveResources(device), 0);
    Before(Screen());
    // Panel: 0 + 30. Tower: 100 + 20 = 120, unchanged, since only the panel's offset was
    // rewritten.
    EXPECT_FLOAT_EQ(LeftOf(standin::DrawLog(device), "panel.bmp"), 30.0f);
    EXPECT_FLOAT_EQ(LeftOf(standin::DrawLog(device), "tower.bmp"), 120.0f);
}

// The host may announce a screen twice without taking it away in between. The second InitScreen
// takes over the new window but must neither load resources again nor discard the layout.
TEST_F(RenderDispatch, ScreenComingAgainWithoutGoing) {
    const int live = standin::LiveResources(device);
    // Its address differs from windowTag's, so the check on appWindow shows that the second call
    // was taken.
    int otherWindow = 0;
    ScreenInfoV01 again = Screen();
    again.mAppWindow = &otherWindow;
    plugin->InitScreen(again);
    EXPECT_TRUE(plugin->screenReady);
    EXPECT_EQ(plugin->appWindow, &otherWindow);
    EXPECT_EQ(standin::LiveResources(device), live);

    EXPECT_EQ(Before(again), Join({{kEnter}, kConfigureLines, {kExit}}));
    const int loaded = standin::LiveResources(device);
    plugin->InitScreen(again);
    // Draw lines instead of configure lines show that the layout survived the repeated InitScreen.
    EXPECT_EQ(Before(again), Join({{kEnter}, kDrawLines, {kExit}})) << "configured once";
    EXPECT_TRUE(Drawn());
    EXPECT_EQ(standin::LiveResources(device), loaded) << "nothing loaded twice";

    // The screen goes: nothing is left on the device; it comes back, perhaps at another
    // size, so the widgets lay themselves out again before they draw.
    plugin->UninitScreen(again);
    // Unlike a repeated InitScreen, UninitScreen empties the device and forgets the layout, so the
    // next frame configures before one can draw.
    EXPECT_EQ(standin::LiveResources(device), 0);
    plugin->InitScreen(again);
    EXPECT_EQ(Before(again), Join({{kEnter}, kConfigureLines, {kExit}}));
    EXPECT_EQ(Before(again), Join({{kEnter}, kDrawLines, {kExit}}));
    EXPECT_TRUE(Drawn());
}

// The screen went and came back at another size: the fonts and pictures were loaded at
// the new scale while the widgets kept the layout of the old one.
TEST_F(RenderDispatch, ScreenBackAtAnotherSizeLaysTheWidgetsOutAgain) {
    struct Screens {
        // Owns the two devices so that they are released even when a failed ASSERT returns from
        // the test early.
        Screens()
            : large(standin::CreateDevice(1920, 1080)), small(standin::CreateDevice(1280, 720)) {}
        ~Screens() {
            large->Release();
            small->Release();
        }
        IDirect3DDevice9* large;
        IDirect3DDevice9* small;
    } screens;
    // Takes the fixture's screen and swaps in another device and size; window, location and page
    // stay as they are.
    const auto screenOf = [&](IDirect3DDevice9* on, int width, int height) {
        ScreenInfoV01 screen = Screen();
        screen.mDevice = on;
        screen.mWidth = width;
        screen.mHeight = height;
        return screen;
    };
    const ScreenInfoV01 large = screenOf(screens.large, 1920, 1080);
    const ScreenInfoV01 small = screenOf(screens.small, 1280, 720);
    // Two frames (the first lays out, the second draws); where each picture landed.
    const auto sprites = [&](const ScreenInfoV01& screen) {
        auto* on = static_cast<IDirect3DDevice9*>(screen.mDevice);
        // One frame to lay out and one to draw. The frame is cleared each time, so the draw log
        // read below comes from the second alone.
        for (int frame = 0; frame < 2; ++frame) {
            standin::ClearFrame(on, 0xFF000000);
            plugin->RenderScreenBeforeOverlays(screen);
        }
        std::vector<std::vector<float>> placed;
        for (const char* file : {"panel.bmp", "tower.bmp"}) {
            for (const DrawRecord& record : standin::DrawLog(on)) {
                if (record.kind == DrawRecord::Kind::Sprite &&
                    record.source.find(file) != std::string::npos) {
                    // All four edges are kept, so a picture of the right position but the wrong
                    // scale also counts as different. The outer loop fixes the order as panel,
                    // then tower, whatever order they were drawn in.
                    placed.push_back({record.left, record.top, record.right, record.bottom});
                }
            }
        }
        return placed;
    };

    const auto freshSmall = sprites(small);
    // Both pictures must be present: two empty lists would compare equal and the test would pass
    // without drawing anything.
    ASSERT_EQ(freshSmall.size(), 2u);
    // A new plugin, so that the layout at the large size owes nothing to the frames just drawn at
    // the small one.
    Start();
    const auto atLarge = sprites(large);
    ASSERT_EQ(atLarge.size(), 2u);
    ASSERT_NE(atLarge, freshSmall) << "the two sizes must lay out apart";

    // The plugin is kept and only its screen changes. If the old layout survived this pair of
    // calls, the sprites would still lie where the 1920 x 1080 screen put them.
    plugin->UninitScreen(large);
    plugin->InitScreen(small);
    EXPECT_EQ(sprites(small), freshSmall) << "the layout of a plugin started at 1280 x 720";
    StatusDatagrams();
}

TEST_F(RenderDispatch, ProfileOutsideTheTableShowsEveryWidgetUnshifted) {
    struct Row {
        // Counts from 0, while the sections count from 1: value 1 selects Profile.2, which hides
        // the panel and the background.
        int32_t profile;
        float panelLeft; // -1: not drawn
        float towerLeft;
        uint8_t panelShown;
        uint8_t towerShown;
    };
    // Values 0 to 2 have a section in the layout. 5 and 9 are inside the table but have none, and
    // 10, -1 and the two extremes lie outside it. Both of these groups must show every widget at
    // its own position, so the panel is at 0 and the tower at 100.
    const Row rows[] = {
        {0, 10.0f, 120.0f, 1, 1}, {1, -1.0f, 100.0f, 0, 1},        {2, 0.0f, -1.0f, 1, 0},
        {5, 0.0f, 100.0f, 1, 1},  {9, 0.0f, 100.0f, 1, 1},         {10, 0.0f, 100.0f, 1, 1},
        {-1, 0.0f, 100.0f, 1, 1}, {INT32_MIN, 0.0f, 100.0f, 1, 1}, {INT32_MAX, 0.0f, 100.0f, 1, 1},
    };
    for (const Row& row : rows) {
        const std::string label = "profile " + std::to_string(row.profile);
        plugin->activeProfile = row.profile;
        // The status is sent only when the widgets are laid out, so the new profile needs a reload
        // before the next frame reports it.
        plugin->LoadUI();
        StatusDatagrams();
        Before(Screen());
        const auto status = StatusDatagrams();
        ASSERT_EQ(status.size(), 1u) << label;
        // Expected bytes: the type at 0, the number of widgets at 1, then one flag per widget from
        // 2 to 16, which fills the 17 bytes.
        std::vector<uint8_t> expected(kWidgetStatusSize, 0);
        expected[0] = kWidgetStatusType;
        expected[1] = 15;
        // Every widget is shown but the panel and the background (profile 2) and the
        // tower (profile 3).
        for (int number = 0; number < 15; ++number) {
            expected[2 + number] = 1;
        }
        // The flag of widget n is at 2 + n: the panel is widget 0, the tower 8 at byte 10, the
        // background 13 at byte 15. The background takes the panel's flag because Profile.2 hides
        // both together.
        expected[2 + 0] = row.panelShown;
        expected[2 + 8] = row.towerShown;
        expected[2 + 13] = row.panelShown;
        EXPECT_EQ(status[0], expected)
            << label << ": every widget shown but those the profile hides";

        // The frame before this one only configured, so the positions need a second one.
        Before(Screen());
        EXPECT_FLOAT_EQ(LeftOf(standin::DrawLog(device), "panel.bmp"), row.panelLeft) << label;
        EXPECT_FLOAT_EQ(LeftOf(standin::DrawLog(device), "tower.bmp"), row.towerLeft) << label;
    }
}

// After the simulation's overlays: the background a second time, or the replay marker
// while a replay is shown (which hides the background), whatever the monitor switch
// says; nothing while the widgets are not configured or the location is not drawn.
TEST_F(RenderDispatch, AfterTheOverlaysTheBackgroundAgainAndTheReplayMarker) {
    struct Row {
        const char* label;
        bool active;
        bool screenReady;
        bool widgets;
        // Whether a frame before the overlays has already run. Without it this callback finds no
        // layout, and it does not make one itself.
        bool configured;
        bool displayOnMonitor;
        uint8_t location;
        std::string page;
        bool replay;
        int32_t profile;
        std::vector<std::string> sprites;
        bool logs; // the ENTER and EXIT lines are written
    };
    const std::string replayPage = "REPLAY_FULLSCREEN";
    const std::vector<std::string> marker = {"replay.bmp"};
    const std::vector<std::string> background = {"background.bmp"};
    const std::vector<std::string> none;
    // The page still matters during a replay: at the monitor's other pages not even the marker is
    // drawn. The two log lines depend only on the session and the screen, so rows that draw
    // nothing because of page, profile or missing widgets still have them.
    const Row rows[] = {
        {"on track, no replay", true, true, true, true, true, kOnTrack, "", false, 0, background,
         true},
        // A replay hides the background as every other widget.
        {"on track, replay", true, true, true, true, true, kOnTrack, "", true, 0, marker, true},
        {"background hidden in the profile", true, true, true, true, true, kOnTrack, "", false, 1,
         none, true},
        {"replay, in the profile hiding the background", true, true, true, true, true, kOnTrack, "",
         true, 1, marker, true},
        {"replay, profile outside the table", true, true, true, true, true, kOnTrack, "", true, 12,
         marker, true},
        {"monitor's replay page", true, true, true, true, true, kMonitor, replayPage, false, 0,
         background, true},
        {"monitor's replay page, monitor hidden", true, true, true, true, false, kMonitor,
         replayPage, false, 0, background, true},
        {"monitor's replay page, monitor hidden, replay", true, true, true, true, false, kMonitor,
         replayPage + "_TV", true, 0, marker, true},
        {"monitor, other page", true, true, true, true, true, kMonitor, "MAIN_MENU", true, 0, none,
         true},
        {"not configured yet", true, true, true, false, true, kOnTrack, "", true, 0, none, true},
        {"no widgets", true, true, false, false, true, kOnTrack, "", true, 0, none, true},
        {"inactive", false, true, true, true, true, kOnTrack, "", true, 0, none, false},
        {"screen not ready", true, false, true, true, true, kOnTrack, "", true, 0, none, false},
    };
    for (const Row& row : rows) {
        Start();
        if (row.configured) {
            Before(Screen());
            ASSERT_TRUE(plugin->driverDetail->common.initialized) << row.label;
        }
        if (!row.widgets) {
            plugin->driverDetail.reset();
        }
        if (!row.active) {
            plugin->EndSession();
        }
        if (!row.screenReady) {
            // Sets the flag alone instead of calling UninitScreen, which would also drop the
            // layout and break the check below that the widgets are still configured.
            plugin->screenReady = false;
        }
        plugin->displayOnMonitor = row.displayOnMonitor;
        plugin->activeProfile = row.profile;
        // Set after the configuring frame above, and for every row, because the flag outlives the
        // plugin that Start replaces.
        orvane::replayActive = row.replay;

        const std::vector<std::string> log = After(Screen(row.location, row.page));

        EXPECT_EQ(Sprites(), row.sprites) << row.label;
        const std::vector<std::string> lines = {"ENTER RenderScreenAfterOverlays",
                                                "EXIT RenderScreenAfterOverlays"};
        EXPECT_EQ(log, row.logs ? lines : std::vector<std::string>{}) << row.label;
        if (row.widgets) {
            EXPECT_EQ(plugin->driverDetail->common.initialized, row.configured)
                << row.label << ": only the frame before the overlays configures";
        }
        StatusDatagrams();
    }
}

// A replay hides every widget but the marker, which only the second callback draws.
TEST_F(RenderDispatch, DuringAReplayOnlyTheMarkerIsDrawn) {
    Before(Screen());
    orvane::replayActive = true;
    // The widgets' log lines are written although none of them leaves a sprite: a line says that
    // the widget had its turn, not that it was visible.
    EXPECT_EQ(Before(Screen()), Join({{kEnter}, kDrawLines, {kExit}}));
    EXPECT_TRUE(Sprites().empty());
    plugin->activeProfile = 1; // hides the background
    After(Screen());
    EXPECT_EQ(Sprites(), std::vector<std::string>{"replay.bmp"});
    const auto& log = standin::DrawLog(device);
    // Exactly one record means that the marker was drawn alone, without text or the background
    // beside it.
    ASSERT_EQ(log.size(), 1u);
    // The marker's own left edge. Profile settings do not move it, as the replay widget has none.
    EXPECT_FLOAT_EQ(log[0].left, 500.0f);
}
