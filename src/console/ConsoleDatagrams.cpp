#include "console/ConsoleDatagrams.h"

namespace orvane {

std::size_t EncodeSessionEvent(uint8_t* buffer, std::size_t capacity, SessionEventValue value) {
    if (buffer == nullptr || capacity < kSessionEventMessageSize) {
        return 0;
    }
    buffer[0] = static_cast<uint8_t>(ConsoleMessageType::SessionEvent);
    buffer[1] = static_cast<uint8_t>(value);
    return kSessionEventMessageSize;
}

} // namespace orvane
