#pragma once
// The remote console's end of the link, for tests and the simulation stand-in: a UDP
// socket on 127.0.0.1 that receives what the plugin sends and can send it commands.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Sockets.h"

class ConsolePeer {
public:
    // The largest UDP payload: the room a receive gives a datagram.
    static constexpr size_t kLargestDatagram = 65536;

    ConsolePeer() = default;
    ~ConsolePeer();
    ConsolePeer(const ConsolePeer&) = delete;
    ConsolePeer& operator=(const ConsolePeer&) = delete;

    // Binds 127.0.0.1:port; port 0 takes any free port (see Port()).
    bool Open(uint16_t port);
    void Close();
    bool IsOpen() const { return socketHandle != INVALID_SOCKET; }
    // The bound port, 0 when closed.
    uint16_t Port() const { return boundPort; }

    // A UDP port that was free a moment ago (bound on 127.0.0.1 and let go), for the
    // plugin's listener to bind; 0 when none could be had.
    static uint16_t FreePort();

    // Waits up to timeoutMilliseconds for one datagram; false when none came.
    bool Receive(std::vector<uint8_t>& datagram, int timeoutMilliseconds);
    bool SendTo(uint16_t port, const void* bytes, size_t size);
    // Every datagram that arrives until quietMilliseconds pass without one.
    std::vector<std::vector<uint8_t>> ReceiveAll(int quietMilliseconds);
    // Of those, the ones whose byte 0 is `type`.
    std::vector<std::vector<uint8_t>> ReceiveAllOfType(uint8_t type, int quietMilliseconds);

    // One readable line for a datagram of the console format; a datagram of the wrong
    // size or an unknown type is named as such, and nothing past `size` is read.
    static std::string Describe(const uint8_t* bytes, size_t size);
    static std::string Describe(const std::vector<uint8_t>& datagram) {
        return Describe(datagram.data(), datagram.size());
    }

    // The bytes one call encode(buffer, capacity) -> size writes, into room of the
    // largest datagram filled with 0xEE, so that a byte it skips shows.
    template <typename Encode> static std::vector<uint8_t> Encoded(Encode encode) {
        std::vector<uint8_t> datagram(kLargestDatagram, 0xEE);
        datagram.resize(encode(datagram.data(), datagram.size()));
        return datagram;
    }

    // Little-endian fields of a received datagram; 0 when the field does not fit.
    static uint32_t ReadUint(const std::vector<uint8_t>& datagram, size_t offset, size_t width);
    static int32_t ReadInt(const std::vector<uint8_t>& datagram, size_t offset, size_t width);
    static double ReadDouble(const std::vector<uint8_t>& datagram, size_t offset);
    // A fixed-width text field up to its first 0 byte, cut at the end of the datagram.
    static std::string ReadText(const std::vector<uint8_t>& datagram, size_t offset, size_t width);

private:
    SOCKET socketHandle = INVALID_SOCKET;
    uint16_t boundPort = 0;
    bool socketsStarted = false;
};
