#pragma once
// The plain-text trace written in debug mode: one whole line per call, the file opened
// and closed each time, lines from the callbacks and the listener never interleaved.

#include <cstddef>
#include <cstdint>

namespace orvane {

enum class LogMode {
    Truncate, // empty the file first: only the very first line of the plugin's life
    Append,
};

class DebugLog {
public:
    static constexpr std::size_t kPathSize = 800;

    // The log file and whether anything is written at all.
    void Configure(const char* path, bool enabled);
    bool Enabled() const { return enabled; }

    // Formats are constants of the code; outside texts only ever arrive as arguments.
    void Line(LogMode mode, const char* text) const;
    void String(LogMode mode, const char* format, const char* text) const;
    void Int(LogMode mode, const char* format, int32_t value) const;

private:
    template <typename Value> void Write(LogMode mode, const char* format, Value value) const;

    char path[kPathSize] = {};
    bool enabled = false;
};

} // namespace orvane
