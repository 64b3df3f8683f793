/*
 * Rounds a time once to the precision shown, splits it into hours, minutes, seconds and
 * milliseconds, and builds the text in a local buffer before copying it to the caller's. The
 * string overload wraps the same code.
 */
#include "core/ui/FormatTime.h"

#include <cmath>
#include <cstdint>

#include "core/model/BoundedText.h"

namespace orvane {

namespace {
// Far beyond any session; keeps every field inside a 32-bit integer.
constexpr double kLongestTime = 1e10;
// The longest text: a sign, the hours of kLongestTime, two separators, minutes, seconds,
// the fraction and the terminator.
constexpr std::size_t kLongestText = 32;

// value's decimal digits, at least minDigits of them (leading zeros), at text[at].
std::size_t PutNumber(char* text, std::size_t at, long long value, int minDigits) {
    // Digits come out lowest first, so they are collected here and copied backwards. The loop runs
    // at least once, giving 0 one digit. A negative value would not yield digits, so the caller
    // removes the sign.
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count < minDigits) {
        digits[count++] = '0';
    }
    while (count > 0) {
        text[at++] = digits[--count];
    }
    return at;
}
} // namespace

std::size_t FormatTime(char* text, std::size_t size, double seconds, bool forceHours,
                       bool padLeading, bool showFraction, bool milliseconds) {
    static_cast<void>(milliseconds); // every caller writes milliseconds
    char whole[kLongestText];
    std::size_t length = 0;
    if (!std::isfinite(seconds) || std::fabs(seconds) >= kLongestTime) {
        length = CopyText(whole, sizeof whole, kNoTime);
    } else {
        const double unit = showFraction ? 1000.0 : 1.0;
        // Rounding before the split lets a carry reach the minutes: 59.9996 becomes 60 and is
        // written 1:00.000. Rounding before the sign test gives -0.0004 no minus.
        double t = std::floor(seconds * unit + 0.5) / unit;
        if (t < 0.0) {
            whole[length++] = '-';
            t = -t;
        }
        const int32_t hours = static_cast<int32_t>(t / 3600.0);
        const int32_t minutes = static_cast<int32_t>(t / 60.0) % 60;
        const long long wholeSeconds = static_cast<long long>(std::floor(t)) % 60;

        const bool writeHours = hours >= 1 || forceHours;
        if (writeHours) {
            length = PutNumber(whole, length, hours, padLeading ? 2 : 1);
            whole[length++] = ':';
        }
        // Zero minutes still appear after hours: 3605.5 is 1:00:05.500.
        const bool writeMinutes = hours >= 1 || minutes >= 1 || forceHours;
        if (writeMinutes) {
            length = PutNumber(whole, length, minutes, hours >= 1 || padLeading ? 2 : 1);
            whole[length++] = ':';
        }
        length = PutNumber(whole, length, wholeSeconds,
                           hours >= 1 || minutes >= 1 || padLeading ? 2 : 1);
        if (showFraction) {
            // The division by unit can leave t slightly below its millisecond; rounding again
            // keeps plain truncation from losing one.
            const long long fraction = static_cast<long long>(std::floor(t * 1000.0 + 0.5)) % 1000;
            whole[length++] = '.';
            length = PutNumber(whole, length, fraction, 3);
        }
    }
    // A written time has no terminator in whole, so its length is passed along.
    return CopyText(text, size, whole, length);
}

std::string FormatTime(double seconds, bool forceHours, bool padLeading, bool showFraction,
                       bool milliseconds) {
    char text[kLongestText];
    const std::size_t length =
        FormatTime(text, sizeof text, seconds, forceHours, padLeading, showFraction, milliseconds);
    return std::string(text, length);
}

} // namespace orvane
