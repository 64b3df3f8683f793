#pragma once
// Seconds as the broadcast writes them: [h:]m:ss.fff with the options of each caller.

#include <string>

namespace orvane {

// A time that does not exist yet, or one that cannot be written (not finite, or beyond
// any session's length).
constexpr const char* kNoTime = "--:--.---";

std::string FormatTime(double seconds, bool forceHours, bool padLeading, bool showFraction,
                       bool milliseconds);

} // namespace orvane
