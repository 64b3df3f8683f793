#pragma once
// Reads of the INI files (settings, UI, widget and mapping files). A file path that is
// empty (one that did not fit its field) reads as a missing file.

#include <cstddef>
#include <cstdint>

namespace orvane {

// The key as a signed 32-bit integer, or the default.
int32_t ReadProfileInt(const char* file, const char* section, const char* key,
                       int32_t defaultValue);

// The key's text cut to size - 1 characters, or the default; the length read.
std::size_t ReadProfileString(const char* file, const char* section, const char* key,
                              const char* defaultValue, char* buffer, std::size_t size);

} // namespace orvane
