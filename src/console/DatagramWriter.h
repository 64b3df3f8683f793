#pragma once
// Writes a datagram field by field, little-endian, into a caller's buffer. A write that
// would pass the end marks the datagram failed instead; nothing is written past it.

#include <cstddef>
#include <cstdint>

namespace orvane {

class DatagramWriter {
public:
    DatagramWriter(uint8_t* buffer, std::size_t capacity);

    void PutU8(uint8_t value);
    void PutI8(int8_t value) { PutU8(static_cast<uint8_t>(value)); }
    void PutI16(int16_t value);
    void PutI32(int32_t value) { PutU32(static_cast<uint32_t>(value)); }
    void PutU32(uint32_t value);
    void PutF64(double value);
    // A text of a fixed width: read to its terminator or to the width, then 0 bytes up
    // to the width (a text that fills the width has no terminator).
    void PutText(const char* text, std::size_t width);
    void PutZeros(std::size_t count);

    // The bytes written, or 0 when the datagram did not fit.
    std::size_t Size() const { return failed ? 0 : size; }

private:
    uint8_t* Reserve(std::size_t count);

    uint8_t* buffer;
    std::size_t capacity;
    std::size_t size = 0;
    bool failed = false;
};

} // namespace orvane
