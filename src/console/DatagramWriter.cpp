#include "console/DatagramWriter.h"

#include <cstring>

namespace orvane {

DatagramWriter::DatagramWriter(uint8_t* bufferStart, std::size_t bufferCapacity)
    : buffer(bufferStart), capacity(bufferStart != nullptr ? bufferCapacity : 0) {}

uint8_t* DatagramWriter::Reserve(std::size_t count) {
    if (failed || count > capacity - size) {
        failed = true;
        return nullptr;
    }
    uint8_t* at = buffer + size;
    size += count;
    return at;
}

void DatagramWriter::PutU8(uint8_t value) {
    if (uint8_t* at = Reserve(1)) {
        at[0] = value;
    }
}

void DatagramWriter::PutI16(int16_t value) {
    const uint16_t bits = static_cast<uint16_t>(value);
    if (uint8_t* at = Reserve(2)) {
        at[0] = static_cast<uint8_t>(bits);
        at[1] = static_cast<uint8_t>(bits >> 8);
    }
}

void DatagramWriter::PutU32(uint32_t value) {
    if (uint8_t* at = Reserve(4)) {
        for (int i = 0; i < 4; ++i) {
            at[i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
}

void DatagramWriter::PutF64(double value) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value, "IEEE 754 double");
    std::memcpy(&bits, &value, sizeof bits);
    if (uint8_t* at = Reserve(8)) {
        for (int i = 0; i < 8; ++i) {
            at[i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
}

void DatagramWriter::PutText(const char* text, std::size_t width) {
    uint8_t* at = Reserve(width);
    if (at == nullptr) {
        return;
    }
    std::size_t length = 0;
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
