#pragma once
// The common shape of orvane-sim's scripts: one action a line, its session time in
// seconds first, then words; blank lines and lines starting with '#' are skipped.

#include <string>
#include <vector>

class TimedScript {
public:
    struct Line {
        int number = 0; // counted from 1, for messages
        double seconds = 0.0;
        std::vector<std::string> words; // after the time
    };

    // False with "line N: ..." in error on the first line that has no valid time.
    static bool Split(const std::string& text, std::vector<Line>& lines, std::string& error);

    // The whole file; false with a message when it cannot be read.
    static bool ReadFile(const std::string& path, std::string& text, std::string& error);

    // A number that is all of the word and within [low, high]; integers in decimal or
    // with 0x in hexadecimal.
    static bool ParseNumber(const std::string& word, double low, double high, double& value);
    static bool ParseInteger(const std::string& word, long long low, long long high,
                             long long& value);

    static std::string LineError(int number, const std::string& message) {
        return "line " + std::to_string(number) + ": " + message;
    }
};
