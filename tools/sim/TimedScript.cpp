/*
 * Turns script text into timed lines of words and reads the numbers in them strictly. ReadFile
 * fetches the text and Split cuts it into lines, checking each time with ParseNumber; a caller can
 * read the words that follow with ParseNumber and ParseInteger. A function that fails leaves its
 * result as it was, so a bad script never gives half a list.
 */
#include "TimedScript.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The longest session orvane-sim plays, a day.
constexpr double kLatestSeconds = 86400.0;

// Files are read as binary, so without '\r' here a CRLF script would keep it on each line's last
// word. getline has already taken the '\n'.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        if (IsBlank(c)) {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

} // namespace

bool TimedScript::Split(const std::string& text, std::vector<Line>& lines, std::string& error) {
    std::vector<Line> parsed;
    std::istringstream input(text);
    std::string row;
    for (int number = 1; std::getline(input, row); ++number) {
        std::vector<std::string> words = Words(row);
        // Tested on the first word, so an indented '#' also starts a comment. Skipped rows still
        // count in number.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        Line line;
        line.number = number;
        if (!ParseNumber(words[0], 0.0, kLatestSeconds, line.seconds)) {
            error = LineError(number, "\"" + words[0] + "\" is not a session time in seconds");
            return false;
        }
        if (words.size() == 1) {
            error = LineError(number, "nothing to do after the time " + words[0]);
            return false;
        }
        // The row "12.5 down 0x31" ends as seconds 12.5 with the words down and 0x31. Rows keep
        // the file's order, whatever their times.
        words.erase(words.begin());
        line.words = std::move(words);
        parsed.push_back(std::move(line));
    }
    lines = std::move(parsed);
    return true;
}

bool TimedScript::ReadFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream contents;
    contents << file.rdbuf();
    // An empty file passes: inserting nothing sets the fail bit on contents and not on file.
    if (file.bad()) {
        error = "cannot read " + path;
        return false;
    }
    text = contents.str();
    return true;
}

bool TimedScript::ParseNumber(const std::string& word, double low, double high, double& value) {
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it. 1e999 is refused through errno and
    // "12.5s" through end, while 1e3 is taken as 1000.
    errno = 0;
    const double parsed = std::strtod(word.c_str(), &end);
    // strtod also takes "inf", "nan" and hexadecimal floats; a script means none of them.
    if (*end != '\0' || errno != 0 || !std::isfinite(parsed) ||
        word.find_first_of("xXnN") != std::string::npos || !(parsed >= low && parsed <= high)) {
        return false;
    }
    value = parsed;
    return true;
}

bool TimedScript::ParseInteger(const std::string& word, long long low, long long high,
                               long long& value) {
    // Decimal, or hexadecimal after 0x; never octal, so "010" is ten.
    const size_t digits = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    // "-0x1F" has its sign stepped over, is seen as hexadecimal and gives -31. The bit 0x20 makes
    // 'X' equal to 'x'. A bare "0x" is too short, is read as decimal and fails at the x.
    const bool hexadecimal =
        word.size() > digits + 2 && word[digits] == '0' && (word[digits + 1] | 0x20) == 'x';
    if (word.size() <= digits ||
        (!hexadecimal && !std::isdigit(static_cast<unsigned char>(word[digits])))) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(word.c_str(), &end, hexadecimal ? 16 : 10);
    if (*end != '\0' || errno != 0 || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}
