/*
 * Builds console commands as byte vectors: a builder starts with the type byte, each chained call
 * appends one field and returns the same builder, and the result converts to a plain vector. The
 * functions in namespace command fix the type number and field order of each command. Nothing is
 * padded or checked, so the order of calls is the layout on the wire.
 */
#pragma once
// Console command datagrams for tests and the fuzz seeds: fields appended little-endian,
// byte by byte, as the console writes them.

#include <cstdint>
#include <cstring>
#include <vector>

class CommandDatagram {
public:
    explicit CommandDatagram(uint8_t type) { bytes.push_back(type); }

    CommandDatagram& U8(uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    CommandDatagram& I32(int32_t value) {
        // The shift works on the unsigned bits, so negative values keep their two's complement
        // form: -2 is appended as FE FF FF FF.
        const auto bits = static_cast<uint32_t>(value);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
        return *this;
    }
    CommandDatagram& F64(double value) {
        uint64_t bits = 0;
        // Copying the bits keeps the exact double, where a cast would convert its value. 1.0
        // becomes six 00 bytes, then F0 3F.
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 8; ++i) {
            bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
        return *this;
    }
    CommandDatagram& Append(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    CommandDatagram& Fill(std::size_t count, uint8_t value) {
        bytes.insert(bytes.end(), count, value);
        return *this;
    }

    // Deliberately implicit, so that the functions below can return a chain of calls directly as a
    // vector. It copies the bytes and leaves the builder usable.
    operator std::vector<uint8_t>() const { return bytes; }

    std::vector<uint8_t> bytes;
};

namespace command {

inline std::vector<uint8_t> GetEnvironmentPath() {
    return CommandDatagram(0);
}
inline std::vector<uint8_t> StartReplay(int32_t slotId, int32_t cameraType, double seconds) {
    // 17 bytes in all: type 1, two 4-byte integers at offsets 1 and 5, and the 8-byte double at
    // offset 9.
    return CommandDatagram(1).I32(slotId).I32(cameraType).F64(seconds);
}
inline std::vector<uint8_t> StopReplay() {
    return CommandDatagram(2);
}
inline std::vector<uint8_t> ViewVehicle(int32_t slotId, int32_t cameraType) {
    return CommandDatagram(3).I32(slotId).I32(cameraType);
}
inline std::vector<uint8_t> DisplayOption(uint8_t option, int8_t value) {
    // The cast keeps the bit pattern of a negative value, so -1 travels as 0xFF.
    return CommandDatagram(4).U8(option).U8(static_cast<uint8_t>(value));
}
inline std::vector<uint8_t> SetWidgetVisible(uint8_t number, uint8_t visible) {
    return CommandDatagram(5).U8(number).U8(visible);
}
inline std::vector<uint8_t> SetCameraMode(int32_t mode, int32_t forcedCameraType,
                                          double intervalSeconds) {
    return CommandDatagram(6).I32(mode).I32(forcedCameraType).F64(intervalSeconds);
}
inline std::vector<uint8_t> GetWidgetStatus() {
    return CommandDatagram(7);
}
inline std::vector<uint8_t> StoreValue(int32_t value) {
    return CommandDatagram(8).I32(value);
}
// A picture's length field followed by `payloadSize` bytes (the length need not match).
inline std::vector<uint8_t> RadarImage(int32_t length, std::size_t payloadSize) {
    // The length is written as given, even when negative or larger than the payload, so tests can
    // build pictures that are cut short or overlong.
    return CommandDatagram(0xFF).I32(length).Fill(payloadSize, 0x5A);
}
// A whole picture file as the radar picture.
inline std::vector<uint8_t> RadarPicture(const std::vector<uint8_t>& picture) {
    return CommandDatagram(0xFF).I32(static_cast<int32_t>(picture.size())).Append(picture);
}

} // namespace command
