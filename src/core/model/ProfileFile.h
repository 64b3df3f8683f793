#pragma once
// Reads of the INI files (settings, UI, widget and mapping files). A file path that is
// empty (one that did not fit its field) reads as a missing file.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvane {

// The key as a signed 32-bit integer, or the default.
int32_t ReadProfileInt(const char* file, const char* section, const char* key,
                       int32_t defaultValue);

// The 0-based index of an id a file counts from 1 (0 naming none): the id minus one,
// computed without overflow. The least 32-bit id has no index below it and is none (-1).
int32_t IndexOfFileId(int32_t fileId);

// The key's text cut to size - 1 characters, or the default; the length read.
std::size_t ReadProfileString(const char* file, const char* section, const char* key,
                              const char* defaultValue, char* buffer, std::size_t size);

// The lines of the section ("key=value\0key=value\0\0") in one call; the count of
// characters written before the last terminator. A count of size - 2 or more may be a
// list cut to the buffer. A missing file or section gives an empty list.
std::size_t ReadProfileSection(const char* file, const char* section, char* buffer,
                               std::size_t size);

// The whole file into buffer, in one read: the count of bytes read, or nothing when the file
// cannot be opened or read, or holds more than size bytes.
std::optional<std::size_t> ReadProfileFile(const char* file, char* buffer, std::size_t size);

// How many reads the calls above have asked of the system so far (each a file opened and
// parsed): what a first update costs, the same on both builds.
std::size_t ProfileReadCount();

} // namespace orvane
