#include "SimKeyboard.h"

#include "win32/StandInInput.h"

namespace SimKeyboard {

bool CanPressKeys() {
    return true;
}

void TakeFocus(void* window) {
    standin::SetFocusWindow(static_cast<HWND>(window));
}

void SetKeyDown(int virtualKey, bool down) {
    standin::SetKeyDown(virtualKey, down);
}

void ReleaseAllKeys() {
    standin::ReleaseAllKeys();
}

} // namespace SimKeyboard
