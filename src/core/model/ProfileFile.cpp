#include "core/model/ProfileFile.h"

#include "core/model/BoundedText.h"
#include "win32/Win32.h"

namespace orvane {

namespace {
bool IsUsable(const char* file) {
    return file != nullptr && file[0] != '\0';
}
} // namespace

int32_t ReadProfileInt(const char* file, const char* section, const char* key,
                       int32_t defaultValue) {
    if (!IsUsable(file)) {
        return defaultValue;
    }
    // The call answers unsigned; a negative value comes back as its two's complement.
    return static_cast<int32_t>(GetPrivateProfileIntA(section, key, defaultValue, file));
}

int32_t IndexOfFileId(int32_t fileId) {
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
    const DWORD read =
        GetPrivateProfileStringA(section, key, defaultValue != nullptr ? defaultValue : "", buffer,
                                 static_cast<DWORD>(size), file);
    buffer[size - 1] = '\0';
    return read;
}

} // namespace orvane
