// The shared fonts, colours and pictures, loaded through the Direct3D stand-in, whose
// draw log and resource count show what was created.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/Sprite.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::DrawingResources;
using orvane::ExampleInternalsPlugin;
using orvane::Sprite;

namespace {

// Owns one reference to the device and releases it at the end of the scope. Tests that use
// DrawingResources or Sprite directly declare this first, so that C++ destroys it last and the
// fonts and pictures go before their device. Pass it by reference: a copy would release the same
// device twice.
struct Device {
    explicit Device(int width = 1920, int height = 1080)
        : device(standin::CreateDevice(width, height)) {}
    ~Device() { device->Release(); }
    IDirect3DDevice9* device;
};

// The height the stand-in was asked to create a font with, read back by drawing.
int FontHeight(const Device& screen, ID3DXFont* font) {
    standin::ClearFrame(screen.device, 0xFF000000);
    RECT rect = {0, 0, 200, 100};
    font->DrawTextA(nullptr, "Ag", -1, &rect, DT_LEFT, 0xFFFFFFFF);
    const auto& log = standin::DrawLog(screen.device);
    // An empty log gives -1, which no expected height equals, so a font that draws nothing fails
    // the comparison instead of reading the back of an empty log.
    return log.empty() ? -1 : log.back().fontHeight;
}

} // namespace

TEST(DrawingResources, ScaleFactorsAndFontHeights) {
    struct Row {
        const char* resolution;
        int screenWidth;
        int screenHeight;
        float scaleX;
        float scaleY;
        float minScale;
        int fontHeight; // of a font of size 13
    };
    // Each scale is the screen side divided by the design side, and the smaller one sizes the
    // fonts. Without a [Resolution] section the design is 800 x 600: 1920 / 800 = 2.4 and 1080 /
    // 600 = 1.8, so a font of 13 becomes 23.4, cut to 23. Sides of zero or less give the same
    // scales as that default, here 1 on an 800 x 600 screen. In the last row 13 x 0.5 = 6.5 is cut
    // to 6.
    const Row rows[] = {
        {"", 1920, 1080, 2.4f, 1.8f, 1.8f, 23},
        {"[Resolution]\nwidth=1920\nheight=1080\n", 1920, 1080, 1.0f, 1.0f, 1.0f, 13},
        {"[Resolution]\nwidth=960\nheight=540\n", 1920, 1080, 2.0f, 2.0f, 2.0f, 26},
        {"[Resolution]\nwidth=0\nheight=-5\n", 800, 600, 1.0f, 1.0f, 1.0f, 13},
        {"[Resolution]\nwidth=1600\nheight=600\n", 800, 600, 0.5f, 1.0f, 0.5f, 6},
    };
    for (const Row& row : rows) {
        TempFolder temp;
        temp.Write("ui.ini", std::string(row.resolution) + "[Font List]\ncount=1\n");
        Device screen(row.screenWidth, row.screenHeight);
        DrawingResources resources;
        resources.Load(screen.device, row.screenWidth, row.screenHeight,
                       temp.File("ui.ini").c_str(), "");
        EXPECT_FLOAT_EQ(resources.scaleX, row.scaleX) << row.resolution;
        EXPECT_FLOAT_EQ(resources.scaleY, row.scaleY) << row.resolution;
        EXPECT_FLOAT_EQ(resources.minScale, row.minScale) << row.resolution;
        // A positive design height is also the mark of loaded resources, since releasing them sets
        // it back to 0. It must therefore stay positive even when the file asks for -5.
        EXPECT_GT(resources.designHeight, 0);
        ASSERT_NE(resources.Font(0), nullptr);
        EXPECT_EQ(FontHeight(screen, resources.Font(0)), row.fontHeight) << row.resolution;
    }
}

