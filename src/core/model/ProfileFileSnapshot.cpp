/*
 * Holds one file's text in memory and lists its sections from there, but only when the text passes
 * a byte and line check that makes both ways of reading agree. Take reads and judges the file,
 * Lists tells whether a section may come from memory, and Section then builds the list. A caller
 * asks Lists first, since Section itself does not check which file is held.
 */
#include "core/model/ProfileFileSnapshot.h"

#include "ProfileText.h"
#include "core/model/ProfileFile.h"

#include <optional>
#include <string_view>

namespace orvane {

namespace {

// Whether every byte and line of the text reads the same through the system's reads as
// through the rules of ProfileText.h.
bool ReadsAsTheSystem(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            return false;
        }
        // A lone CR ends a line for the system, not for the rules here.
        if (byte == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            return false;
        }
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            return false;
        }
    }
    // Each line overwrites the flag, so the answer relies on the walk ending at the first line
    // that returns false.
    bool headersClosed = true;
    platform::VisitProfileLines(text, [&](std::string_view line) {
        headersClosed =
            line.empty() || line.front() != '[' || line.find(']') != std::string_view::npos;
        return headersClosed;
    });
    return headersClosed;
}

} // namespace

ProfileFileSnapshot::ProfileFileSnapshot() : text(std::make_unique<char[]>(kSize)) {}

void ProfileFileSnapshot::Clear() {
    file = nullptr;
    taken = false;
    held = false;
    length = 0;
}

void ProfileFileSnapshot::Take(const char* fileName) {
    // A failed or refused read counts as taken too, so it is not tried again before Clear.
    if (taken && file == fileName) {
        return;
    }
    file = fileName;
    taken = true;
    const std::optional<std::size_t> read = ReadProfileFile(fileName, text.get(), kSize);
    held = read && ReadsAsTheSystem(std::string_view(text.get(), *read));
    // A refused text gets length 0, so its bytes left in the buffer are never listed.
    length = held ? *read : 0;
}

bool ProfileFileSnapshot::Lists(const char* fileName, const char* section) const {
    return held && fileName == file && section != nullptr && !platform::Trim(section).empty();
}

std::size_t ProfileFileSnapshot::Section(const char* section, char* buffer,
                                         std::size_t size) const {
    if (buffer == nullptr || size < 2) {
        return 0;
    }
    return platform::ListProfileSection(std::string_view(text.get(), length),
                                        section != nullptr ? section : "", buffer, size);
}

} // namespace orvane
