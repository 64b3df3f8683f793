#include "FileSystem.h"

namespace platform {

std::string NativePath(const char* path) {
    std::string native = path != nullptr ? path : "";
    for (char& c : native) {
        if (c == '\\') {
            c = '/';
        }
    }
    return native;
}

std::FILE* OpenFile(const char* path, const char* mode) {
    return std::fopen(NativePath(path).c_str(), mode);
}

} // namespace platform
