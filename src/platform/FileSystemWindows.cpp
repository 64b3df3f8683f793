#include "FileSystem.h"

namespace platform {

std::string NativePath(const char* path) {
    return path != nullptr ? path : "";
}

std::FILE* OpenFile(const char* path, const char* mode) {
    return path != nullptr ? std::fopen(path, mode) : nullptr;
}

} // namespace platform
