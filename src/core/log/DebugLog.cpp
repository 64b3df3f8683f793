#include "core/log/DebugLog.h"

#include <cstdio>
#include <mutex>

#include "FileSystem.h"
#include "core/model/BoundedText.h"

namespace orvane {

namespace {
// One lock for the whole process: the listener thread and the callbacks share the file.
std::mutex& LogMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void DebugLog::Configure(const char* logPath, bool isEnabled) {
    CopyText(path, logPath);
    enabled = isEnabled && path[0] != '\0';
}

template <typename Value>
void DebugLog::Write(LogMode mode, const char* format, Value value) const {
    if (!enabled || format == nullptr) {
        return;
    }
    try {
        std::lock_guard<std::mutex> lock(LogMutex());
        std::FILE* file = platform::OpenFile(path, mode == LogMode::Truncate ? "w" : "a");
        if (file == nullptr) {
            return; // lost; the next line tries again
        }
        std::fprintf(file, format, value);
        std::fclose(file);
    } catch (...) {
        // A log line is never worth a failure in the host.
    }
}

void DebugLog::Line(LogMode mode, const char* text) const {
    String(mode, "%s\n", text);
}

void DebugLog::String(LogMode mode, const char* format, const char* text) const {
    Write(mode, format, text != nullptr ? text : "");
}

void DebugLog::Int(LogMode mode, const char* format, int32_t value) const {
    Write(mode, format, static_cast<int>(value));
}

} // namespace orvane
