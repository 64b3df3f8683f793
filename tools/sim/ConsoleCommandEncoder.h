#pragma once
// The remote console's commands as orvane-sim's --console script writes them, turned
// into the datagrams the plugin's listener takes: byte 0 the command, then the payload,
// numbers little-endian.
//   environment-path                        0, 1 byte
//   start-replay SLOT CAMERA SECONDS         1, i32 i32 f64, 17 bytes
//   stop-replay                              2, 1 byte
//   view SLOT CAMERA                         3, i32 i32, 9 bytes
//   display-option OPTION VALUE              4, u8 i8, 3 bytes
//   widget-visible WIDGET VISIBLE            5, u8 u8, 3 bytes
//   camera-mode MODE CAMERA INTERVAL         6, i32 i32 f64, 17 bytes
//   widget-status                            7, 1 byte
//   store B1 B2 B3 B4                        8, four bytes, 5 bytes
//   radar FILE                               -1 (0xFF), i32 n and the file's n bytes

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ConsoleCommandEncoder {
public:
    // The largest picture that fits one UDP datagram with the command's 5 bytes.
    static constexpr size_t kLargestRadarPicture = 65507 - 5;

    // words[0] is the command, the rest its arguments; a radar FILE that is not absolute
    // is found in `folder`. False with a message (no line number) when the words make
    // no command.
    static bool Encode(const std::vector<std::string>& words, const std::string& folder,
                       std::vector<uint8_t>& datagram, std::string& error);
};
