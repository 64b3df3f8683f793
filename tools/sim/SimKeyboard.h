#pragma once
// The keyboard the simulation stand-in presses for the plugin. On Linux it is the
// stand-in's key table and focus window, shared with the plugin through the platform
// library (SimKeyboardStandIn.cpp); on Windows the real keyboard, which a script does
// not press (SimKeyboardWindows.cpp).

namespace SimKeyboard {

// Whether scripted keys reach the plugin's key reads on this build.
bool CanPressKeys();

// Gives the keyboard focus to the host's window, as when it is in front.
void TakeFocus(void* window);

void SetKeyDown(int virtualKey, bool down);
void ReleaseAllKeys();

} // namespace SimKeyboard
