/*
 * Plays the console over a loopback UDP socket and turns the plugin's datagrams into readable
 * text. Open binds the socket, Receive waits for one datagram against a fixed deadline, and the
 * ReceiveAll calls repeat it until the line goes quiet. Describe checks type and exact size
 * against tables before it hands the bytes to a formatter with fixed offsets. The formatters and
 * the public Read functions share the same bounds-checked little-endian loaders, which yield zero
 * or cut text when a field runs past the end.
 */
#include "ConsolePeer.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The values are byte 0 of a datagram and also the index into kMessages, so the enum and that
// table must change together.
enum MessageType : uint8_t {
    kEnvironmentPath = 1,
    kRaceEvent = 2,
    kRankingEntry = 3,
    kRankingHeader = 4,
    kRankingEnd = 5,
    kWidgetStatus = 6,
    kSessionEvent = 7,
};

// The size counts the whole datagram, type byte included. Index 0 in both tables is a placeholder,
// since no type or sub-type is 0.
struct KnownSize {
    const char* name;
    size_t size;
};

// Indexed by message type; the race event's size depends on its sub-type.
constexpr KnownSize kMessages[] = {
    {nullptr, 0},          {"EnvironmentPath", 1024}, {"RaceEvent", 0},     {"RankingEntry", 258},
    {"RankingHeader", 69}, {"RankingEnd", 5},         {"WidgetStatus", 17}, {"SessionEvent", 2},
};

// Indexed by race event sub-type.
constexpr KnownSize kRaceEvents[] = {
    {nullptr, 0}, {"Overtake", 79}, {"FinishStatus", 47}, {"OffTrack", 46}, {"Spin", 46},
};

// Type byte, sub-type byte, 8-byte time and 4-byte slotId: 1 + 1 + 8 + 4 = 14. The fields that
// differ by sub-type start here.
constexpr size_t kRaceEventHeadSize = 14;
constexpr size_t kNameWidth = 32;

// Widget numbers as the console knows them, in the order of the status bytes.
constexpr const char* kWidgetNames[] = {
    "DriverDetail",        "DriverTiming",     "WidgetScrollingBanner", "WidgetWeatherInfo",
    "WidgetSessionStatus", "WidgetUIInfo",     "WidgetOvertake",        "WidgetCompare3Driver",
    "WidgetTower",         "WidgetSpeedTrap",  "WidgetWeatherFull",     "WidgetCuttingLineGap",
    "WidgetFastestLap",    "WidgetBackground", "WidgetWinner",
};
// Follows the name list. The WidgetStatus size in kMessages does not: it is 2 + 15 = 17, so adding
// a name means changing that entry as well.
constexpr size_t kWidgetCount = sizeof(kWidgetNames) / sizeof(kWidgetNames[0]);

bool Fits(size_t size, size_t offset, size_t width) {
    // Written as a subtraction, after offset is known to be within size, because offset + width
    // could wrap around for huge values and seem to fit.
    return offset <= size && width <= size - offset;
}

// Reads a little-endian field of up to 8 bytes, and gives 0 when the field is wider than that or
// runs past the end.
uint64_t LoadUnsigned(const uint8_t* bytes, size_t size, size_t offset, size_t width) {
    if (width > 8 || !Fits(size, offset, width)) {
        return 0;
    }
    uint64_t value = 0;
    // Goes from the last byte to the first, so the highest byte is shifted up furthest. The bytes
    // 34 12 give 0x12, then 0x1234.
    for (size_t i = width; i-- > 0;) {
        value = (value << 8) | bytes[offset + i];
    }
    return value;
}

int64_t LoadSigned(const uint8_t* bytes, size_t size, size_t offset, size_t width) {
    const uint64_t value = LoadUnsigned(bytes, size, offset, width);
    // Width 0 has no sign bit and would make the shift below invalid. At width 8 the value already
    // fills all 64 bits and needs no extension.
    if (width == 0 || width >= 8) {
        return static_cast<int64_t>(value);
    }
    const uint64_t signBit = uint64_t{1} << (width * 8 - 1);
    // Extends the sign without a branch. For the single byte 0xFF, 255 ^ 128 is 127, and 127 - 128
    // gives -1; for 0x05, 133 - 128 gives 5 again.
    return static_cast<int64_t>((value ^ signBit) - signBit);
}

