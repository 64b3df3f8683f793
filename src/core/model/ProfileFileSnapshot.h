#pragma once
// A mapping file read whole in one file read, its sections then listed from memory exactly
// as the system's section read lists them: one read per file where each section read is a
// file open and parse of its own (under Wine, each through the Wine server). A file the
// system could read otherwise is not held, and its sections are read through the system:
// one that does not fit the buffer, one with a byte from 0x80 up (a byte-order mark
// included: the system converts the text through a code page or UTF-16), a NUL or another
// control byte but tab, LF and a CR before LF, or a line "[..." without its ']'.

#include <cstddef>
#include <memory>

namespace orvane {

class ProfileFileSnapshot {
public:
    static constexpr std::size_t kSize = 256 * 1024;

    // The buffer is allocated here, once; reading a file into it allocates nothing.
    ProfileFileSnapshot();
    ProfileFileSnapshot(const ProfileFileSnapshot&) = delete;
    ProfileFileSnapshot& operator=(const ProfileFileSnapshot&) = delete;

    // Forgets the file read: the next Take reads it anew.
    void Clear();

    // Reads the file whole now, unless this file (the same pointer) was taken since the
    // last Clear. file must stay valid while it is held.
    void Take(const char* file);

    // Whether the section of that file (the same pointer) is listed from memory: the file
    // is held and the name is not blank (the lines before a file's first section are not
    // held).
    bool Lists(const char* file, const char* section) const;

    // As ReadProfileSection of the file held: the lines of the section, the same count.
    std::size_t Section(const char* section, char* buffer, std::size_t size) const;

private:
    std::unique_ptr<char[]> text;
    std::size_t length = 0;
    const char* file = nullptr;
    bool taken = false;
    bool held = false;
};

} // namespace orvane
