#pragma once
// Controls of the stand-in's keyboard and focus (Linux build only): the simulation
// stand-in and the tests say which keys are down and which window has the focus.

#include "win32/Win32.h"

namespace standin {

void SetKeyDown(int virtualKey, bool down);
void ReleaseAllKeys();
void SetFocusWindow(HWND window);

} // namespace standin
