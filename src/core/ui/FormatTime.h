#pragma once
// Seconds as the broadcast writes them: [h:]m:ss.fff with the options of each caller.

#include <cstddef>
#include <string>

namespace orvane {

// A time that does not exist yet, or one that cannot be written (not finite, or beyond
// any session's length).
constexpr const char* kNoTime = "--:--.---";

// Into text, cut to size - 1 characters and terminated (nothing written when size is 0);
// returns the length written. Builds no string, for the texts an update refreshes.
std::size_t FormatTime(char* text, std::size_t size, double seconds, bool forceHours,
                       bool padLeading, bool showFraction, bool milliseconds);

std::string FormatTime(double seconds, bool forceHours, bool padLeading, bool showFraction,
                       bool milliseconds);

} // namespace orvane
