/*
 * Turns one datagram into a ConsoleCommand: byte 0 picks the command, the size is checked against
 * what that command needs, and only then are its fields read at fixed offsets. A radar picture
 * takes its own path, as the datagram itself states its length. The small readers build numbers
 * from little-endian bytes and check no bounds, so they rely on those earlier checks.
 */
#include "console/ConsoleCommand.h"

#include <cstring>

namespace orvane {

namespace {

// Sizes of the fixed commands, by byte 0 from 0 to 8.
constexpr std::size_t kCommandSizes[] = {1, 17, 1, 9, 3, 3, 17, 1, 5};
constexpr int kFixedCommandCount = sizeof kCommandSizes / sizeof kCommandSizes[0];

uint32_t ReadU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

int32_t ReadI32(const uint8_t* bytes) {
    return static_cast<int32_t>(ReadU32(bytes));
}

double ReadF64(const uint8_t* bytes) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = (bits << 8) | bytes[i];
    }
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool DecodeRadarImage(const uint8_t* bytes, std::size_t size, ConsoleCommand& out) {
    if (size < kRadarImageHeadSize) {
        return false;
    }
    const int32_t length = ReadI32(bytes + 1);
    // The negative test comes first because the cast would turn -1 into a huge size. The
    // subtraction cannot wrap, as size is at least 5 here: a 12-byte datagram may state a length
    // of up to 7.
    if (length < 0 || static_cast<std::size_t>(length) > size - kRadarImageHeadSize) {
        return false;
    }
    out.type = ConsoleCommandType::RadarImage;
    out.radarImage.assign(bytes + kRadarImageHeadSize, bytes + kRadarImageHeadSize + length);
    return true;
}

} // namespace

bool DecodeConsoleCommand(const uint8_t* bytes, std::size_t size, ConsoleCommand& out) {
    if (bytes == nullptr || size == 0) {
        return false;
    }
    // From here on, a false return leaves out reset, not as the caller had it.
    out = ConsoleCommand{};
    const auto command = static_cast<int8_t>(bytes[0]);
    if (command == static_cast<int8_t>(ConsoleCommandType::RadarImage)) {
        return DecodeRadarImage(bytes, size, out);
    }
    if (command < 0 || command >= kFixedCommandCount) {
        out.type = ConsoleCommandType::Unknown;
        out.rawType = command;
        return true;
    }
    // StartReplay needs 17 bytes: the command byte, two 4-byte integers and an 8-byte double,
    // which is why its reads start at 1, 5 and 9.
    if (size < kCommandSizes[command]) {
        return false;
    }
    out.type = static_cast<ConsoleCommandType>(command);
    switch (out.type) {
    case ConsoleCommandType::StartReplay:
        out.slotId = ReadI32(bytes + 1);
        out.cameraType = ReadI32(bytes + 5);
        out.replaySeconds = ReadF64(bytes + 9);
        break;
    case ConsoleCommandType::ViewVehicle:
        out.slotId = ReadI32(bytes + 1);
        out.cameraType = ReadI32(bytes + 5);
        break;
    case ConsoleCommandType::DisplayOption:
        out.option = bytes[1];
        out.value = static_cast<int8_t>(bytes[2]);
        break;
    case ConsoleCommandType::SetWidgetVisible:
        out.widgetNumber = bytes[1];
        out.visible = bytes[2];
        break;
    case ConsoleCommandType::SetCameraMode:
        out.cameraMode = ReadI32(bytes + 1);
        out.forcedCameraType = ReadI32(bytes + 5);
        out.cycleInterval = ReadF64(bytes + 9);
        break;
    default: // no payload, or one that nothing reads (StoreValue)
        break;
    }
    return true;
}

} // namespace orvane