// A font size whose scaled height leaves 32 bits was converted unchecked (undefined, and
// on x86 the least 32-bit height): it is held at the nearest 32-bit end.
TEST(DrawingResources, FontHeightsBeyond32BitsAreHeldAtTheEnds) {
    struct Row {
        const char* size;
        int screenHeight; // of an 800 x 600 design, so the scale is screenHeight / 600
        int fontHeight;
    };
    // At a height of 1080 the scale is 1.8, so the largest and least sizes come to about 3.87
    // thousand million on either side of zero, well outside 32 bits. The last row, 1000000 x 1.8 =
    // 1800000, stays in range and shows that large heights which fit are still scaled normally.
    const Row rows[] = {
        {"2147483647", 1080, INT32_MAX},
        {"2147483647", 600, INT32_MAX}, // as a float, 2^31: just past the end already
        {"-2147483648", 1080, INT32_MIN},
        {"1000000", 1080, 1800000},
    };
    for (const Row& row : rows) {
        TempFolder temp;
        temp.Write("ui.ini", std::string("[Font List]\ncount=1\nfont.1.size=") + row.size + "\n");
        // Keeps the screen at 4:3 like the design, so both axes have the same scale and it does
        // not matter which one is the smaller: 1080 gives a width of 1440, and 1440 / 800 is 1.8
        // as well.
        const int screenWidth = row.screenHeight * 4 / 3;
        Device screen(screenWidth, row.screenHeight);
        DrawingResources resources;
        resources.Load(screen.device, screenWidth, row.screenHeight, temp.File("ui.ini").c_str(),
                       "");
        ASSERT_NE(resources.Font(0), nullptr) << row.size;
        EXPECT_EQ(FontHeight(screen, resources.Font(0)), row.fontHeight) << row.size;
    }
}

TEST(DrawingResources, FontsTakeTheirKeysOrDefaults) {
    TempFolder temp;
    // Keys count from 1 and ids from 0, so font.2 is read back as Font(1). The first font has no
    // keys and shows the defaults, Arial at weight 400.
    temp.Write(
        "ui.ini",
        "[Font List]\ncount=3\nfont.2.name=Liberation Serif\nfont.2.size=20\nfont.2.weight=700\n"
        "font.3.name=No Such Face At All\n");
    // The screen equals the default design of 800 x 600, so the scale is 1 and the size of 20 is
    // also the height that is drawn.
    Device screen(800, 600);
    DrawingResources resources;
    resources.Load(screen.device, 800, 600, temp.File("ui.ini").c_str(), "");

    ASSERT_NE(resources.Font(0), nullptr);
    ASSERT_NE(resources.Font(1), nullptr);
    ASSERT_NE(resources.Font(2), nullptr) << "an unknown face falls back to another";
    // Id 3 lies inside the table but past the count of 3, so its slot is still empty. The ids in
    // the loop further down lie outside the table itself.
    EXPECT_EQ(resources.Font(3), nullptr);
    // Called for its draw alone: it puts an entry at the back of the draw log, which the next two
    // lines inspect.
    FontHeight(screen, resources.Font(0));
    EXPECT_EQ(standin::DrawLog(screen.device).back().fontFace, "Arial");
    EXPECT_EQ(standin::DrawLog(screen.device).back().fontWeight, 400);
    FontHeight(screen, resources.Font(1));
    EXPECT_EQ(standin::DrawLog(screen.device).back().fontFace, "Liberation Serif");
    EXPECT_EQ(standin::DrawLog(screen.device).back().fontHeight, 20);
    EXPECT_EQ(standin::DrawLog(screen.device).back().fontWeight, 700);
    for (int id : {-1, -3, 20, 21, 500}) {
        EXPECT_EQ(resources.Font(id), nullptr) << id;
    }
}

TEST(DrawingResources, ColoursPackTheLowEightBitsOfEachComponent) {
    TempFolder temp;
    // The packed order is alpha, red, green, blue. For the first colour 300 keeps its low byte 44,
    // which is 2C, 16 is 10 and 128 is 80, giving 802C0010. For the third, -1 becomes FF and 256
    // becomes 00, giving 00FF0001. The second colour has no keys on purpose.
    temp.Write("ui.ini", "[Color List]\ncount=3\n"
                         "color.1.r=300\ncolor.1.g=0\ncolor.1.b=16\ncolor.1.a=128\n"
                         "color.3.r=-1\ncolor.3.g=256\ncolor.3.b=1\ncolor.3.a=0\n");
    Device screen;
    DrawingResources resources;
    resources.Load(screen.device, 1920, 1080, temp.File("ui.ini").c_str(), "");

    EXPECT_EQ(resources.colors[0], 0x802C0010u);
    EXPECT_EQ(resources.colors[1], 0xFFFFFFFFu) << "a colour with no keys is opaque white";
    EXPECT_EQ(resources.colors[2], 0x00FF0001u);
    // An id outside the table, below zero or from 20 up, hands back the caller's fallback colour
    // unchanged.
    EXPECT_EQ(resources.Color(-3, 0x12345678u), 0x12345678u);
    EXPECT_EQ(resources.Color(20, 0x12345678u), 0x12345678u);
}

