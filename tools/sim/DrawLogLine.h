#pragma once
// The text form of a frame's draw log, one line per element, as orvane-sim writes it for
// the stand-in's frames (--draw-log) and orvane-compare-frame reads it:
//   frame  0 0 WIDTH HEIGHT BACKDROP          the screen and the colour cleared to
//   text   LEFT TOP RIGHT BOTTOM COLOR FORMAT STRING
//   sprite LEFT TOP RIGHT BOTTOM COLOR SOURCE
// Rectangles in screen pixels (a sprite's may be fractional), colours ARGB and the format
// flags in hexadecimal. The string or source runs to the end of the line, a backslash and
// control characters escaped (\\, \xHH). Lines starting with '#' are comments.

#include <cstdint>
#include <string>

struct DrawLogLine {
    enum class Kind { Frame, Text, Sprite };

    Kind kind = Kind::Text;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    uint32_t color = 0;
    uint32_t format = 0;
    // A text's string or a sprite's picture source.
    std::string text;

    std::string Format() const;
    // False (leaving this as it was) when the line is no element: a comment, a blank or
    // a malformed line.
    bool Parse(const std::string& line);
};
