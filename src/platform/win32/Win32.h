#pragma once
// The Win32 subset the plugin calls. On Windows these are the system's own; elsewhere
// the stand-in (Win32StandIn.cpp) provides the same names and behaviour.

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using INT = int;
using BOOL = int;
using SHORT = int16_t;
using LONG = int32_t;
using ULONG = uint32_t;
using HRESULT = int32_t;
using LPCSTR = const char*;
using LPSTR = char*;

struct HWND__;
using HWND = HWND__*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName);
DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
SHORT GetAsyncKeyState(int virtualKey);
HWND GetFocus();
void Sleep(DWORD milliseconds);
#endif
