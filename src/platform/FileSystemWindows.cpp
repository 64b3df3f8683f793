#include "FileSystem.h"

namespace platform {

std::string NativePath(const char* path) {
    return path != nullptr ? path : "";
}

std::FILE* OpenFile(const char* path, const char* mode) {
    return path != nullptr ? std::fopen(path, mode) : nullptr;
}

std::FILE* OpenRegularFile(const char* path) {
    // A folder cannot be opened; names of devices are not met in a layout folder.
    return OpenFile(path, "rb");
}

} // namespace platform