double LoadDouble(const uint8_t* bytes, size_t size, size_t offset) {
    // A field that does not fit loads as zero bits, which is 0.0 as a double.
    const uint64_t bits = LoadUnsigned(bytes, size, offset, 8);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string LoadText(const uint8_t* bytes, size_t size, size_t offset, size_t width) {
    std::string text;
    // Stops at the field's width, the datagram's end or the first 0 byte, whichever comes first. A
    // field filled to its full width therefore needs no terminator.
    for (size_t i = 0; i < width && offset + i < size && bytes[offset + i] != 0; ++i) {
        text += static_cast<char>(bytes[offset + i]);
    }
    return text;
}

// Quoted, with control bytes escaped so that a line stays one line. Backslashes stay
// as they are: Windows paths are the common case.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        // A plain char may be signed, and then bytes from 0x80 up would be negative, pass the test
        // for control bytes and be escaped. As unsigned they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            quoted += "\\\"";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string Number(double value) {
    char text[32];
    // Ten significant digits with trailing zeros dropped: 83.4560 prints as 83.456 and 90.0 as 90.
    std::snprintf(text, sizeof(text), "%.10g", value);
    return text;
}

std::string ByteCount(size_t size) {
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

// Meant for sizes already known to differ, as an equal size would be called oversized.
std::string WrongSize(const std::string& name, size_t size, size_t expected) {
    return (size < expected ? "short " : "oversized ") + name + ", " + ByteCount(size);
}

// Appends " name=value" for one field of the datagram.
void AddInt(std::string& line, const char* name, const uint8_t* bytes, size_t size, size_t offset,
            size_t width) {
    line += std::string(" ") + name + "=" + std::to_string(LoadSigned(bytes, size, offset, width));
}

void AddUint(std::string& line, const char* name, const uint8_t* bytes, size_t size, size_t offset,
             size_t width) {
    line +=
        std::string(" ") + name + "=" + std::to_string(LoadUnsigned(bytes, size, offset, width));
}

void AddDouble(std::string& line, const char* name, const uint8_t* bytes, size_t size,
               size_t offset) {
    line += std::string(" ") + name + "=" + Number(LoadDouble(bytes, size, offset));
}

void AddText(std::string& line, const char* name, const uint8_t* bytes, size_t size, size_t offset,
             size_t width) {
    line += std::string(" ") + name + "=" + Quoted(LoadText(bytes, size, offset, width));
}

void AddColor(std::string& line, const char* name, const uint8_t* bytes, size_t size,
              size_t offset) {
    char text[16];
    // Always eight hex digits, so a colour whose top byte is zero keeps its leading zeros and the
    // channels stay in line.
    std::snprintf(text, sizeof(text), "0x%08X",
                  static_cast<unsigned>(LoadUnsigned(bytes, size, offset, 4)));
    line += std::string(" ") + name + "=" + text;
}

std::string DescribeRaceEvent(const uint8_t* bytes, size_t size) {
    // The sub-type is read from byte 1, so a datagram of one byte has to be turned away first.
    if (size < 2) {
        return "short RaceEvent, " + ByteCount(size);
    }
    const uint8_t subType = bytes[1];
    if (subType == 0 || subType >= sizeof(kRaceEvents) / sizeof(kRaceEvents[0])) {
        return "RaceEvent unknown sub-type " + std::to_string(subType) + ", " + ByteCount(size);
    }
    const KnownSize& event = kRaceEvents[subType];
    const std::string name = std::string("RaceEvent ") + event.name;
    // The size must match exactly. Past this point each offset used in the switch lies inside the
    // datagram.
    if (size != event.size) {
        return WrongSize(name, size, event.size);
    }
    std::string line = name;
    AddDouble(line, "time", bytes, size, 2);
    AddInt(line, "slotId", bytes, size, 10, 4);
    switch (subType) {
    case 1:
        // Overtake: the head of 14, a place byte and two names of 32 bytes make 79, so the second
        // name starts at 15 + 32 = 47.
        AddUint(line, "place", bytes, size, 14, 1);
        AddText(line, "name", bytes, size, 15, kNameWidth);
        AddText(line, "overtakenName", bytes, size, 47, kNameWidth);
        break;
    case 2:
        AddInt(line, "finishStatus", bytes, size, 14, 1);
        AddText(line, "name", bytes, size, 15, kNameWidth);
        break;
    default:
        // OffTrack and Spin have no extra byte, so the name follows the head directly: 14 + 32 =
        // 46.
        AddText(line, "name", bytes, size, kRaceEventHeadSize, kNameWidth);
        break;
    }
    return line;
}

// The offsets are packed without alignment gaps, each being the previous offset plus the previous
// width. The last field ends at 254 + 4 = 258, the size Describe has already checked. Moving or
// widening a field shifts all that follow it.
std::string DescribeRankingEntry(const uint8_t* bytes, size_t size) {
    std::string line = "RankingEntry";
    AddUint(line, "place", bytes, size, 1, 1);
    AddInt(line, "slotId", bytes, size, 2, 4);
    AddText(line, "displayName", bytes, size, 6, 32);
    AddInt(line, "finishStatus", bytes, size, 38, 1);
    AddUint(line, "inPits", bytes, size, 39, 1);
    AddText(line, "categoryGroup", bytes, size, 40, 32);
    AddDouble(line, "trackLength", bytes, size, 72);
    AddDouble(line, "lapDistance", bytes, size, 80);
    AddText(line, "team", bytes, size, 88, 32);
    AddText(line, "carNumber", bytes, size, 120, 4);
    AddText(line, "className", bytes, size, 124, 32);
    AddDouble(line, "lastLap", bytes, size, 156);
    AddDouble(line, "bestLap", bytes, size, 164);
    AddDouble(line, "splitSector1", bytes, size, 172);
    AddDouble(line, "splitSector2", bytes, size, 180);
    AddDouble(line, "splitLapTime", bytes, size, 188);
    AddDouble(line, "topSpeed", bytes, size, 196);
    AddDouble(line, "lastLapTopSpeed", bytes, size, 204);
    AddInt(line, "totalLaps", bytes, size, 212, 2);
    AddInt(line, "pitStops", bytes, size, 214, 4);
    AddDouble(line, "timeBehindNext", bytes, size, 218);
    AddDouble(line, "posX", bytes, size, 226);
    AddDouble(line, "posY", bytes, size, 234);
    AddDouble(line, "posZ", bytes, size, 242);
    AddColor(line, "categoryImageColor", bytes, size, 250);
    AddColor(line, "categoryTextColor", bytes, size, 254);
    return line;
}

std::string DescribeWidgetStatus(const uint8_t* bytes, size_t size) {
    std::string line = "WidgetStatus";
    // The count is only printed. The loop below runs over the known names, so a wrong count byte
    // shows in the line without changing how many status bytes are read.
    AddUint(line, "count", bytes, size, 1, 1);
    for (size_t k = 0; k < kWidgetCount; ++k) {
        AddUint(line, kWidgetNames[k], bytes, size, 2 + k, 1);
    }
    return line;
}

// Takes no size because Describe calls it only for datagrams of exactly 2 bytes, which makes
// bytes[1] readable.
std::string DescribeSessionEvent(const uint8_t* bytes) {
    switch (bytes[1]) {
    case 0:
        return "SessionEvent started";
    case 1:
        return "SessionEvent ended";
    default:
        return "SessionEvent unknown value " + std::to_string(bytes[1]);
    }
}

} // namespace

