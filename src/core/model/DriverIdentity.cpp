#include "core/model/DriverIdentity.h"

#include <cstring>

#include "core/model/BoundedText.h"

namespace orvane {

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

void CarNumberFromVehicleName(const char* vehicleName, char (&carNumber)[5]) {
    carNumber[0] = '\0';
    const char* hash = vehicleName != nullptr ? std::strrchr(vehicleName, '#') : nullptr;
    if (hash == nullptr) {
        return;
    }
    const char* digits = hash + 1;
    while (*digits != '\0' && !IsDigit(*digits)) {
        ++digits;
    }
    if (*digits == '\0') {
        CopyText(carNumber, sizeof carNumber, hash + 1, 4);
        return;
    }
    // The integer as printed, cut to 4 characters: its first 4 significant digits. Read
    // by hand, so a number of any length cannot overflow.
    while (digits[0] == '0' && IsDigit(digits[1])) {
        ++digits;
    }
    std::size_t length = 0;
    while (length < 4 && IsDigit(digits[length])) {
        carNumber[length] = digits[length];
        ++length;
    }
    carNumber[length] = '\0';
}

void ThreeLetterCodeFromName(const char* displayName, char (&code)[4]) {
    char upper[33];
    CopyText(upper, displayName);
    // Up to the terminator only: the bytes after it were never written.
    for (char* c = upper; *c != '\0'; ++c) {
        if (*c >= 'a' && *c <= 'z') {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
    const std::size_t length = std::strlen(upper);
    if (length < 4) {
        CopyText(code, upper);
        return;
    }
    const char* lastBlank = std::strrchr(upper, ' ');
    if (lastBlank == nullptr) {
        CopyText(code, sizeof code, upper, 3);
        return;
    }
    code[0] = upper[0];
    CopyText(code + 1, sizeof code - 1, lastBlank + 1, 2);
}

void DriverSection(const char* driverName, char* section, std::size_t size) {
    CopyText(section, size, driverName);
    for (std::size_t i = 0; i < size && section[i] != '\0'; ++i) {
        if (section[i] == '[' || section[i] == ']') {
            section[i] = '*';
        }
    }
}

} // namespace orvane
