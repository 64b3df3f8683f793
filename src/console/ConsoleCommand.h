#pragma once
// A command of the remote console, decoded from one datagram on the listener's thread and
// applied later, whole, on the simulation's thread.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

// Byte 0 of the datagram, read as a signed byte.
enum class ConsoleCommandType : int8_t {
    GetEnvironmentPath = 0,
    StartReplay = 1,
    StopReplay = 2,
    ViewVehicle = 3,
    DisplayOption = 4,
    SetWidgetVisible = 5,
    SetCameraMode = 6,
    GetWidgetStatus = 7,
    StoreValue = 8,
    RadarImage = -1,
    Unknown = 127, // any other byte 0; rawType holds it
};

// Options of DisplayOption.
enum class DisplayOptionType : uint8_t {
    SetDisplayOnMonitor = 1,
    SetDriverTimingPinned = 2,
    SelectNextCategory = 3,
    SetTowerDataMode = 4,
    SetGapToLeader = 5,
};

// The head of a radar picture: the command byte and the picture's length.
constexpr std::size_t kRadarImageHeadSize = 5;

struct ConsoleCommand {
    ConsoleCommandType type = ConsoleCommandType::Unknown;
    // StartReplay, ViewVehicle.
    int32_t slotId = 0;
    int32_t cameraType = 0;
    // StartReplay: the time to seek to, as the console sent it (any double).
    double replaySeconds = 0.0;
    // DisplayOption.
    uint8_t option = 0;
    int8_t value = 0;
    // SetWidgetVisible.
    uint8_t widgetNumber = 0;
    uint8_t visible = 0;
    // SetCameraMode.
    int32_t cameraMode = 0;
    int32_t forcedCameraType = 0;
    double cycleInterval = 0.0;
    // Unknown: byte 0 as the console sent it.
    int8_t rawType = 0;
    // RadarImage: the picture's bytes, copied out of the receive buffer.
    std::vector<uint8_t> radarImage;
};

// False when the datagram is empty or shorter than its command (it is then ignored); a
// byte 0 that names no command gives Unknown. Bytes beyond the command's size are not
// read, nor any byte past `size`.
bool DecodeConsoleCommand(const uint8_t* bytes, std::size_t size, ConsoleCommand& out);

} // namespace orvane
