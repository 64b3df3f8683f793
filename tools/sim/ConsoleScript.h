#pragma once
// orvane-sim's --console script: console commands at session times, one a line, e.g.
//   30 camera-mode 1 -1 0
//   40 view 7 -1
// (the commands and their arguments: ConsoleCommandEncoder.h).

#include <cstdint>
#include <string>
#include <vector>

class ConsoleScript {
public:
    struct Command {
        double seconds = 0.0;
        std::string text; // the command as written, words joined by one blank
        std::vector<uint8_t> datagram;
    };

    // Radar pictures that are not absolute paths are found in `folder` (the script's
    // own). False with "line N: ..." in error on the first bad line; commands come out
    // ordered by time, lines with the same time in the order written.
    static bool Parse(const std::string& text, const std::string& folder,
                      std::vector<Command>& commands, std::string& error);
};
