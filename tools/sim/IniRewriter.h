#pragma once
// Sets one key of an INI text and leaves every other line as it was, comments too. It
// finds keys as the Windows profile reads do: sections and keys without regard to ASCII
// case, blanks around names ignored, ';' lines not keys, only the first section of a
// name and the first line of a key counting.

#include <string>

class IniRewriter {
public:
    // The text with key=value in [section]: the key's line is replaced; a missing key
    // goes after the section's last key (or its header); a missing section is added at
    // the end. The text's line ending (CR LF or LF) is kept for the lines written.
    static std::string SetValue(const std::string& text, const std::string& section,
                                const std::string& key, const std::string& value);

    // The same on a file, rewritten in place; false with a message when it cannot be
    // read or written.
    static bool SetValueInFile(const std::string& path, const std::string& section,
                               const std::string& key, const std::string& value,
                               std::string& error);
};
