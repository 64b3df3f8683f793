/*
 * Turns a key script into a list of key events sorted by time. TimedScript splits the text into
 * timed lines of words; Parse checks each line's action, key and hold, then emits one event for
 * down or up and two for press. The first bad line ends the work with a message.
 */
#include "KeyScript.h"

#include <algorithm>

#include "TimedScript.h"

namespace {

constexpr long long kLowestKey = 1;
constexpr long long kHighestKey = 254;
constexpr double kLongestHold = 3600.0;

} // namespace

bool KeyScript::Parse(const std::string& text, std::vector<Event>& events, std::string& error) {
    std::vector<TimedScript::Line> lines;
    if (!TimedScript::Split(text, lines, error)) {
        return false;
    }
    // Collected apart from the caller's list, so events stays untouched when a line is bad.
    std::vector<Event> parsed;
    for (const TimedScript::Line& line : lines) {
        const std::string& action = line.words[0];
        const bool press = action == "press";
        if (action != "down" && action != "up" && !press) {
            error = TimedScript::LineError(line.number,
                                           "unknown action \"" + action + "\" (down, up or press)");
            return false;
        }
        // The count includes the action itself: press may have a third word, the hold.
        const size_t most = press ? 3 : 2;
        if (line.words.size() < 2 || line.words.size() > most) {
            error = TimedScript::LineError(line.number, press ? "press takes a key and a hold"
                                                              : action + " takes one key");
            return false;
        }
        long long key = 0;
        if (!TimedScript::ParseInteger(line.words[1], kLowestKey, kHighestKey, key)) {
            error = TimedScript::LineError(line.number, "\"" + line.words[1] +
                                                            "\" is not a key code from 1 to 254");
            return false;
        }
        double hold = kDefaultHoldSeconds;
        // ParseNumber's range takes in 0, so zero is refused separately; a press needs its release
        // to come later.
        if (line.words.size() == 3 &&
            !(TimedScript::ParseNumber(line.words[2], 0.0, kLongestHold, hold) && hold > 0.0)) {
            error = TimedScript::LineError(line.number, "\"" + line.words[2] +
                                                            "\" is not a hold above 0 seconds");
            return false;
        }
        const int virtualKey = static_cast<int>(key);
        // "12.5 press 0x31 0.1" gives key 49 down at 12.5 and up at 12.6.
        parsed.push_back({line.seconds, virtualKey, action != "up"});
        if (press) {
            parsed.push_back({line.seconds + hold, virtualKey, false});
        }
    }
    // A release can fall after later lines: a press at 12.5 held for 0.5 s followed by a down at
    // 12.6 is stored as 12.5, 13.0, 12.6. A stable sort keeps equal times in written order.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const Event& a, const Event& b) { return a.seconds < b.seconds; });
    events = std::move(parsed);
    return true;
}
