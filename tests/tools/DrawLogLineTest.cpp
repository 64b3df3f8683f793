// The draw log's text lines: what orvane-sim writes must read back as the same element,
// whatever the string holds, and a line that is not an element is refused untouched.

#include <gtest/gtest.h>

#include <string>

#include "DrawLogLine.h"

namespace {

DrawLogLine Element(DrawLogLine::Kind kind, double left, double top, double right, double bottom,
                    uint32_t color, uint32_t format, const std::string& text) {
    DrawLogLine line;
    line.kind = kind;
    line.left = left;
    line.top = top;
    line.right = right;
    line.bottom = bottom;
    line.color = color;
    line.format = format;
    line.text = text;
    return line;
}

void ExpectSame(const DrawLogLine& expected, const DrawLogLine& actual) {
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
    EXPECT_EQ(actual.color, expected.color);
    EXPECT_EQ(actual.format, expected.format);
    EXPECT_EQ(actual.text, expected.text);
}

TEST(DrawLogLine, ElementsReadBackAsWritten) {
    using Kind = DrawLogLine::Kind;
    const DrawLogLine cases[] = {
        Element(Kind::Frame, 0, 0, 1920, 1080, 0xFF1E2A38, 0, ""),
        Element(Kind::Text, 104, 150, 340, 186, 0xFFFFFFFF, 0x24, "Owen Tallis"),
        Element(Kind::Text, -20, 0, 44, 36, 0x80AAB0BC, 0x25, ""),
        // Blanks at both ends belong to the string.
        Element(Kind::Text, 0, 0, 10, 10, 0xFF000000, 0, "  12 "),
        Element(Kind::Text, 0, 0, 10, 10, 0xFF000000, 0, "a\\b\\\\x41\nline\r\t\x7F end"),
        Element(Kind::Text, 0, 0, 10, 10, 0xFF000000, 0, "Ren\xC3\xA9 \xE9"),
        Element(Kind::Sprite, 40.25, 150.5, 83.75, 186.125, 0xFFC81E28, 0,
                "C:\\sim\\Orvane\\pictures\\panel dark.png"),
    };
    for (const DrawLogLine& element : cases) {
        const std::string text = element.Format();
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        DrawLogLine parsed;
        ASSERT_TRUE(parsed.Parse(text));
        ExpectSame(element, parsed);
    }
}

TEST(DrawLogLine, WhatIsNoElementIsRefusedUntouched) {
    const char* const lines[] = {
        "",
        "# kind left top right bottom color",
        "label 0 0 1 1 0xFFFFFFFF 0x00000000 x",
        "text 0 0 1 1 0xFFFFFFFF",                  // no format
        "text 0 0 1 0xFFFFFFFF 0x00000000 x",       // a coordinate short
        "text 0 0 one 1 0xFFFFFFFF 0x00000000 x",   // not a number
        "text 0 0 nan 1 0xFFFFFFFF 0x00000000 x",   // not finite
        "text 0 0 1e300 1 0xFFFFFFFF 0x00000000 x", // off any screen
        "text 0 0 1 1 FFFFFFFF 0x00000000 x",       // no 0x
        "text 0 0 1 1 0x1FFFFFFFF 0x00000000 x",    // more than 32 bits
        "text 0 0 1 1 0xFFFFFFFG 0x00000000 x",
        "text 0 0 1 1 0xFFFFFFFF 0x00000000 bad \\q escape",
        "text 0 0 1 1 0xFFFFFFFF 0x00000000 cut \\x4",
        "text  0 0 1 1 0xFFFFFFFF 0x00000000 x", // two blanks: an empty field
        "frame 0 0 800 600 0xFF000000 extra",
        "sprite 0 0 1 1",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        DrawLogLine parsed;
        parsed.text = "kept";
        parsed.left = 7;
        EXPECT_FALSE(parsed.Parse(line));
        EXPECT_EQ(parsed.text, "kept");
        EXPECT_EQ(parsed.left, 7);
    }
}

} // namespace
