/*
 * Gives the real keyboard focus through SetFocus and leaves the key presses as no-ops.
 */
#include "SimKeyboard.h"

#include "win32/Win32.h"

namespace SimKeyboard {

bool CanPressKeys() {
    return false;
}

void TakeFocus(void* window) {
    SetFocus(static_cast<HWND>(window));
}

void SetKeyDown(int, bool) {}

void ReleaseAllKeys() {}

} // namespace SimKeyboard
