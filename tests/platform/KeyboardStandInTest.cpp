// The stand-in's keyboard and focus: what the controls set is what the plugin's polling sees.

#include "win32/StandInInput.h"
#include "win32/Win32.h"

#include <gtest/gtest.h>

#include <thread>

#include "DynamicLibrary.h"

namespace {

constexpr SHORT kDownBit = static_cast<SHORT>(0x8000);
constexpr int kShift = 0x10;
constexpr int kF1 = 0x70;

bool IsDown(int virtualKey) {
    return (GetAsyncKeyState(virtualKey) & kDownBit) != 0;
}

class KeyboardStandInTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        standin::ReleaseAllKeys();
        standin::SetFocusWindow(nullptr);
    }
};

TEST_F(KeyboardStandInTest, KeyIsDownUntilReleased) {
    EXPECT_FALSE(IsDown('A'));
    standin::SetKeyDown('A', true);
    EXPECT_TRUE(IsDown('A'));
    EXPECT_FALSE(IsDown('B'));
    EXPECT_FALSE(IsDown('a')); // lower-case letters are other codes

    standin::SetKeyDown('A', false);
    EXPECT_FALSE(IsDown('A'));
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
}

TEST_F(KeyboardStandInTest, ReleaseAllKeysClearsEveryKey) {
    const int keys[] = {1, '0', 'Z', kShift, kF1, 254};
    for (int key : keys) {
        standin::SetKeyDown(key, true);
    }
    for (int key : keys) {
        EXPECT_TRUE(IsDown(key)) << key;
    }
    standin::ReleaseAllKeys();
    for (int key : keys) {
        EXPECT_FALSE(IsDown(key)) << key;
    }
}

TEST_F(KeyboardStandInTest, CodesOutsideTheRangeAreNeverDown) {
    const int codes[] = {0, 255, 256, -1, 1000, -1000};
    for (int code : codes) {
        standin::SetKeyDown(code, true);
    }
    for (int code : codes) {
        EXPECT_EQ(GetAsyncKeyState(code), 0) << code;
    }
    // A code out of range must not land on a neighbour in the table.
    for (int code = 1; code <= 254; ++code) {
        EXPECT_FALSE(IsDown(code)) << code;
    }
}

TEST_F(KeyboardStandInTest, KeysSetOnAnotherThreadAreSeen) {
    // The simulation stand-in presses keys on its own thread while the plugin polls.
    std::thread presser([] {
        for (int i = 0; i < 1000; ++i) {
            standin::SetKeyDown(kF1, i % 2 == 0);
        }
        standin::SetKeyDown(kF1, true);
    });
    while (!IsDown(kF1)) {
        std::this_thread::yield();
    }
    presser.join();
    EXPECT_TRUE(IsDown(kF1));
}

TEST_F(KeyboardStandInTest, FocusFollowsTheControl) {
    EXPECT_EQ(GetFocus(), nullptr);
    int gameWindow = 0;
    int otherWindow = 0;
    const HWND game = reinterpret_cast<HWND>(&gameWindow);
    const HWND other = reinterpret_cast<HWND>(&otherWindow);

    standin::SetFocusWindow(game);
    EXPECT_EQ(GetFocus(), game);
    standin::SetFocusWindow(other);
    EXPECT_EQ(GetFocus(), other);
    standin::SetFocusWindow(nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

// Regression: the host's key presses and focus never reached the plugin library, which
// had a key table and a focus window of its own. One platform library serves both, as
// the system's DLLs do on Windows.
TEST_F(KeyboardStandInTest, ThePluginLibraryReadsTheHostsKeysAndFocus) {
    platform::DynamicLibrary plugin;
    ASSERT_TRUE(plugin.Open(ORVANE_PLUGIN_PATH)) << plugin.LastError();
    // Looked up through the plugin library, so these are the calls it makes itself. The
    // stand-in's calls have C++ linkage: their names are the mangled ones.
    using KeyState = SHORT (*)(int);
    using Focus = HWND (*)();
    const auto pluginKeyState = reinterpret_cast<KeyState>(plugin.Symbol("_Z16GetAsyncKeyStatei"));
    const auto pluginFocus = reinterpret_cast<Focus>(plugin.Symbol("_Z8GetFocusv"));
    ASSERT_NE(pluginKeyState, nullptr);
    ASSERT_NE(pluginFocus, nullptr);

    standin::SetKeyDown('7', true);
    EXPECT_NE(pluginKeyState('7') & kDownBit, 0);
    standin::SetKeyDown('7', false);
    EXPECT_EQ(pluginKeyState('7'), 0);
    int hostWindow = 0;
    standin::SetFocusWindow(reinterpret_cast<HWND>(&hostWindow));
    EXPECT_EQ(pluginFocus(), reinterpret_cast<HWND>(&hostWindow));
}

} // namespace
