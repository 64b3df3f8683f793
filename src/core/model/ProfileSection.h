#pragma once
// One section of an INI file read whole in one call, its keys then looked up in memory
// with the rules of the key-by-key reads of ProfileFile.h: the same values, one file
// open and parse instead of one per key.

#include <cstddef>
#include <cstdint>

namespace orvane {

class ProfileFileSnapshot;

class ProfileSection {
public:
    static constexpr std::size_t kTextSize = 2048;
    // The longest section name held (after its blanks are trimmed), terminator included.
    static constexpr std::size_t kNameSize = 128;

    ProfileSection() = default;
    // It points at its own name: never copied.
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;

    // Reads the section now: from the snapshot when it lists the file's section, else
    // through the system. A section longer than the buffer is read key by key at each
    // lookup instead; so is one whose name is longer than kNameSize - 1, and then section
    // must stay valid while this section is looked up. file must stay valid throughout.
    void Read(const char* file, const char* section, const ProfileFileSnapshot* snapshot = nullptr);

    // As ReadProfileString and ReadProfileInt of the file and section read.
    std::size_t String(const char* key, const char* defaultValue, char* buffer,
                       std::size_t size) const;
    int32_t Int(const char* key, int32_t defaultValue) const;

    // Whether this is the section read last for that file (the same file pointer) and
    // name; false for a name too long to hold.
    bool Holds(const char* file, const char* section) const;

private:
    // The value of the key's first line, or null when the key is missing or its first line
    // has no '='; length set to the value's length.
    const char* Find(const char* key, std::size_t& length) const;

    const char* file = nullptr;
    const char* section = nullptr;
    bool whole = false;
    bool nameHeld = false;
    char name[kNameSize] = {};
    char text[kTextSize] = {};
};

} // namespace orvane
