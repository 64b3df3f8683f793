// The weather widgets drawn into the Direct3D stand-in's log: the temperatures in their
// elements, and the radar picture, decoded at the first frame that draws WeatherFull after
// it came, at the radar's place; and the console's radar command over loopback UDP.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommandDatagram.h"
#include "ConsolePeer.h"
#include "DrawLogQueries.h"
#include "PluginFolder.h"
#include "StandInWidgetTest.h"
#include "TestPictures.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetWeatherFull.h"
#include "widgets/events/WidgetWeatherInfo.h"

using orvane::WidgetWeatherFull;
using orvane::WidgetWeatherInfo;
using standin::DrawRecord;
using Bytes = std::vector<uint8_t>;

namespace {

// The same 1920 x 1080 that Load passes for the screen, so the scale is 1 and the places the tests
// expect are plain sums of the ini values.
constexpr const char* kScale1 = "[Resolution]\nwidth=1920\nheight=1080\n";
// The place is relative to WeatherFull's own image: with that at 1000, 500 the radar goes from
// 1020, 530 to 1220, 680. The console tests use it too, with another origin.
constexpr const char* kRadarPlace = "[WeatherFull.Radar]\nimage.left=20\nimage.top=30\n"
                                    "image.width=200\nimage.height=150\nimage.color.id=3\n";

Bytes Picture(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    const std::string file = Bitmap(width, height, red, green, blue);
    return Bytes(file.begin(), file.end());
}

// The radar pictures drawn: the sprites whose texture came from memory.
std::vector<const DrawRecord*> Radars(const std::vector<DrawRecord>& log) {
    // The pointers lead into the caller's log, so they outlive the returned vector but not the
    // log's next clearing.
    std::vector<const DrawRecord*> radars;
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Sprite && record.source == "<memory>") {
            radars.push_back(&record);
        }
    }
    return radars;
}

class WeatherDraw : public StandInWidgetTest {
protected:
    void SetUp() override {
        temp.Write("Orvane/plate.bmp", Bitmap(260, 240, 20, 20, 30));
        // The second profile hides WeatherFull, which gives the tests a frame that must leave a
        // received picture undecoded. Image 1 of the list is the plate both widgets name by
        // image.id.
        temp.Write("Orvane/ui.ini",
                   std::string(kScale1) + "[Font List]\ncount=1\nfont.1.name=Arial\n" +
                       ColourList(3) + "[Image List]\ncount=1\nimage.1.src=plate.bmp\n" +
                       "[Profiles]\ncount=2\n[Profile.2]\nWeatherFull.hide=1\n"
                       "[UI Widgets]\nWeatherPanel.ini=weather.ini\nWeatherFull.ini=radar.ini\n");
    }

    void Load() { resources.Load(device, 1920, 1080, Ui().c_str(), Base().c_str()); }

    // The file is written before the widget is built from it, and Initialize must run before the
    // first Send: until it is configured, WeatherFull refuses pictures. A second call replaces the
    // widget, so a test can try several files in turn.
    void BuildRadar(const std::string& radarKeys) {
        temp.Write("Orvane/radar.ini",
                   "[WeatherFull]\navailable=1\nimage.left=1000\nimage.top=500\nimage.id=1\n" +
                       radarKeys);
        Load();
        radar = std::make_unique<WidgetWeatherFull>(Base().c_str(), Ui().c_str());
        radar->Initialize(screen, resources);
    }

    // Whether the picture was accepted is not reported here; the tests see it in the next Frame.
    // Storing goes by the header, while the pixels are decoded in Render.
    void Send(const Bytes& picture) { radar->StoreRadarImage(picture.data(), picture.size()); }

    // Clears the log first, so it holds this frame alone. The result refers to the device's own
    // log, and a later Frame changes what an earlier reference shows. The profile counts from 0: 1
    // is the ini's Profile.2.
    const std::vector<DrawRecord>& Frame(int32_t profile = 0) {
        standin::ClearFrame(device, 0xFF000000);
        radar->Render(profile, screen, resources);
        return standin::DrawLog(device);
    }

