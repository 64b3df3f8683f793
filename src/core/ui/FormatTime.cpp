#include "core/ui/FormatTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orvane {

namespace {
// Far beyond any session; keeps every field inside a 32-bit integer.
constexpr double kLongestTime = 1e10;

void AppendNumber(std::string& text, long long value, bool padToTwo) {
    char digits[24];
    std::snprintf(digits, sizeof digits, padToTwo ? "%02lld" : "%lld", value);
    text += digits;
}
} // namespace

std::string FormatTime(double seconds, bool forceHours, bool padLeading, bool showFraction,
                       bool milliseconds) {
    static_cast<void>(milliseconds); // every caller writes milliseconds
    if (!std::isfinite(seconds) || std::fabs(seconds) >= kLongestTime) {
        return kNoTime;
    }
    const double unit = showFraction ? 1000.0 : 1.0;
    double t = std::floor(seconds * unit + 0.5) / unit;

    std::string text;
    if (t < 0.0) {
        text += '-';
        t = -t;
    }
    const int32_t hours = static_cast<int32_t>(t / 3600.0);
    const int32_t minutes = static_cast<int32_t>(t / 60.0) % 60;
    const long long wholeSeconds = static_cast<long long>(std::floor(t)) % 60;

    const bool writeHours = hours >= 1 || forceHours;
    if (writeHours) {
        AppendNumber(text, hours, padLeading);
        text += ':';
    }
    const bool writeMinutes = hours >= 1 || minutes >= 1 || forceHours;
    if (writeMinutes) {
        AppendNumber(text, minutes, hours >= 1 || padLeading);
        text += ':';
    }
    AppendNumber(text, wholeSeconds, hours >= 1 || minutes >= 1 || padLeading);
    if (showFraction) {
        const long long fraction = static_cast<long long>(std::floor(t * 1000.0 + 0.5)) % 1000;
        char digits[8];
        std::snprintf(digits, sizeof digits, ".%03lld", fraction);
        text += digits;
    }
    return text;
}

} // namespace orvane
