// The stand-in's keyboard and focus, read by the plugin as the system's: a place typed
// with a camera modifier becomes the host's camera switch.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PluginFolder.h"
#include "ScoringScript.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "win32/StandInInput.h"

using orvane::ExampleInternalsPlugin;

namespace {

constexpr int kShift = 0x10;

class HotkeyStandIn : public testing::Test {
protected:
    void TearDown() override {
        standin::ReleaseAllKeys();
        standin::SetFocusWindow(nullptr);
    }

    // One frame in which only these keys are down.
    void Frame(InternalsPluginV05& host, std::initializer_list<int> keys) {
        standin::ReleaseAllKeys();
        for (int key : keys) {
            standin::SetKeyDown(key, true);
        }
        host.UpdateHardware(0.1);
    }

    // Only the addresses are used, as two distinct window handles.
    int windowTag = 0;
    int otherWindowTag = 0;
};

} // namespace

TEST_F(HotkeyStandIn, TypedPlaceWithSwingmanBecomesTheCameraSwitch) {
    PluginFolder folder;
    folder.WriteFile("Orvane.ini", "[Keyboard.CameraControl]\n2.key.virtualCode=50\n"
                                   "4.key.virtualCode=52\n"
                                   "camera.swingman.modifier.virtualCode=16\n");
    auto plugin = std::make_unique<ExampleInternalsPlugin>();
    InternalsPluginV05& host = *plugin;
    host.SetEnvironment(folder.Environment());
    host.StartSession();
    ScreenInfoV01 screen = {};
    screen.mAppWindow = &windowTag;
    host.InitScreen(screen);

    // Another window in front: nothing is read.
    standin::SetFocusWindow(reinterpret_cast<HWND>(&otherWindowTag));
    Frame(host, {});
    Frame(host, {kShift, '4'});
    EXPECT_EQ(plugin->typedNumber, 0);

    standin::SetFocusWindow(reinterpret_cast<HWND>(&windowTag));
    Frame(host, {});
    Frame(host, {kShift, '4'});
    // The empty frame separates the two key presses.
    Frame(host, {});
    Frame(host, {'2'});
    // Half a second without keys ends the number: 4, then 2, gives 42.
    for (int i = 0; i < 5; ++i) {
        Frame(host, {});
    }
    ASSERT_EQ(plugin->pendingPlace, 42);

    ScoringScript script;
    // Slot and place differ, so a place passed on as a slot would show.
    script.Car(17, "Lena Marsh").Place(42);
    host.UpdateScoring(script.Info());
    CameraControlInfoV01 camera = {};
    EXPECT_EQ(host.WantsToViewVehicle(camera), 1);
    EXPECT_EQ(camera.mID, 17);
    EXPECT_EQ(camera.mCameraType, 3);
    EXPECT_EQ(plugin->focusedSlotId, 17);
}
