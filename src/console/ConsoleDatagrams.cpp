/*
 * Writes each message field by field through a DatagramWriter over the caller's buffer, starting
 * with the type byte. The order of the Put calls is the layout itself, so moving or widening one
 * shifts the fields after it, and a changed width must be matched in the header's size constants.
 * Texts take a fixed width, which keeps later offsets the same whatever their length.
 */
#include "console/ConsoleDatagrams.h"

#include "console/DatagramWriter.h"
#include "core/model/DriverInfo.h"

namespace orvane {

namespace {

constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kCarNumberWidth = 4;

// The 14 bytes that open a race event: two one-byte types, an 8-byte time and a 4-byte slot. The
// event's own fields follow, so an overtake comes to 14 + 1 + 32 + 32 = 79.
void PutRaceEventHead(DatagramWriter& out, RaceEventType type, double sessionTime, int32_t slotId) {
    out.PutU8(static_cast<uint8_t>(ConsoleMessageType::RaceEvent));
    out.PutU8(static_cast<uint8_t>(type));
    out.PutF64(sessionTime);
    out.PutI32(slotId);
}

} // namespace

std::size_t EncodeEnvironmentPath(uint8_t* buffer, std::size_t capacity, const char* path) {
    DatagramWriter out(buffer, capacity);
    out.PutU8(static_cast<uint8_t>(ConsoleMessageType::EnvironmentPath));
    out.PutText(path, kEnvironmentPathWidth);
    // 1024 - 1 - 800 leaves 223 zeros, the 1 being the type byte already written.
    out.PutZeros(kEnvironmentPathMessageSize - 1 - kEnvironmentPathWidth);
    return out.Size();
}

// The array reference fixes the length at compile time, so the count byte and the loop always
// agree: 1 + 1 + 15 = 17 bytes.
std::size_t EncodeWidgetStatus(uint8_t* buffer, std::size_t capacity,
                               const bool (&shown)[kRemoteWidgetCount]) {
    DatagramWriter out(buffer, capacity);
    out.PutU8(static_cast<uint8_t>(ConsoleMessageType::WidgetStatus));
    out.PutU8(static_cast<uint8_t>(kRemoteWidgetCount));
    for (bool widgetShown : shown) {
        out.PutU8(widgetShown ? 1 : 0);
    }
    return out.Size();
}

std::size_t EncodeSessionEvent(uint8_t* buffer, std::size_t capacity, SessionEventValue value) {
    DatagramWriter out(buffer, capacity);
    out.PutU8(static_cast<uint8_t>(ConsoleMessageType::SessionEvent));
    out.PutU8(static_cast<uint8_t>(value));
    return out.Size();
}

std::size_t EncodeOvertakeEvent(uint8_t* buffer, std::size_t capacity, double sessionTime,
                                int32_t slotId, uint8_t newPlace, const char* overtakerName,
                                const char* overtakenName) {
    DatagramWriter out(buffer, capacity);
    PutRaceEventHead(out, RaceEventType::Overtake, sessionTime, slotId);
    out.PutU8(newPlace);
    out.PutText(overtakerName, kNameWidth);
    out.PutText(overtakenName, kNameWidth);
    return out.Size();
}

std::size_t EncodeFinishStatusEvent(uint8_t* buffer, std::size_t capacity, double sessionTime,
                                    int32_t slotId, int8_t finishStatus, const char* name) {
    DatagramWriter out(buffer, capacity);
    PutRaceEventHead(out, RaceEventType::FinishStatus, sessionTime, slotId);
    // A signed byte sits where an overtake has the new place, so the first name starts at offset
    // 15 in both events.
    out.PutI8(finishStatus);
    out.PutText(name, kNameWidth);
    return out.Size();
}

// The name follows the head directly, 14 + 32 = 46 bytes, so type must be one whose event has no
// byte between them, unlike Overtake and FinishStatus.
std::size_t EncodeCarEvent(uint8_t* buffer, std::size_t capacity, RaceEventType type,
                           double sessionTime, int32_t slotId, const char* name) {
    DatagramWriter out(buffer, capacity);
    PutRaceEventHead(out, type, sessionTime, slotId);
    out.PutText(name, kNameWidth);
    return out.Size();
}

std::size_t EncodeRankingHeader(uint8_t* buffer, std::size_t capacity, int32_t carCount,
                                const char* trackName) {
    DatagramWriter out(buffer, capacity);
    out.PutU8(static_cast<uint8_t>(ConsoleMessageType::RankingHeader));
    out.PutI32(carCount);
    out.PutText(trackName, kTrackNameWidth);
    return out.Size();
}

// Adds up to 258 bytes: 156 through the class name, 56 for the seven doubles from lastLap to
// lastLapTopSpeed, 6 for laps and stops, 32 for timeBehindNext and the position, 8 for the
// colours.
std::size_t EncodeRankingEntry(uint8_t* buffer, std::size_t capacity, const DriverInfo& entry,
                               double trackLength, uint32_t imageColor, uint32_t textColor) {
    DatagramWriter out(buffer, capacity);
    out.PutU8(static_cast<uint8_t>(ConsoleMessageType::RankingEntry));
    out.PutU8(entry.place);
    out.PutI32(entry.slotId);
    out.PutText(entry.displayName, kNameWidth);
    out.PutI8(entry.finishStatus);
    out.PutU8(entry.inPits ? 1 : 0);
    out.PutText(entry.categoryGroup, kNameWidth);
    out.PutF64(trackLength);
    out.PutF64(entry.lapDistance);
    out.PutText(entry.team, kNameWidth);
    out.PutText(entry.carNumber, kCarNumberWidth);
    out.PutText(entry.className, kNameWidth);
    out.PutF64(entry.lastLap);
    out.PutF64(entry.bestLap);
    out.PutF64(entry.splitSector1);
    out.PutF64(entry.splitSector2);
    out.PutF64(entry.splitLapTime);
    out.PutF64(entry.topSpeed);
    out.PutF64(entry.lastLapTopSpeed);
    // Two bytes here but four for pitStops, so timeBehindNext starts at offset 218, which is not a
    // multiple of 8.
    out.PutI16(entry.totalLaps);
    out.PutI32(entry.pitStops);
    out.PutF64(entry.timeBehindNext);
    out.PutF64(entry.posX);
    out.PutF64(entry.posY);
    out.PutF64(entry.posZ);
    out.PutU32(imageColor);
    out.PutU32(textColor);
    return out.Size();
}

std::size_t EncodeRankingEnd(uint8_t* buffer, std::size_t capacity, int32_t session) {
    DatagramWriter out(buffer, capacity);
    out.PutU8(static_cast<uint8_t>(ConsoleMessageType::RankingEnd));
    out.PutI32(session);
    return out.Size();
}

} // namespace orvane