ConsolePeer::~ConsolePeer() {
    Close();
}

// Each failure path goes through Close, so a false return leaves the peer closed, with port 0, and
// ready for another try.
bool ConsolePeer::Open(uint16_t port) {
    // Lets an open peer be opened again: the old socket is released before its handle is
    // overwritten.
    Close();
    // Remembered so that Close balances a successful start with exactly one stop.
    socketsStarted = platform::StartSockets();
    // Made directly, not through the platform's socket call, so that the stand-in's
    // injected socket failures hit only the plugin.
    socketHandle = socket(AF_INET, SOCK_DGRAM, 0);
    if (socketHandle == INVALID_SOCKET) {
        Close();
        return false;
    }
    // Room for a burst of standings between two reads.
    const int receiveBuffer = 1 << 20;
    // The result is not checked. If the system grants less room, the peer still works but may drop
    // datagrams in a large burst.
    setsockopt(socketHandle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
               sizeof(receiveBuffer));

    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(socketHandle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ==
        SOCKET_ERROR) {
        Close();
        return false;
    }
    sockaddr_in bound = {};
    socklen_t boundSize = sizeof(bound);
    // With port 0 the system picks the number during bind, so the real port has to be asked for
    // afterwards.
    if (getsockname(socketHandle, reinterpret_cast<sockaddr*>(&bound), &boundSize) ==
        SOCKET_ERROR) {
        Close();
        return false;
    }
    boundPort = ntohs(bound.sin_port);
    return true;
}

