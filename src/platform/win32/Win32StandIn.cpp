// The Win32 subset on Linux: profile reads, keyboard state, focus and Sleep, behaving as
// the system's own calls do so that both builds read the same settings the same way.

#include "win32/ProfileText.h"
#include "win32/StandInInput.h"
#include "win32/Win32.h"

#include "AsciiText.h"
#include "FileSystem.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::EqualsIgnoringCase;
using platform::Trim;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kFirstKeyCode = 1;
constexpr int kLastKeyCode = 254;
constexpr SHORT kKeyDownBit = static_cast<SHORT>(0x8000);
// Far above any settings file; a larger file reads as missing rather than as a part of
// itself, whose last line could be cut in the middle of a value.
constexpr std::size_t kMaxProfileFileBytes = 16u * 1024u * 1024u;

// The whole file, read afresh on every call: the system's reads see later edits too. Only
// a regular file is read: a device, a FIFO or a folder reads as missing, as does a file
// beyond kMaxProfileFileBytes. Opened without waiting, so a FIFO with no writer cannot
// hold the caller.
std::optional<std::string> ReadWholeFile(const char* fileName) {
    const int file =
        ::open(platform::NativePath(fileName).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return std::nullopt;
    }
    struct stat status = {};
    std::optional<std::string> contents;
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
        static_cast<uint64_t>(status.st_size) <= kMaxProfileFileBytes) {
        contents.emplace();
        // Sized once: a file read for each profile call is the stand-in's main cost.
        contents->reserve(static_cast<std::size_t>(status.st_size));
        char chunk[16384];
        for (;;) {
            const ssize_t count = ::read(file, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                contents.reset();
                break;
            }
            if (count == 0) {
                break;
            }
            // The file may grow while it is read: the bound holds all the same.
            if (contents->size() + static_cast<std::size_t>(count) > kMaxProfileFileBytes) {
                contents.reset();
                break;
            }
            contents->append(chunk, static_cast<std::size_t>(count));
        }
    }
    ::close(file);
    return contents;
}

// Calls visit(line) for each line of the first section of that name (blanks around each
// line removed; blank lines and comments left out) until visit answers false. The name is
// compared as given: the section read, unlike the key reads, does not trim it.
template <typename Visit>
void VisitSection(const char* fileName, std::string_view wantedSection, Visit visit) {
    const std::optional<std::string> contents = ReadWholeFile(fileName);
    if (!contents) {
        return;
    }
    std::string_view rest = *contents;
    if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        rest.remove_prefix(kByteOrderMark.size());
    }
    bool inWantedSection = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);

        if (!line.empty() && line.front() == '[') {
            // The name runs to the last ']', so a name may hold brackets itself.
            const std::size_t close = line.rfind(']');
            if (close == std::string_view::npos) {
                continue;
            }
            if (inWantedSection) {
                // A repeated section is never searched: the first one is the only one.
                return;
            }
            inWantedSection = EqualsIgnoringCase(Trim(line.substr(1, close - 1)), wantedSection);
            continue;
        }
        if (inWantedSection && !line.empty() && line.front() != ';' && !visit(line)) {
            return;
        }
    }
}

// The value of the first such key in the first such section, or nothing when the file,
// the section or the key is missing, or when the key's first line has no '='.
std::optional<std::string> FindValue(const char* section, const char* key, const char* fileName) {
    if (section == nullptr || key == nullptr || fileName == nullptr) {
        return std::nullopt;
    }
    const std::string_view wantedKey = Trim(key);
    std::optional<std::string> value;
    VisitSection(fileName, Trim(section), [&](std::string_view line) {
        const platform::ProfileLine parts = platform::SplitProfileLine(line);
        if (parts.key.empty() || !EqualsIgnoringCase(parts.key, wantedKey)) {
            return true;
        }
        if (parts.hasValue) {
            value.emplace(parts.value);
        }
        return false;
    });
    return value;
}

std::array<std::atomic<bool>, kLastKeyCode + 1> keysDown{};
std::atomic<HWND> focusWindow{nullptr};

bool IsKeyCode(int virtualKey) {
    return virtualKey >= kFirstKeyCode && virtualKey <= kLastKeyCode;
}

} // namespace

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
    const std::optional<std::string> value = FindValue(section, key, fileName);
    if (!value || value->empty()) {
        return static_cast<UINT>(defaultValue);
    }
    return platform::ParseProfileNumber(*value);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR fileName) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    // Listing sections or keys (a null name) is not offered: such a read gives nothing.
    if (section == nullptr || key == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    const std::optional<std::string> value = FindValue(section, key, fileName);
    const std::string_view text =
        value ? std::string_view(*value)
              : platform::WithoutTrailingSpaces(defaultValue != nullptr ? defaultValue : "");
    const std::size_t count = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    buffer[0] = '\0';
    if (section == nullptr || fileName == nullptr || size < 2) {
        return 0;
    }
    // "key=value\0key=value\0\0", lines as they stand in the file. A list that does not fit
    // is cut, ends in two terminators and answers size - 2.
    DWORD used = 0;
    bool cut = false;
    VisitSection(fileName, section, [&](std::string_view line) {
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

SHORT GetAsyncKeyState(int virtualKey) {
    if (!IsKeyCode(virtualKey)) {
        return 0;
    }
    return keysDown[static_cast<std::size_t>(virtualKey)].load() ? kKeyDownBit : SHORT{0};
}

HWND GetFocus() {
    return focusWindow.load();
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace standin {

void SetKeyDown(int virtualKey, bool down) {
    if (IsKeyCode(virtualKey)) {
        keysDown[static_cast<std::size_t>(virtualKey)].store(down);
    }
}

void ReleaseAllKeys() {
    for (std::atomic<bool>& key : keysDown) {
        key.store(false);
    }
}

void SetFocusWindow(HWND window) {
    focusWindow.store(window);
}

} // namespace standin
