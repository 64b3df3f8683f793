#include "FileSystem.h"

namespace platform {

std::string NativePath(const char* path) {
    return path != nullptr ? path : "";
}

std::FILE* OpenFile(const char* path, const char* mode) {
    return path != nullptr ? std::fopen(path, mode) : nullptr;
}

std::FILE* OpenRegularFile(const char* path) {
    // fopen opens no folder here, and a FIFO is no file on Windows.
    return OpenFile(path, "rb");
}

} // namespace platform
