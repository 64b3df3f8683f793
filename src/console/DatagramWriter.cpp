/*
 * Fills fixed-width fields by reserving the whole width before storing a byte, so a field that
 * does not fit leaves the buffer untouched.
 */
#include "console/DatagramWriter.h"

#include <cstring>

namespace orvane {

void DatagramWriter::PutText(const char* text, std::size_t width) {
    uint8_t* at = Reserve(width);
    if (at == nullptr) {
        return;
    }
    std::size_t length = 0;
    // A null text gives a field of zeros.
    while (text != nullptr && length < width && text[length] != '\0') {
        ++length;
    }
    if (length > 0) {
        std::memcpy(at, text, length);
    }
    std::memset(at + length, 0, width - length);
}

void DatagramWriter::PutZeros(std::size_t count) {
    if (uint8_t* at = Reserve(count)) {
        std::memset(at, 0, count);
    }
}

} // namespace orvane
