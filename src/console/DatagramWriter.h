#pragma once
// Writes a datagram field by field, little-endian, into a caller's buffer. A write that
// would pass the end marks the datagram failed instead; nothing is written past it.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvane {

class DatagramWriter {
public:
    DatagramWriter(uint8_t* bufferStart, std::size_t bufferCapacity)
        : buffer(bufferStart), capacity(bufferStart != nullptr ? bufferCapacity : 0) {}

    // Inline, so that an encoder's fields compile to plain stores.
    void PutU8(uint8_t value) { PutLittleEndian(value, 1); }
    void PutI8(int8_t value) { PutU8(static_cast<uint8_t>(value)); }
    void PutI16(int16_t value) { PutLittleEndian(static_cast<uint16_t>(value), 2); }
    void PutI32(int32_t value) { PutU32(static_cast<uint32_t>(value)); }
    void PutU32(uint32_t value) { PutLittleEndian(value, 4); }
    void PutF64(double value) {
        uint64_t bits = 0;
        static_assert(sizeof bits == sizeof value, "IEEE 754 double");
        std::memcpy(&bits, &value, sizeof bits);
        PutLittleEndian(bits, 8);
    }
    // A text of a fixed width: read to its terminator or to the width, then 0 bytes up
    // to the width (a text that fills the width has no terminator).
    void PutText(const char* text, std::size_t width);
    void PutZeros(std::size_t count);

    // The bytes written, or 0 when the datagram did not fit.
    std::size_t Size() const { return failed ? 0 : size; }

private:
    uint8_t* Reserve(std::size_t count) {
        if (failed || count > capacity - size) {
            failed = true;
            return nullptr;
        }
        uint8_t* at = buffer + size;
        size += count;
        return at;
    }
    // The low `count` bytes of value, lowest first.
    void PutLittleEndian(uint64_t value, std::size_t count) {
        if (uint8_t* at = Reserve(count)) {
            for (std::size_t i = 0; i < count; ++i) {
                at[i] = static_cast<uint8_t>(value >> (8 * i));
            }
        }
    }

    uint8_t* buffer;
    std::size_t capacity;
    std::size_t size = 0;
    bool failed = false;
};

} // namespace orvane
