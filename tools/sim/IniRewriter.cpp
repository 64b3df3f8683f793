/*
 * Rewrites one key of an INI text by splitting it into lines, finding the section and key, and
 * joining the lines again. SetValue does this in memory in a single pass that either replaces a
 * line or remembers where a new one belongs. SetValueInFile wraps it with a binary read and write.
 */
#include "IniRewriter.h"

#include "AsciiText.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

using platform::EqualsIgnoringCase;
using platform::Trim;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The lines without their '\n' (a CR stays on its line); a text ending in '\n' gives an
// empty last piece, so joining with '\n' gives the text back.
std::vector<std::string> SplitLines(const std::string& text) {
    // "a\nb\n" becomes "a", "b" and an empty piece.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

std::string IniRewriter::SetValue(const std::string& text, const std::string& section,
                                  const std::string& key, const std::string& value) {
    // One CR LF anywhere makes added lines end that way; a replaced line goes by its own ending.
    const std::string carriageReturn = text.find("\r\n") != std::string::npos ? "\r" : "";
    const std::string keyLine = key + "=" + value;
    std::vector<std::string> lines = SplitLines(text);

    bool found = false;
    bool replaced = false;
    size_t insertAfter = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (i == 0 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
            // Otherwise a section header on the very first line would not begin with '[' and would
            // be missed.
            line.remove_prefix(kByteOrderMark.size());
        }
        line = Trim(line);
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            if (close == std::string_view::npos) {
                continue;
            }
            if (found) {
                break; // only the first section of the name is read
            }
            found = EqualsIgnoringCase(Trim(line.substr(1, close - 1)), Trim(section));
            // Starts at the header, so a section without keys gets the new line directly below it.
            insertAfter = i;
            continue;
        }
        if (!found || line.empty() || line.front() == ';') {
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        if (EqualsIgnoringCase(Trim(line.substr(0, equals)), Trim(key))) {
            // Tested on the stored line, since the trimmed view may have lost the CR.
            const bool lineHasReturn = !lines[i].empty() && lines[i].back() == '\r';
            const std::string mark = i == 0 && lines[i].rfind(kByteOrderMark, 0) == 0
                                         ? std::string(kByteOrderMark)
                                         : std::string();
            // Assigning here invalidates the view in line, so the loop must end without using it
            // again.
            lines[i] = mark + keyLine + (lineHasReturn ? "\r" : "");
            replaced = true;
            break;
        }
        // Moves on for key lines only. With "[A]", "x=1", a blank and "[B]", it stays at index 1
        // and the new key goes in at index 2, above the blank.
        insertAfter = i;
    }

    if (found && !replaced) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAfter) + 1,
                     keyLine + carriageReturn);
    } else if (!found) {
        const std::string newLine = carriageReturn + "\n";
        std::string added;
        // Ends an unfinished last line first; the next step adds a blank line as separator. So
        // "a=1" becomes "a=1\n\n[S]\nk=v\n".
        if (!text.empty() && text.back() != '\n') {
            added += newLine;
        }
        if (!Trim(text).empty()) {
            added += newLine;
        }
        added += "[" + section + "]" + newLine + keyLine + newLine;
        return text + added;
    }
    std::string rewritten;
    for (size_t i = 0; i < lines.size(); ++i) {
        rewritten += lines[i];
        // The last piece gets no '\n', which keeps a text without a final line break that way.
        if (i + 1 < lines.size()) {
            rewritten += '\n';
        }
    }
    return rewritten;
}

bool IniRewriter::SetValueInFile(const std::string& path, const std::string& section,
                                 const std::string& key, const std::string& value,
                                 std::string& error) {
    std::ifstream input(path, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    // Catches a file that did not open. An empty file passes and ends up holding just the new
    // section.
    if (!input) {
        error = "cannot read " + path;
        return false;
    }
    input.close();
    const std::string rewritten = SetValue(text.str(), section, key, value);
    // Binary mode keeps Windows from turning each '\n' into CR LF a second time.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << rewritten;
    // Closing flushes the buffer, so a late write error shows in the test below.
    file.close();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