// The quiet time starts afresh after each datagram, so it limits the gap and not the total. With
// 50 ms and a datagram every 20 ms, the call goes on for as long as the sender does.
std::vector<std::vector<uint8_t>> ConsolePeer::ReceiveAll(int quietMilliseconds) {
    std::vector<std::vector<uint8_t>> received;
    std::vector<uint8_t> datagram;
    while (Receive(datagram, quietMilliseconds)) {
        // Copied, not moved, because Receive uses the same buffer again for the next datagram.
        received.push_back(datagram);
    }
    return received;
}

std::vector<std::vector<uint8_t>> ConsolePeer::ReceiveAllOfType(uint8_t type,
                                                                int quietMilliseconds) {
    std::vector<std::vector<uint8_t>> chosen;
    // Reads everything that is waiting, so datagrams of other types are taken off the socket and
    // lost to later calls.
    for (std::vector<uint8_t>& datagram : ReceiveAll(quietMilliseconds)) {
        if (!datagram.empty() && datagram[0] == type) {
            chosen.push_back(std::move(datagram));
        }
    }
    return chosen;
}

uint16_t ConsolePeer::FreePort() {
    ConsolePeer probe;
    // The return value is worked out before probe is destroyed. Its destructor then releases the
    // port, so another program could take it before the caller binds it.
    return probe.Open(0) ? probe.Port() : 0;
}

// The socket is closed before the socket library is stopped. Handle, port and flag are reset along
// the way, so a second call, such as the destructor's after an explicit Close, does nothing.
void ConsolePeer::Close() {
    if (socketHandle != INVALID_SOCKET) {
        closesocket(socketHandle);
        socketHandle = INVALID_SOCKET;
    }
    boundPort = 0;
    if (socketsStarted) {
        platform::StopSockets();
        socketsStarted = false;
    }
}

// True means datagram holds exactly the bytes received. On false its content is not to be relied
// on: it may be untouched or cleared by a failed read.
bool ConsolePeer::Receive(std::vector<uint8_t>& datagram, int timeoutMilliseconds) {
    if (socketHandle == INVALID_SOCKET) {
        return false;
    }
    using Clock = std::chrono::steady_clock;
    // Fixed once, before the loop, so that skipped reads use up the wait and do not extend it. The
    // steady clock keeps changes of the system time out of it.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // A failed read (Winsock reports an earlier unreachable send that way) is skipped,
    // not taken as the end of the wait.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        // Stays zero once the deadline has passed, which makes select a mere poll. A timeout of 0
        // therefore still picks up a datagram that is already waiting.
        timeval wait = {};
        if (left > 0) {
            // select wants whole seconds and the remainder apart: 1500000 microseconds become 1 s
            // and 500000 us.
            wait.tv_sec = static_cast<long>(left / 1000000);
            wait.tv_usec = static_cast<long>(left % 1000000);
        }
        // Rebuilt on each pass, because select overwrites the set with its result.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socketHandle, &readable);
        // POSIX expects the highest descriptor plus one here; Winsock ignores this argument.
        const int ready =
            select(static_cast<int>(socketHandle) + 1, &readable, nullptr, nullptr, &wait);
        if (ready > 0) {
            // Grown to full size before each read, since the last result or a failed read may have
            // left it smaller.
            datagram.resize(kLargestDatagram);
            sockaddr_in from = {};
            socklen_t fromSize = sizeof(from);
            const auto received = recvfrom(socketHandle, reinterpret_cast<char*>(datagram.data()),
                                           static_cast<int>(datagram.size()), 0,
                                           reinterpret_cast<sockaddr*>(&from), &fromSize);
            // Zero counts as success: UDP allows an empty datagram, and it is returned as an empty
            // vector.
            if (received >= 0) {
                datagram.resize(static_cast<size_t>(received));
                return true;
            }
            datagram.clear();
        } else if (ready < 0) {
            return false;
        }
        // Tests the time left as measured before select. A wait that ran out thus gets one more
        // pass with a zero wait, which catches a datagram arriving right at the deadline.
        if (left <= 0) {
            return false;
        }
    }
}