    std::string Base() const { return temp.Path() + "/Orvane/"; }
    std::string Ui() const { return temp.File("Orvane/ui.ini"); }

    std::unique_ptr<WidgetWeatherFull> radar;
};

} // namespace

TEST_F(WeatherDraw, TemperaturesAreDrawnInTheirElements) {
    temp.Write("Orvane/weather.ini", "[Weather Panel]\navailable=1\nimage.left=100\n"
                                     "image.top=200\nimage.id=1\n"
                                     "[Weather Panel.AirTemp]\navailable=1\ntext.left=10\n"
                                     "text.right=90\ntext.font.color.id=2\n"
                                     "[Weather Panel.TrackTemp]\navailable=1\ntext.left=110\n"
                                     "text.right=190\ntext.font.color.id=3\n");
    Load();
    WidgetWeatherInfo panel(Base().c_str(), Ui().c_str());
    panel.Initialize(screen, resources);
    ScoringInfoV01 info = {};
    info.mAmbientTemp = 21.6;
    info.mTrackTemp = 34.4;
    // Update makes the texts from the scoring info and Render draws them, so it has to come first.
    panel.Update(info);
    standin::ClearFrame(device, 0xFF000000);
    panel.Render(0, screen, resources);
    const auto& log = standin::DrawLog(device);
    ASSERT_EQ(SpriteFiles(log), std::vector<std::string>{"plate.bmp"});
    // The literal is split because C is a hex digit: in one piece, \xB0C would be read as a single
    // escape. The number is rounded, 21.6 to 22 and 34.4 to 34.
    const DrawRecord* air = TextOf(log, "22 \xB0"
                                        "C");
    const DrawRecord* track = TextOf(log, "34 \xB0"
                                          "C");
    ASSERT_NE(air, nullptr);
    ASSERT_NE(track, nullptr);
    // Element places are added to the panel's: 100 + 10 = 110 and 100 + 90 = 190. The file gives
    // no text.top, so the text starts at the panel's own top, 200.
    EXPECT_EQ(air->rect.left, 110);
    EXPECT_EQ(air->rect.right, 190);
    EXPECT_EQ(air->rect.top, 200);
    EXPECT_EQ(air->color, ListColour(2));
    EXPECT_EQ(track->rect.left, 210);
    EXPECT_EQ(track->color, ListColour(3));
}

TEST_F(WeatherDraw, TheRadarIsDrawnAtItsPlaceOnTopOfThePlate) {
    BuildRadar(kRadarPlace);
    EXPECT_TRUE(Radars(Frame()).empty()) << "no picture yet";
    Send(Picture(40, 30, 0, 0, 200));
    const auto& log = Frame();
    // The log keeps the order of drawing, so the plate coming first means that the radar covers
    // it.
    ASSERT_EQ(SpriteFiles(log), (std::vector<std::string>{"plate.bmp", "<memory>"}));
    const DrawRecord* drawn = Radars(log).front();
    // 1000 + 20 and 500 + 30 give the corner; adding 200 and 150 gives the far one. The 40 x 30
    // picture is stretched to that size, while radarSprite keeps the picture's own.
    EXPECT_FLOAT_EQ(drawn->left, 1020.0f);
    EXPECT_FLOAT_EQ(drawn->top, 530.0f);
    EXPECT_FLOAT_EQ(drawn->right, 1220.0f);
    EXPECT_FLOAT_EQ(drawn->bottom, 680.0f);
    EXPECT_EQ(drawn->color, ListColour(3));
    EXPECT_EQ(radar->radarSprite.width, 40.0f);
    EXPECT_FALSE(radar->radarReloadPending);

    // Later frames draw the same texture without decoding again.
    const int live = standin::LiveResources(device);
    Frame();
    EXPECT_EQ(standin::LiveResources(device), live);
    EXPECT_EQ(Radars(standin::DrawLog(device)).size(), 1u);
}

