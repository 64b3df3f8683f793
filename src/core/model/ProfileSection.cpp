#include "core/model/ProfileSection.h"

#include "ProfileText.h"
#include "core/model/BoundedText.h"
#include "core/model/ProfileFile.h"
#include "core/model/ProfileFileSnapshot.h"

#include <cstring>
#include <string_view>

namespace orvane {

void ProfileSection::Read(const char* fileName, const char* sectionName,
                          const ProfileFileSnapshot* snapshot) {
    file = fileName;
    section = sectionName;
    whole = false;
    nameHeld = false;
    name[0] = '\0';
    text[0] = '\0';
    text[1] = '\0';
    // Without a file the key reads make no call at all; they stay the reads to give.
    if (file == nullptr || file[0] == '\0' || section == nullptr) {
        return;
    }
    // The key reads trim the name they are given; the section read does not.
    const std::string_view trimmed = platform::Trim(section);
    if (trimmed.size() >= kNameSize) {
        return;
    }
    CopyText(name, sizeof name, trimmed.data(), trimmed.size());
    nameHeld = true;
    // Looked up key by key, the name held serves as well as the caller's.
    section = name;
    // An answer of size - 2 is also that of a list cut to the buffer.
    const std::size_t count = snapshot != nullptr && snapshot->Lists(file, name)
                                  ? snapshot->Section(name, text, kTextSize)
                                  : ReadProfileSection(file, name, text, kTextSize);
    whole = count < kTextSize - 2;
}

bool ProfileSection::Holds(const char* fileName, const char* sectionName) const {
    return nameHeld && file == fileName && sectionName != nullptr &&
           platform::Trim(sectionName) == std::string_view(name);
}

const char* ProfileSection::Find(const char* key, std::size_t& length) const {
    const std::string_view wanted = platform::Trim(key != nullptr ? key : "");
    for (const char* line = text; *line != '\0'; line += std::strlen(line) + 1) {
        // The system leaves comments out; a list that keeps them never has them match.
        if (*line == ';') {
            continue;
        }
        const platform::ProfileLine parts = platform::SplitProfileLine(line);
        if (parts.key.empty() || !platform::EqualsIgnoringCase(parts.key, wanted)) {
            continue;
        }
        if (!parts.hasValue) {
            return nullptr;
        }
        length = parts.value.size();
        return parts.value.data();
    }
    return nullptr;
}

std::size_t ProfileSection::String(const char* key, const char* defaultValue, char* buffer,
                                   std::size_t size) const {
    if (!whole) {
        return ReadProfileString(file, section, key, defaultValue, buffer, size);
    }
    std::size_t length = 0;
    const char* value = Find(key, length);
    if (value == nullptr) {
        const std::string_view fallback =
            platform::WithoutTrailingSpaces(defaultValue != nullptr ? defaultValue : "");
        value = fallback.data();
        length = fallback.size();
    }
    return CopyText(buffer, size, value, length);
}

int32_t ProfileSection::Int(const char* key, int32_t defaultValue) const {
    if (!whole) {
        return ReadProfileInt(file, section, key, defaultValue);
    }
    std::size_t length = 0;
    const char* value = Find(key, length);
    if (value == nullptr || length == 0) {
        return defaultValue;
    }
    // Unsigned as the system answers; a negative value comes back as its two's complement.
    return static_cast<int32_t>(platform::ParseProfileNumber(std::string_view(value, length)));
}

} // namespace orvane
