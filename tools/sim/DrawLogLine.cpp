/*
 * Writes one draw record as a line of text and reads such a line back. Fields are separated by
 * single blanks and the free text comes last, so it may contain blanks itself; escaping keeps it
 * on one line. Parse walks a cursor through the readers in the order Format writes, and fills a
 * local record that replaces this one only if the whole line is good.
 */
#include "DrawLogLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Indexed by the value of Kind in Format and turned back into it in Parse, so the order must match
// the enum.
constexpr const char* kKindNames[] = {"frame", "text", "sprite"};
constexpr double kCoordinateLimit = 1.0e9;

// A tab becomes \x09 and a backslash is doubled, so that Unescaped can tell them apart. Bytes from
// 0x80 up pass unchanged.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool Unescaped(const char* text, std::string& plain) {
    plain.clear();
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != '\\') {
            plain += *c;
        } else if (c[1] == '\\') {
            // The loop's own step skips one character and this the other.
            plain += '\\';
            // Together with the loop's own step this passes both backslashes of the pair.
            ++c;
        } else if (c[1] == 'x' && HexDigit(c[2]) >= 0 && HexDigit(c[3]) >= 0) {
            // The digits are tested left to right and the terminator is no digit, so a cut-off
            // escape is refused without reading beyond the end. \x41 gives 4 x 16 + 1 = 65.
            plain += static_cast<char>(HexDigit(c[2]) * 16 + HexDigit(c[3]));
            c += 3;
        } else {
            return false;
        }
    }
    return true;
}

// Moves the cursor past one field and the one blank after it: a string that follows
// keeps its own leading blanks.
bool ReadWord(const char*& cursor, std::string& word) {
    word.clear();
    while (*cursor != '\0' && *cursor != ' ') {
        word += *cursor++;
    }
    if (*cursor == ' ') {
        ++cursor;
    }
    return !word.empty();
}

bool ReadNumber(const char*& cursor, double& value) {
    std::string word;
    if (!ReadWord(cursor, word)) {
        return false;
    }
    char* end = nullptr;
    const double parsed = std::strtod(word.c_str(), &end);
    // strtod also accepts words such as "inf" and "nan", which the finite test turns away; the end
    // test refuses trailing characters, as in "12px".
    if (*end != '\0' || !std::isfinite(parsed) || std::fabs(parsed) > kCoordinateLimit) {
        return false;
    }
    value = parsed;
    return true;
}

bool ReadHex(const char*& cursor, uint32_t& value) {
    std::string word;
    // Three to ten characters are 0x and one to eight digits, so the value fits 32 bits.
    if (!ReadWord(cursor, word) || word.size() < 3 || word.size() > 10 || word[0] != '0' ||
        word[1] != 'x') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::strtoul(word.c_str() + 2, &end, 16);
    if (*end != '\0' || errno != 0) {
        return false;
    }
    value = static_cast<uint32_t>(parsed);
    return true;
}

} // namespace

std::string DrawLogLine::Format() const {
    char fields[160];
    const int written = std::snprintf(fields, sizeof fields, "%s %.10g %.10g %.10g %.10g 0x%08X",
                                      kKindNames[static_cast<int>(kind)], left, top, right, bottom,
                                      static_cast<unsigned>(color));
    std::string line(fields, written > 0 ? static_cast<std::size_t>(written) : 0);
    if (kind == Kind::Text) {
        std::snprintf(fields, sizeof fields, " 0x%08X", static_cast<unsigned>(format));
        line += fields;
    }
    if (kind != Kind::Frame) {
        line += ' ';
        line += Escaped(text);
    }
    return line;
}

bool DrawLogLine::Parse(const std::string& line) {
    const char* cursor = line.c_str();
    std::string word;
    if (!ReadWord(cursor, word)) {
        return false;
    }
    DrawLogLine parsed;
    bool known = false;
    // The kind is set on every step and the loop stops at the match; with no match it holds the
    // last kind, so known has to be checked.
    for (int i = 0; i < 3 && !known; ++i) {
        known = word == kKindNames[i];
        parsed.kind = static_cast<Kind>(i);
    }
    if (!known || !ReadNumber(cursor, parsed.left) || !ReadNumber(cursor, parsed.top) ||
        !ReadNumber(cursor, parsed.right) || !ReadNumber(cursor, parsed.bottom) ||
        !ReadHex(cursor, parsed.color)) {
        return false;
    }
    if (parsed.kind == Kind::Text && !ReadHex(cursor, parsed.format)) {
        return false;
    }
    // A frame must end here, while the other kinds take the rest of the line, which may be empty.
    if (parsed.kind == Kind::Frame ? *cursor != '\0' : !Unescaped(cursor, parsed.text)) {
        return false;
    }
    *this = parsed;
    return true;
}