TEST(DrawingResources, ListCountsAreBoundedByTheirTables) {
    struct Row {
        const char* count;
        int loaded;
    };
    // One count is used for all three lists. A negative count loads nothing, and 500 loads 200
    // pictures but 20 fonts and 20 colours, because each list stops at its own limit.
    for (const Row row : {Row{"-3", 0}, Row{"0", 0}, Row{"2", 2}, Row{"500", 200}}) {
        TempFolder temp;
        temp.Write("Orvane/dot.bmp", Bitmap(2, 2, 255, 0, 0));
        std::string images = std::string("[Image List]\ncount=") + row.count + "\n";
        std::string colors = std::string("[Color List]\ncount=") + row.count + "\n";
        // Writes one entry more than the 200 pictures that may load, so the limit has to come from
        // the table and not from the file running out of keys.
        for (int n = 1; n <= 201; ++n) {
            images += "image." + std::to_string(n) + ".src=dot.bmp\n";
            // A red of 1 makes the packed colour non-zero whatever the other components are. That
            // lets the loop below count loaded colours as those that differ from 0, the value of
            // an untouched entry.
            colors += "color." + std::to_string(n) + ".r=1\n";
        }
        const std::string ui = images + colors + "[Font List]\ncount=" + row.count + "\n";
        temp.Write("Orvane/ui.ini", ui);
        Device screen(800, 600);
        DrawingResources resources;
        resources.Load(screen.device, 800, 600, temp.File("Orvane/ui.ini").c_str(),
                       (temp.Path() + "/Orvane/").c_str());

        int loadedImages = 0;
        for (const Sprite& sprite : resources.images) {
            loadedImages += sprite.loaded ? 1 : 0;
        }
        int fonts = 0;
        for (int i = 0; i < DrawingResources::kFontCount; ++i) {
            fonts += resources.Font(i) != nullptr ? 1 : 0;
        }
        int colours = 0;
        for (uint32_t colour : resources.colors) {
            colours += colour != 0 ? 1 : 0;
        }
        EXPECT_EQ(loadedImages, row.loaded) << row.count;
        EXPECT_EQ(fonts, row.loaded < 20 ? row.loaded : 20) << row.count;
        EXPECT_EQ(colours, row.loaded < 20 ? row.loaded : 20) << row.count;
    }
}

