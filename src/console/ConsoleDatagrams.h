#pragma once
// Byte layouts of the datagrams sent to the remote console. Each encoder writes one
// datagram into a caller's buffer and returns its size, 0 when it does not fit.

#include <cstddef>
#include <cstdint>

namespace orvane {

class DriverInfo;

enum class ConsoleMessageType : uint8_t {
    EnvironmentPath = 1,
    RaceEvent = 2,
    RankingEntry = 3,
    RankingHeader = 4,
    RankingEnd = 5,
    WidgetStatus = 6,
    SessionEvent = 7,
};

enum class RaceEventType : uint8_t {
    Overtake = 1,
    FinishStatus = 2,
    OffTrack = 3,
    Spin = 4,
};

enum class SessionEventValue : uint8_t {
    Started = 0,
    Ended = 1,
};

constexpr std::size_t kSessionEventMessageSize = 2;
constexpr std::size_t kOvertakeEventSize = 79;
constexpr std::size_t kFinishStatusEventSize = 47;
constexpr std::size_t kOffTrackEventSize = 46;
constexpr std::size_t kSpinEventSize = 46;
constexpr std::size_t kRankingEntryMessageSize = 258;
constexpr std::size_t kRankingHeaderMessageSize = 69;
constexpr std::size_t kRankingEndMessageSize = 5;
constexpr std::size_t kTrackNameWidth = 64;
constexpr std::size_t kEnvironmentPathMessageSize = 1024;
constexpr std::size_t kEnvironmentPathWidth = 800;
constexpr std::size_t kWidgetStatusMessageSize = 17;
constexpr int kRemoteWidgetCount = 15;

// The colours a ranking entry sends for a category without one: the bytes FF 00 00 00
// (image) and FF FF FF FF (text), written as the little-endian numbers below.
constexpr uint32_t kNoImageColor = 0x000000FFu;
constexpr uint32_t kNoTextColor = 0xFFFFFFFFu;

// The host's path, zero-filled to 800 bytes, then zeros to 1024.
std::size_t EncodeEnvironmentPath(uint8_t* buffer, std::size_t capacity, const char* path);
// shown[k]: the widget with remote number k is shown in the active profile.
std::size_t EncodeWidgetStatus(uint8_t* buffer, std::size_t capacity,
                               const bool (&shown)[kRemoteWidgetCount]);

std::size_t EncodeSessionEvent(uint8_t* buffer, std::size_t capacity, SessionEventValue value);

std::size_t EncodeOvertakeEvent(uint8_t* buffer, std::size_t capacity, double sessionTime,
                                int32_t slotId, uint8_t newPlace, const char* overtakerName,
                                const char* overtakenName);
std::size_t EncodeFinishStatusEvent(uint8_t* buffer, std::size_t capacity, double sessionTime,
                                    int32_t slotId, int8_t finishStatus, const char* name);
// Off-track and spin events share one layout.
std::size_t EncodeCarEvent(uint8_t* buffer, std::size_t capacity, RaceEventType type,
                           double sessionTime, int32_t slotId, const char* name);

// trackName is the host's 64-byte field, sent as it is.
std::size_t EncodeRankingHeader(uint8_t* buffer, std::size_t capacity, int32_t carCount,
                                const char* trackName);
std::size_t EncodeRankingEntry(uint8_t* buffer, std::size_t capacity, const DriverInfo& entry,
                               double trackLength, uint32_t imageColor, uint32_t textColor);
std::size_t EncodeRankingEnd(uint8_t* buffer, std::size_t capacity, int32_t session);

} // namespace orvane
