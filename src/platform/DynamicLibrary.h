#pragma once
// Loading a plugin library by path and finding its exports by name, as the host does.

#include <string>

namespace platform {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return handle != nullptr; }
    void* Symbol(const char* name) const;
    // Why the last Open failed, in the platform's words.
    const std::string& LastError() const { return lastError; }

private:
    void* handle = nullptr;
    std::string lastError;
};

} // namespace platform