// Each file lacks at least one of the two sizes. The picture's own 40 x 30 does not stand in for a
// missing one.
TEST_F(WeatherDraw, WithoutAWidthOrHeightTheRadarIsNeverDrawn) {
    for (const char* keys :
         {"[WeatherFull.Radar]\nimage.left=20\nimage.top=30\n",
          "[WeatherFull.Radar]\nimage.width=200\n", "[WeatherFull.Radar]\nimage.height=150\n"}) {
        SCOPED_TRACE(keys);
        BuildRadar(keys);
        Send(Picture(40, 30, 0, 0, 200));
        EXPECT_TRUE(Radars(Frame()).empty());
        EXPECT_TRUE(radar->radarSprite.loaded) << "received and decoded all the same";
        // The first frame decoded the picture; this one starts with the sprite already loaded and
        // must still draw none.
        EXPECT_TRUE(Radars(Frame()).empty());
    }
}

// The widget holds one picture, so the second Send overwrites the first before a frame has decoded
// it. The sizes tell them apart: 64 x 16 is the later one.
TEST_F(WeatherDraw, OnlyTheNewestOfTwoPicturesBetweenFramesIsLoaded) {
    BuildRadar(kRadarPlace);
    Send(Picture(40, 30, 0, 0, 200));
    Send(Picture(64, 16, 200, 0, 0));
    ASSERT_EQ(Radars(Frame()).size(), 1u);
    EXPECT_EQ(radar->radarSprite.width, 64.0f);
    EXPECT_EQ(radar->radarSprite.height, 16.0f);
}

TEST_F(WeatherDraw, APictureReceivedWhileHiddenIsLoadedOnTheFirstFrameThatShowsIt) {
    BuildRadar(kRadarPlace);
    Send(Picture(40, 30, 0, 0, 200));
    // Profile 2 hides WeatherFull, and so does a replay.
    EXPECT_TRUE(Frame(1).empty());
    // A global that other tests see as well. The check before it is put back is an EXPECT, which
    // goes on after a failure, so the reset below is still reached.
    orvane::replayActive = true;
    EXPECT_TRUE(Frame(0).empty());
    orvane::replayActive = false;
    // A hidden frame returns without touching the pending picture; if it cleared the flag, the
    // picture would not appear once the widget is shown.
    EXPECT_TRUE(radar->radarReloadPending);
    EXPECT_FALSE(radar->radarSprite.loaded);
    EXPECT_EQ(Radars(Frame(0)).size(), 1u);
    EXPECT_EQ(radar->radarSprite.width, 40.0f);
}

TEST_F(WeatherDraw, BadPicturesKeepTheRadarShownAndNoneClearsIt) {
    BuildRadar(kRadarPlace);
    const Bytes shown = Picture(40, 30, 0, 0, 200);
    Send(shown);
    ASSERT_EQ(Radars(Frame()).size(), 1u);
    Bytes huge = Picture(2, 2, 0, 0, 0);
    // A bitmap's width starts at byte 18 and its height at byte 22, both little-endian in four
    // bytes. Setting the lower two to 0xFF makes each 65535.
    huge[18] = huge[19] = huge[22] = huge[23] = 0xFF;
    const Bytes whole = Picture(64, 16, 200, 0, 0);
    const struct {
        const char* label;
        Bytes bytes;
    } rows[] = {
        // Its header is whole: it is stored, and its decoding fails at the frame.
        {"cut short", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2))},
        {"not a picture", Bytes(40, 0x5A)},
        {"a header claiming 65535 x 65535", huge},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Send(row.bytes);
        const auto& log = Frame();
        // Both ways of failing end alike: a picture refused on arrival never reaches the decoder,
        // and one that fails in the decoder must leave the old sprite in place.
        ASSERT_EQ(Radars(log).size(), 1u);
        EXPECT_EQ(radar->radarSprite.width, 40.0f);
        EXPECT_EQ(standin::LiveResources(device), 1 + 2 + 2)
            << "the font, the plate's and the radar's texture and sprite, nothing more";
    }
    radar->StoreRadarImage(nullptr, 0);
    EXPECT_TRUE(Radars(Frame()).empty()) << "0 bytes clear the radar";
    EXPECT_FALSE(radar->radarSprite.loaded);
    // A second frame after the clearing, to show that the earlier picture is not loaded again.
    EXPECT_TRUE(Radars(Frame()).empty());
}

