// The Win32 subset on Linux: profile reads, keyboard state, focus and Sleep, behaving as
// the system's own calls do so that both builds read the same settings the same way.

#include "win32/StandInInput.h"
#include "win32/Win32.h"

#include "AsciiText.h"
#include "FileSystem.h"
#include "ProfileText.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <sys/stat.h>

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
    std::FILE* stream = platform::OpenRegularFile(fileName);
    if (stream == nullptr) {
        return std::nullopt;
    }
    struct stat status = {};
    std::optional<std::string> contents;
    if (::fstat(::fileno(stream), &status) == 0 && status.st_size >= 0 &&
        static_cast<uint64_t>(status.st_size) <= kMaxProfileFileBytes) {
        contents.emplace();
        // Sized once: a file read for each profile call is the stand-in's main cost.
        contents->reserve(static_cast<std::size_t>(status.st_size));
        char chunk[16384];
        for (;;) {
            const std::size_t count = std::fread(chunk, 1, sizeof chunk, stream);
            // The file may grow while it is read: the bound holds all the same.
            if (contents->size() + count > kMaxProfileFileBytes) {
                contents.reset();
                break;
            }
            contents->append(chunk, count);
            if (count < sizeof chunk) {
                if (std::ferror(stream)) {
                    contents.reset();
                }
                break;
            }
        }
    }
    std::fclose(stream);
    return contents;
}

// The text of the file as the profile reads take it: without its byte-order mark.
std::string_view ProfileText(const std::string& contents) {
    std::string_view text = contents;
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

// As platform::VisitProfileSection, over the file as it is now.
template <typename Visit>
void VisitSection(const char* fileName, std::string_view wantedSection, Visit visit) {
    const std::optional<std::string> contents = ReadWholeFile(fileName);
    if (contents) {
        platform::VisitProfileSection(ProfileText(*contents), wantedSection, visit);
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
    const std::optional<std::string> contents = ReadWholeFile(fileName);
    if (!contents) {
        return 0;
    }
    return static_cast<DWORD>(
        platform::ListProfileSection(ProfileText(*contents), section, buffer, size));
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