bool ConsolePeer::SendTo(uint16_t port, const void* bytes, size_t size) {
    if (socketHandle == INVALID_SOCKET) {
        return false;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto sent = sendto(socketHandle, static_cast<const char*>(bytes), static_cast<int>(size),
                             0, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    // The sign is tested first, as a failed send's -1 would turn into a huge unsigned number in
    // the cast.
    return sent >= 0 && static_cast<size_t>(sent) == size;
}

std::string ConsolePeer::Describe(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size == 0) {
        return "empty datagram";
    }
    const uint8_t type = bytes[0];
    // Keeps the index inside kMessages and away from its nameless entry 0, whose null name could
    // not be made into a string.
    if (type == 0 || type >= sizeof(kMessages) / sizeof(kMessages[0])) {
        return "unknown type " + std::to_string(type) + ", " + ByteCount(size);
    }
    // Must come before the size check, because the table holds 0 for race events and would make
    // each of them look oversized.
    if (type == kRaceEvent) {
        return DescribeRaceEvent(bytes, size);
    }
    const KnownSize& message = kMessages[type];
    if (size != message.size) {
        return WrongSize(message.name, size, message.size);
    }
    switch (type) {
    case kEnvironmentPath: {
        std::string line = "EnvironmentPath";
        // The path field is 800 bytes wide and ends at 801. The other 223 bytes of the 1024 are
        // not shown, so stray data there goes unseen.
        AddText(line, "path", bytes, size, 1, 800);
        return line;
    }
    case kRankingEntry:
        return DescribeRankingEntry(bytes, size);
    case kRankingHeader: {
        std::string line = "RankingHeader";
        AddInt(line, "numVehicles", bytes, size, 1, 4);
        AddText(line, "trackName", bytes, size, 5, 64);
        return line;
    }
    case kRankingEnd: {
        std::string line = "RankingEnd";
        AddInt(line, "session", bytes, size, 1, 4);
        return line;
    }
    case kWidgetStatus:
        return DescribeWidgetStatus(bytes, size);
    // Only kSessionEvent is left by now: unknown types and race events have already returned.
    default:
        return DescribeSessionEvent(bytes);
    }
}

uint32_t ConsolePeer::ReadUint(const std::vector<uint8_t>& datagram, size_t offset, size_t width) {
    // Wider fields give 0 instead of a value cut to its low 32 bits.
    return width <= 4 ? static_cast<uint32_t>(
                            LoadUnsigned(datagram.data(), datagram.size(), offset, width))
                      : 0;
}

int32_t ConsolePeer::ReadInt(const std::vector<uint8_t>& datagram, size_t offset, size_t width) {
    return width <= 4
               ? static_cast<int32_t>(LoadSigned(datagram.data(), datagram.size(), offset, width))
               : 0;
}

double ConsolePeer::ReadDouble(const std::vector<uint8_t>& datagram, size_t offset) {
    return LoadDouble(datagram.data(), datagram.size(), offset);
}

std::string ConsolePeer::ReadText(const std::vector<uint8_t>& datagram, size_t offset,
                                  size_t width) {
    return LoadText(datagram.data(), datagram.size(), offset, width);
}
