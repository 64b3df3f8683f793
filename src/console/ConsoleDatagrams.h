#pragma once
// Byte layouts of the datagrams sent to the remote console. Every field is written
// byte by byte, little-endian, never through a pointer cast.

#include <cstddef>
#include <cstdint>

namespace orvane {

enum class ConsoleMessageType : uint8_t {
    EnvironmentPath = 1,
    RaceEvent = 2,
    RankingEntry = 3,
    RankingHeader = 4,
    RankingEnd = 5,
    WidgetStatus = 6,
    SessionEvent = 7,
};

enum class SessionEventValue : uint8_t {
    Started = 0,
    Ended = 1,
};

constexpr std::size_t kSessionEventMessageSize = 2;

// Writes the message into buffer; the number of bytes written, 0 when it does not fit.
std::size_t EncodeSessionEvent(uint8_t* buffer, std::size_t capacity, SessionEventValue value);

} // namespace orvane
