#pragma once
// How the system's profile reads take an INI file apart: its sections, its lines and their
// values. The one copy of these rules, shared by the Linux stand-in and by the lookups of
// both builds in a section or a file read whole, so that a value looked up there is the
// value the key-by-key read gives.

#include "AsciiText.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The system reads a number's text into 30 characters before it parses it.
constexpr std::size_t kProfileNumberTextLimit = 29;

// As the system's read treats a default: trailing spaces go (tabs stay), but never its
// first character, so a default of spaces only keeps one.
inline std::string_view WithoutTrailingSpaces(std::string_view text) {
    while (text.size() > 1 && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// A value in a matching pair of quotes loses them; that is how a value keeps its blanks.
inline std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// A line of a section: the key before the first '=' and the value after it, blanks
// around both removed and the value unquoted. A line without '=' names a key without a
// value, which hides a later line of the same key (the read gives the default).
struct ProfileLine {
    std::string_view key;
    std::string_view value;
    bool hasValue = false;
};

inline ProfileLine SplitProfileLine(std::string_view line) {
    ProfileLine parts;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        parts.key = Trim(line);
        return parts;
    }
    parts.key = Trim(line.substr(0, equals));
    parts.value = Unquote(Trim(line.substr(equals + 1)));
    parts.hasValue = true;
    return parts;
}

// The integer read's parse of a value: at most kProfileNumberTextLimit characters, leading
// control characters and blanks skipped, an optional sign, then digits in base 10, or 16,
// 8 or 2 after "0x", "0o" or "0b" (lower case only), up to the first one that does not
// fit. Arithmetic in 32 unsigned bits, so long numbers wrap; a negative number comes back
// as its two's complement.
inline uint32_t ParseProfileNumber(std::string_view text) {
    text = text.substr(0, kProfileNumberTextLimit);
    std::size_t at = 0;
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    uint32_t base = 10;
    if (at + 1 < text.size() && text[at] == '0') {
        const char prefix = text[at + 1];
        base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
        at += base == 10 ? 0 : 2;
    }
    uint32_t result = 0;
    for (; at < text.size(); ++at) {
        const char c = LowerAscii(text[at]);
        uint32_t digit = base;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'z') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        }
        if (digit >= base) {
            break;
        }
        result = result * base + digit;
    }
    return negative ? 0u - result : result;
}

// Calls visit(line) for each line of the text of an INI file, blanks around it removed,
// until visit answers false. Lines end in LF (a CR before it is a blank).
template <typename Visit> void VisitProfileLines(std::string_view contents, Visit visit) {
    while (!contents.empty()) {
        const std::size_t end = contents.find('\n');
        const std::string_view line = Trim(contents.substr(0, end));
        contents.remove_prefix(end == std::string_view::npos ? contents.size() : end + 1);
        if (!visit(line)) {
            return;
        }
    }
}

// Calls visit(line) for each line of the first section named wantedSection in the text of
// an INI file (its lines as VisitProfileLines gives them; blank lines and comments left
// out) until visit answers false. The file's own section names lose their blanks, the
// wanted one is compared as given, without regard to case.
template <typename Visit>
void VisitProfileSection(std::string_view contents, std::string_view wantedSection, Visit visit) {
    bool inWantedSection = false;
    VisitProfileLines(contents, [&](std::string_view line) {
        if (!line.empty() && line.front() == '[') {
            // The name runs to the last ']', so a name may hold brackets itself.
            const std::size_t close = line.rfind(']');
            if (close == std::string_view::npos) {
                return true;
            }
            if (inWantedSection) {
                // A repeated section is never searched: the first one is the only one.
                return false;
            }
            inWantedSection = EqualsIgnoringCase(Trim(line.substr(1, close - 1)), wantedSection);
            return true;
        }
        return !(inWantedSection && !line.empty() && line.front() != ';' && !visit(line));
    });
}

// The section's lines as the section read lists them ("key=value\0key=value\0\0", each
// line as it stands in the file) into buffer of size characters (at least 2); the count of
// characters before the last terminator. A list that does not fit is cut, ends in two
// terminators and answers size - 2.
inline std::size_t ListProfileSection(std::string_view contents, std::string_view section,
                                      char* buffer, std::size_t size) {
    std::size_t used = 0;
    bool cut = false;
    VisitProfileSection(contents, section, [&](std::string_view line) {
        for (const char c : line) {
            if (used + 2 >= size) {
                cut = true;
                return false;
            }
            buffer[used++] = c;
        }
        if (used + 2 >= size) {
            cut = true;
            return false;
        }
        buffer[used++] = '\0';
        return true;
    });
    if (cut) {
        buffer[size - 2] = '\0';
        buffer[size - 1] = '\0';
        return size - 2;
    }
    buffer[used] = '\0';
    return used;
}

} // namespace platform
