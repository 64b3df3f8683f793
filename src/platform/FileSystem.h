#pragma once
// Opening files by the Windows paths the plugin builds ("...\Orvane\Orvane.ini").

#include <cstdio>
#include <string>

namespace platform {

// The path as the platform's file calls want it: unchanged on Windows; with every '\'
// turned into '/' elsewhere. The one place where separators are mapped.
std::string NativePath(const char* path);

// fopen on the native path; null when the file cannot be opened.
std::FILE* OpenFile(const char* path, const char* mode);

} // namespace platform