TEST(DrawingResources, PicturesLoadFromTheBaseFolderOrFailAtOneHundredPixels) {
    TempFolder temp;
    temp.Write("Orvane/wide.bmp", Bitmap(300, 100, 0, 0, 255));
    temp.Write("Orvane/empty.png", "");
    temp.Write("Orvane/text.png", "not a picture at all");
    const std::string longName(300, 'n');
    // The four failing pictures fail in different ways: image 2 names a file that does not exist,
    // image 3 has no src key, image 4 is an empty file and image 5 is not a picture. The avatar's
    // name of 300 characters has no file behind it either.
    temp.Write("Orvane/ui.ini",
               "[Image List]\ncount=5\nimage.1.src=wide.bmp\nimage.2.src=missing.png\n"
               "image.4.src=empty.png\nimage.5.src=text.png\n"
               "[Logo List]\ncount=1\nlogo.1.src=wide.bmp\n"
               "[Avatar List]\ncount=1\navatar.1.src=" +
                   longName + "\n");
    Device screen;
    DrawingResources resources;
    const std::string base = temp.Path() + "/Orvane/";
    resources.Load(screen.device, 1920, 1080, temp.File("Orvane/ui.ini").c_str(), base.c_str());

    EXPECT_TRUE(resources.images[0].loaded);
    // The size stays in picture pixels. The screen scale here is 2.4 by 1.8 against the default
    // design, and loading does not apply it.
    EXPECT_EQ(resources.images[0].width, 300.0f);
    EXPECT_EQ(resources.images[0].height, 100.0f);
    // These are indexes from 0, so they stand for images 2 to 5 of the file. A size of 100 marks a
    // load that was tried and failed, as opposed to the 10 of an entry that was not tried.
    for (int failed : {1, 2, 3, 4}) {
        EXPECT_FALSE(resources.images[failed].loaded) << failed;
        EXPECT_EQ(resources.images[failed].width, 100.0f) << failed;
        EXPECT_EQ(resources.images[failed].height, 100.0f) << failed;
    }
    EXPECT_TRUE(resources.logos[0].loaded);
    EXPECT_FALSE(resources.avatars[0].loaded);
    EXPECT_EQ(resources.images[5].width, 10.0f) << "entries beyond the count are untouched";

    resources.images[0].SetPosition(40, 50);
    // The size asked for is turned into a scale of the picture's own size: 150 / 300 and 50 / 100
    // are both 0.5. The drawn rectangle then runs from 40 to 40 + 150 = 190 across and from 50 to
    // 50 + 50 = 100 down.
    resources.images[0].SetSize(150, 50);
    EXPECT_FLOAT_EQ(resources.images[0].scale.x, 0.5f);
    EXPECT_FLOAT_EQ(resources.images[0].scale.y, 0.5f);
    standin::ClearFrame(screen.device, 0xFF000000);
    resources.images[0].Draw(0xFFFFFFFF);
    resources.images[1].Draw(0xFFFFFFFF);
    const auto& log = standin::DrawLog(screen.device);
    ASSERT_EQ(log.size(), 1u) << "an unloaded picture draws nothing";
    EXPECT_FLOAT_EQ(log[0].left, 40.0f);
    EXPECT_FLOAT_EQ(log[0].top, 50.0f);
    EXPECT_FLOAT_EQ(log[0].right, 190.0f);
    EXPECT_FLOAT_EQ(log[0].bottom, 100.0f);
    EXPECT_EQ(log[0].color, 0xFFFFFFFFu);
}

// A base folder of 790 characters and a picture name of 254 do not fit the 999 of a
// path: the load fails as for a missing file, and nothing is written past the path.
TEST(DrawingResources, PicturePathLongerThanItsBufferIsAFailedLoad) {
    TempFolder temp;
    temp.Write("ui.ini", "[Image List]\ncount=1\nimage.1.src=" + std::string(254, 'p') + "\n");
    // 1 + 788 + 1 = 790 characters, and with the 254 of the picture name the path would need 1044.
    const std::string base = "/" + std::string(788, 'b') + "/";
    Device screen;
    DrawingResources resources;
    resources.Load(screen.device, 1920, 1080, temp.File("ui.ini").c_str(), base.c_str());
    EXPECT_FALSE(resources.images[0].loaded);
    EXPECT_EQ(resources.images[0].width, 100.0f);
    // The file lists no fonts and no other picture, so a live object here could only be a texture
    // or sprite left by the failed load.
    EXPECT_EQ(standin::LiveResources(screen.device), 0);
}

TEST(DrawingResources, ReloadingAndReleasingLeaveNothingBehind) {
    TempFolder temp;
    temp.Write("Orvane/dot.bmp", Bitmap(4, 4, 0, 255, 0));
    temp.Write("Orvane/ui.ini", "[Font List]\ncount=2\n[Image List]\ncount=2\nimage.1.src=dot.bmp\n"
                                "image.2.src=dot.bmp\n[Logo List]\ncount=1\nlogo.1.src=dot.bmp\n");
    Device screen;
    const std::string base = temp.Path() + "/Orvane/";
    DrawingResources resources;
    resources.Load(screen.device, 1920, 1080, temp.File("Orvane/ui.ini").c_str(), base.c_str());
    const int afterFirstLoad = standin::LiveResources(screen.device);
    EXPECT_EQ(afterFirstLoad, 2 + 3 * 2)
        << "two fonts, three pictures with a texture and a sprite each";

    // Loads over the first set without a release in between, so Load itself has to free the old
    // fonts and pictures. Otherwise the count would go from 8 to 16.
    resources.Load(screen.device, 1920, 1080, temp.File("Orvane/ui.ini").c_str(), base.c_str());
    EXPECT_EQ(standin::LiveResources(screen.device), afterFirstLoad)
        << "a reload releases what it replaces";

    resources.ReleaseDeviceObjects();
    EXPECT_EQ(standin::LiveResources(screen.device), 0);
    EXPECT_EQ(resources.designHeight, 0) << "the next frame loads again";
}

