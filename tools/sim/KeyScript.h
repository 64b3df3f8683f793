#pragma once
// orvane-sim's --keys script: keys going down and up at session times, in order.
//   12.5 down 0x31      the key goes down
//   12.6 up 0x31        the key comes up
//   12.5 press 0x31 0.1 down, then up 0.1 s later (0.1 s when the hold is left out)
// Keys are Windows virtual-key codes 1-254, in decimal or with 0x in hexadecimal.

#include <string>
#include <vector>

class KeyScript {
public:
    struct Event {
        double seconds = 0.0;
        int virtualKey = 0;
        bool down = false;
    };

    static constexpr double kDefaultHoldSeconds = 0.1;

    // False with "line N: ..." in error on the first bad line; events come out ordered
    // by time, lines with the same time in the order written.
    static bool Parse(const std::string& text, std::vector<Event>& events, std::string& error);
};
