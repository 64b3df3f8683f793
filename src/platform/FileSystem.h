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

// The file opened for reading in binary mode, only when it is a regular file: null for a
// device, a FIFO (opened without waiting for a writer) or a folder.
std::FILE* OpenRegularFile(const char* path);

} // namespace platform
