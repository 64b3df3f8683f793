/*
 * Turns a script into timed datagrams: the text is split into timed lines, each line is encoded,
 * and the result is sorted. The caller's list is replaced only when every line has succeeded.
 */
#include "ConsoleScript.h"

#include <algorithm>

#include "ConsoleCommandEncoder.h"
#include "TimedScript.h"

bool ConsoleScript::Parse(const std::string& text, const std::string& folder,
                          std::vector<Command>& commands, std::string& error) {
    std::vector<TimedScript::Line> lines;
    if (!TimedScript::Split(text, lines, error)) {
        return false;
    }
    std::vector<Command> parsed;
    for (const TimedScript::Line& line : lines) {
        Command command;
        command.seconds = line.seconds;
        std::string problem;
        if (!ConsoleCommandEncoder::Encode(line.words, folder, command.datagram, problem)) {
            error = TimedScript::LineError(line.number, problem);
            return false;
        }
        for (const std::string& word : line.words) {
            command.text += (command.text.empty() ? "" : " ") + word;
        }
        parsed.push_back(std::move(command));
    }
    // Lines may be written out of order. Times 40, 30, 40 come out as 30, then both 40s in their
    // written order, which a plain sort would not guarantee.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const Command& a, const Command& b) { return a.seconds < b.seconds; });
    commands = std::move(parsed);
    return true;
}