// The radar's texture is created on the host's device in its default pool: it must go
// before a reset, and the picture held must come back afterwards.
TEST_F(WeatherDraw, ADeviceResetReleasesTheRadarAndTheNextFrameLoadsItAgain) {
    BuildRadar(kRadarPlace);
    Send(Picture(40, 30, 0, 0, 200));
    ASSERT_EQ(Radars(Frame()).size(), 1u);
    // The shared resources and the widget each hold objects on the device, so both must let go
    // before the count can reach 0.
    resources.ReleaseDeviceObjects();
    radar->ReleaseDeviceObjects();
    EXPECT_EQ(standin::LiveResources(device), 0);
    // The shared resources come back first, then the widget is laid out with them. No picture is
    // sent again: the frame decodes the bytes the widget kept.
    Load();
    radar->Initialize(screen, resources);
    ASSERT_EQ(Radars(Frame()).size(), 1u);
    EXPECT_EQ(radar->radarSprite.width, 40.0f);

    // A cleared radar stays cleared.
    radar->StoreRadarImage(nullptr, 0);
    // This frame takes the clearing in, so the release that follows has no picture left to bring
    // back.
    Frame();
    radar->ReleaseDeviceObjects();
    EXPECT_TRUE(Radars(Frame()).empty());
}

namespace {

// The plugin with WeatherFull on a 640 x 480 stand-in screen, its console a loopback peer
// and its listener on a port that was free.
class WeatherOverTheConsole : public testing::Test {
protected:
    WeatherOverTheConsole() : device(standin::CreateDevice(640, 480)) {
        // The tests read the draw log, not pixels.
        standin::SetRasterizing(device, false);
        screen.mDevice = device;
        screen.mWidth = 640;
        screen.mHeight = 480;
        screen.mOptionsLocation = 3; // on track
    }
    ~WeatherOverTheConsole() override {
        // The plugin holds objects on the device, so it goes first. Left to the members' own
        // destruction, it would go after the Release below.
        plugin.reset();
        device->Release();
    }

    void SetUp() override {
        // Both ports must be known before Orvane.ini is written, and the file must be there before
        // the session starts.
        ASSERT_TRUE(console.Open(0));
        listenPort = ConsolePeer::FreePort();
        ASSERT_NE(listenPort, 0) << "no free UDP port for the plugin's listener";
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n[RemoteConsole]\nAddress=127.0.0.1\n"
                                       "Port=" +
                                           std::to_string(console.Port()) +
                                           "\n[Plugin.ConsoleListener]\nPort=" +
                                           std::to_string(listenPort) + "\n");
        folder.WriteFile("ui.ini", "[Resolution]\nwidth=640\nheight=480\n"
                                   "[UI Widgets]\nWeatherFull.ini=radar.ini\n");
        // No image.id here, so the radar is the widget's only picture. Its corner is 100 + 20, 50
        // + 30, again at scale 1.
        folder.WriteFile("radar.ini", std::string("[WeatherFull]\navailable=1\n"
                                                  "image.left=100\nimage.top=50\n") +
                                          kRadarPlace);
        plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        plugin->StartSession();
        plugin->InitScreen(screen);
    }

