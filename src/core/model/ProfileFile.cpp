/*
 * Reads INI files through the Win32 profile calls, plus one plain read of a whole file. Each
 * reader checks its arguments first and turns a null or empty path away with the default or an
 * empty result, without asking the system. A request that passes adds one to a shared counter just
 * before its call, so ProfileReadCount leaves out those turned away.
 */
#include "core/model/ProfileFile.h"

#include "FileSystem.h"
#include "core/model/BoundedText.h"
#include "win32/Win32.h"

#include <atomic>
#include <cstdio>

namespace orvane {

namespace {
bool IsUsable(const char* file) {
    return file != nullptr && file[0] != '\0';
}

// Relaxed order is enough: the number guards no other data.
std::atomic<std::size_t> systemReads{0};
} // namespace

int32_t ReadProfileInt(const char* file, const char* section, const char* key,
                       int32_t defaultValue) {
    if (!IsUsable(file)) {
        return defaultValue;
    }
    systemReads.fetch_add(1, std::memory_order_relaxed);
    // The call answers unsigned; a negative value comes back as its two's complement.
    return static_cast<int32_t>(GetPrivateProfileIntA(section, key, defaultValue, file));
}

int32_t IndexOfFileId(int32_t fileId) {
    // INT32_MIN - 1 would overflow. Id 1 gives 0 and 0 gives -1, but -5 gives -6, so none is
    // anything below zero.
    return fileId == INT32_MIN ? -1 : fileId - 1;
}

std::size_t ReadProfileString(const char* file, const char* section, const char* key,
                              const char* defaultValue, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    if (!IsUsable(file)) {
        return CopyText(buffer, size, defaultValue);
    }
    systemReads.fetch_add(1, std::memory_order_relaxed);
    const DWORD read =
        GetPrivateProfileStringA(section, key, defaultValue != nullptr ? defaultValue : "", buffer,
                                 static_cast<DWORD>(size), file);
    buffer[size - 1] = '\0';
    return read;
}

std::size_t ReadProfileSection(const char* file, const char* section, char* buffer,
                               std::size_t size) {
    if (buffer == nullptr || size < 2) {
        return 0;
    }
    // Set before the path check, so an early return still leaves an empty list that can be walked.
    buffer[0] = '\0';
    buffer[1] = '\0';
    if (!IsUsable(file) || section == nullptr) {
        return 0;
    }
    systemReads.fetch_add(1, std::memory_order_relaxed);
    const DWORD read = GetPrivateProfileSectionA(section, buffer, static_cast<DWORD>(size), file);
    // Two terminators whatever the answer, so a walk of the list always ends.
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    // Keeps the count off the two terminators: with size 2048, an answer of 2047 becomes 2046.
    return read < size - 1 ? read : size - 2;
}

std::optional<std::size_t> ReadProfileFile(const char* file, char* buffer, std::size_t size) {
    if (!IsUsable(file) || buffer == nullptr) {
        return std::nullopt;
    }
    systemReads.fetch_add(1, std::memory_order_relaxed);
    std::FILE* stream = platform::OpenRegularFile(file);
    if (stream == nullptr) {
        return std::nullopt;
    }
    const std::size_t count = std::fread(buffer, 1, size, stream);
    // A byte past the buffer means the file does not fit.
    const bool whole = !std::ferror(stream) && std::fgetc(stream) == EOF && !std::ferror(stream);
    std::fclose(stream);
    // After a failure the buffer may already hold part of the file; only a returned count vouches
    // for its bytes.
    if (!whole) {
        return std::nullopt;
    }
    return count;
}

std::size_t ProfileReadCount() {
    return systemReads.load(std::memory_order_relaxed);
}

} // namespace orvane