TEST(Sprite, PictureFromMemory) {
    Device screen;
    const std::string picture = Bitmap(30, 20, 10, 20, 30);
    Sprite sprite;
    sprite.LoadFromMemory(screen.device, reinterpret_cast<const uint8_t*>(picture.data()),
                          static_cast<uint32_t>(picture.size()));
    EXPECT_TRUE(sprite.loaded);
    EXPECT_EQ(sprite.width, 30.0f);

    // A picture that claims more than the largest accepted side is never decoded.
    std::string huge = Bitmap(2, 2, 0, 0, 0);
    // A BMP header stores the width at byte 18, low byte first, so 00 20 reads as 2000
    // hexadecimal, or 8192. The pixel data still belongs to a 2 x 2 picture.
    huge[18] = 0x00;
    huge[19] = 0x20; // 8192 wide
    const std::string garbage = "PNG? no";
    // Both bad pictures are loaded over the good one. The sprite must become unloaded yet keep the
    // width of 30, unlike a failed load from a file, which sets 100.
    for (const std::string* bytes : std::initializer_list<const std::string*>{&huge, &garbage}) {
        sprite.LoadFromMemory(screen.device, reinterpret_cast<const uint8_t*>(bytes->data()),
                              static_cast<uint32_t>(bytes->size()));
        EXPECT_FALSE(sprite.loaded);
        EXPECT_EQ(sprite.width, 30.0f) << "a failed load from memory keeps the size";
    }
    // A null pointer with a non-zero size counts as a failed load too. The sprite still exists
    // when the resources are counted next, so the failed loads must already have freed the first
    // picture's objects.
    sprite.LoadFromMemory(screen.device, nullptr, 100);
    EXPECT_FALSE(sprite.loaded);
    EXPECT_EQ(standin::LiveResources(screen.device), 0);
}

// The host's device must not be kept alive, nor its objects drawn on the next device.
TEST(PluginScreen, NothingCreatedOnTheDeviceOutlivesUninitScreen) {
    PluginFolder folder;
    folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n");
    folder.WriteFile("dot.bmp", Bitmap(4, 4, 255, 255, 0));
    folder.WriteFile("ui.ini", "[Font List]\ncount=3\n[Image List]\ncount=1\nimage.1.src=dot.bmp\n"
                               "[Avatar List]\ncount=1\navatar.1.src=dot.bmp\n");
    // The plugin is declared before the device and so is destroyed after it. It cannot leave the
    // release to its destructor; UninitScreen has to let go of everything while the device still
    // exists.
    auto plugin = std::make_unique<ExampleInternalsPlugin>();
    plugin->SetEnvironment(folder.Environment());
    Device screen;
    ScreenInfoV01 info = {};
    info.mDevice = screen.device;
    info.mWidth = 1920;
    info.mHeight = 1080;
    info.mOptionsLocation = 3;

    plugin->InitScreen(info);
    plugin->StartSession();
    // The resources are counted after a frame because rendering is what loads them. Three fonts
    // plus two pictures, each with a texture and a sprite, make 7.
    plugin->RenderScreenBeforeOverlays(info);
    EXPECT_EQ(standin::LiveResources(screen.device), 3 + 2 * 2);
    EXPECT_TRUE(plugin->resources.images[0].loaded);

    // Direct3D 9 refuses to reset a device while objects in its default memory pool are still
    // held, so the plugin has to drop them here and not after the reset.
    plugin->PreReset(info);
    EXPECT_EQ(standin::LiveResources(screen.device), 0) << "PreReset";
    plugin->RenderScreenBeforeOverlays(info);
    EXPECT_EQ(standin::LiveResources(screen.device), 0)
        << "nothing is drawn or loaded before PostReset";
    plugin->PostReset(info);
    // PostReset allows drawing again, and this frame brings back the same 7 objects.
    plugin->RenderScreenBeforeOverlays(info);
    EXPECT_EQ(standin::LiveResources(screen.device), 3 + 2 * 2);

    plugin->UninitScreen(info);
    EXPECT_EQ(standin::LiveResources(screen.device), 0) << "UninitScreen";
    EXPECT_EQ(plugin->resources.designHeight, 0);
}