    // Frames until one draws a radar whose picture is width pixels wide; false after two
    // seconds.
    bool FrameShowsRadarOfWidth(float width) {
        // The datagram arrives at a time of its own, so frames are drawn until its picture shows.
        // The width tells the new picture from the one drawn before.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            standin::ClearFrame(device, 0xFF000000);
            plugin->RenderScreenBeforeOverlays(screen);
            const auto radars = Radars(standin::DrawLog(device));
            if (radars.size() == 1 && plugin->widgetWeatherFull->radarSprite.width == width) {
                // A copy, since the next frame clears the log the pointer leads into.
                lastRadar = *radars.front();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void Send(const Bytes& datagram) {
        // A failed ASSERT leaves only this helper; the test that called it goes on, marked as
        // failed.
        ASSERT_TRUE(console.SendTo(listenPort, datagram.data(), datagram.size()));
    }

    ConsolePeer console;
    PluginFolder folder;
    uint16_t listenPort = 0;
    IDirect3DDevice9* device;
    ScreenInfoV01 screen = {};
    std::unique_ptr<orvane::ExampleInternalsPlugin> plugin;
    DrawRecord lastRadar;
};

} // namespace

TEST_F(WeatherOverTheConsole, TheRadarCommandChangesThePictureWeatherFullDraws) {
    plugin->RenderScreenBeforeOverlays(screen); // loads and configures
    // Must hold before anything is sent: a picture reaching an unconfigured widget is refused, and
    // each is sent only once.
    ASSERT_TRUE(plugin->widgetWeatherFull->common.initialized);

    Send(command::RadarPicture(Picture(40, 30, 0, 0, 200)));
    ASSERT_TRUE(FrameShowsRadarOfWidth(40.0f));
    EXPECT_FLOAT_EQ(lastRadar.left, 120.0f);
    EXPECT_FLOAT_EQ(lastRadar.top, 80.0f);
    EXPECT_FLOAT_EQ(lastRadar.right, 320.0f);

    Send(command::RadarPicture(Picture(64, 16, 200, 0, 0)));
    EXPECT_TRUE(FrameShowsRadarOfWidth(64.0f));

    // The screen goes and comes back: nothing stays on the old device, and the picture
    // held is drawn again once the widgets are laid out anew.
    plugin->UninitScreen(screen);
    EXPECT_EQ(standin::LiveResources(device), 0);
    plugin->InitScreen(screen);
    EXPECT_TRUE(FrameShowsRadarOfWidth(64.0f));

    // Not a picture: the one shown stays. Then 0 bytes clear the radar.
    Send(command::RadarImage(40, 40));
    Send(command::RadarImage(0, 0));
    // Until the clearing arrives, frames may still draw the radar, but only the 64 wide picture:
    // the 40 bytes that are no picture must not have replaced it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool cleared = false;
    while (!cleared && std::chrono::steady_clock::now() < deadline) {
        standin::ClearFrame(device, 0xFF000000);
        plugin->RenderScreenBeforeOverlays(screen);
        cleared = Radars(standin::DrawLog(device)).empty();
        EXPECT_TRUE(cleared || plugin->widgetWeatherFull->radarSprite.width == 64.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(cleared);
}

// The console sends pictures while frames decode and draw them: every radar drawn is one
// whole picture, its size that of one of those sent (run under the thread checker too).
TEST_F(WeatherOverTheConsole, PicturesArrivingDuringFramesAreTakenWhole) {
    plugin->RenderScreenBeforeOverlays(screen);
    const Bytes pictures[] = {command::RadarPicture(Picture(40, 30, 0, 0, 200)),
                              command::RadarPicture(Picture(64, 16, 200, 0, 0))};
    // Atomic because the test's thread writes it while the sender reads it.
    std::atomic<bool> sending{true};
    std::thread sender([&] {
        // The sender has a socket of its own. Should it fail to open, nothing is sent and the
        // count of drawn frames at the end stays 0.
        ConsolePeer from;
        if (!from.Open(0)) {
            return;
        }
        // Alternates the two sizes, about one a millisecond against a frame every two or more, so
        // that arrivals fall inside frames as well as between them.
        for (std::size_t i = 0; sending; ++i) {
            const Bytes& next = pictures[i % 2];
            from.SendTo(listenPort, next.data(), next.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int drawn = 0;
    for (int frame = 0; frame < 150; ++frame) {
        standin::ClearFrame(device, 0xFF000000);
        plugin->RenderScreenBeforeOverlays(screen);
        const orvane::Sprite& sprite = plugin->widgetWeatherFull->radarSprite;
        if (sprite.loaded) {
            ++drawn;
            // Width and height are checked as a pair: 40 x 16 would be a mix of the two pictures.
            const bool first = sprite.width == 40.0f && sprite.height == 30.0f;
            const bool second = sprite.width == 64.0f && sprite.height == 16.0f;
            ASSERT_TRUE(first || second) << sprite.width << " x " << sprite.height;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sending = false;
    sender.join();
    // Without this the test would pass with no radar loaded, having compared nothing.
    EXPECT_GT(drawn, 0) << "no picture arrived";
}
