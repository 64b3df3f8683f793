/*
 * Turns the words of one console command into its bytes. Encode looks the name up in a table whose
 * row gives the code and the fields, and PutField checks and appends one word per field; radar
 * takes its own path because its payload is a file. Everything is built in a local buffer that
 * replaces the caller's datagram only on success, so an error leaves that untouched.
 */
#include "ConsoleCommandEncoder.h"

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <limits>

#include "TimedScript.h"

namespace {

enum class Field { Int32, Double, Uint8, Int8 };

struct Command {
    const char* name;
    uint8_t code;
    std::vector<Field> fields;
    const char* usage;
};

// The field list sets both the payload's order and the number of words required, so a command with
// fixed fields needs only a row here. The usage text must be kept in step by hand.
const Command kCommands[] = {
    {"environment-path", 0, {}, "environment-path"},
    {"start-replay",
     1,
     {Field::Int32, Field::Int32, Field::Double},
     "start-replay SLOT CAMERA SECONDS"},
    {"stop-replay", 2, {}, "stop-replay"},
    {"view", 3, {Field::Int32, Field::Int32}, "view SLOT CAMERA"},
    {"display-option", 4, {Field::Uint8, Field::Int8}, "display-option OPTION VALUE"},
    {"widget-visible", 5, {Field::Uint8, Field::Uint8}, "widget-visible WIDGET VISIBLE"},
    {"camera-mode",
     6,
     {Field::Int32, Field::Int32, Field::Double},
     "camera-mode MODE CAMERA INTERVAL"},
    {"widget-status", 7, {}, "widget-status"},
    {"store", 8, {Field::Uint8, Field::Uint8, Field::Uint8, Field::Uint8}, "store B1 B2 B3 B4"},
};

constexpr uint8_t kRadarCode = 0xFF;

// Shifting writes the lowest byte first whatever the host's own byte order: 300 in four bytes
// becomes 2C 01 00 00.
void PutUnsigned(std::vector<uint8_t>& datagram, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        datagram.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

bool PutField(std::vector<uint8_t>& datagram, Field field, const std::string& word,
              std::string& error) {
    long long integer = 0;
    double number = 0.0;
    switch (field) {
    case Field::Int32:
        if (!TimedScript::ParseInteger(word, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max(), integer)) {
            error = "\"" + word + "\" is not a 32-bit integer";
            return false;
        }
        // Going through the signed type and then the unsigned one of the same width keeps the
        // two's complement bits: -1 becomes FF FF FF FF instead of being widened to 64 bits.
        PutUnsigned(datagram, static_cast<uint32_t>(static_cast<int32_t>(integer)), 4);
        return true;
    case Field::Uint8:
        if (!TimedScript::ParseInteger(word, 0, 255, integer)) {
            error = "\"" + word + "\" is not a number from 0 to 255";
            return false;
        }
        PutUnsigned(datagram, static_cast<uint64_t>(integer), 1);
        return true;
    case Field::Int8:
        if (!TimedScript::ParseInteger(word, -128, 127, integer)) {
            error = "\"" + word + "\" is not a number from -128 to 127";
            return false;
        }
        PutUnsigned(datagram, static_cast<uint8_t>(static_cast<int8_t>(integer)), 1);
        return true;
    case Field::Double: {
        if (!TimedScript::ParseNumber(word, -DBL_MAX, DBL_MAX, number)) {
            error = "\"" + word + "\" is not a number";
            return false;
        }
        uint64_t bits = 0;
        // Copies the bit pattern, not the value, so 1.0 goes out as six zero bytes, then F0 3F.
        std::memcpy(&bits, &number, sizeof(bits));
        PutUnsigned(datagram, bits, 8);
        return true;
    }
    }
    return false;
}

bool EncodeRadar(const std::vector<std::string>& words, const std::string& folder,
                 std::vector<uint8_t>& datagram, std::string& error) {
    if (words.size() != 2) {
        error = "usage: radar FILE";
        return false;
    }
    std::filesystem::path path(words[1]);
    if (path.is_relative() && !folder.empty()) {
        path = std::filesystem::path(folder) / path;
    }
    std::string picture;
    if (!TimedScript::ReadFile(path.string(), picture, error)) {
        return false;
    }
    // Checked before anything is appended. The limit also guarantees that the length fits the
    // 32-bit field below.
    if (picture.size() > ConsoleCommandEncoder::kLargestRadarPicture) {
        error = "the radar picture " + path.string() + " has " + std::to_string(picture.size()) +
                " bytes, more than one datagram holds (" +
                std::to_string(ConsoleCommandEncoder::kLargestRadarPicture) + ")";
        return false;
    }
    datagram.push_back(kRadarCode);
    // The length precedes the bytes: a 300-byte file makes FF 2C 01 00 00 and then the file, 305
    // bytes in all.
    PutUnsigned(datagram, static_cast<uint32_t>(picture.size()), 4);
    datagram.insert(datagram.end(), picture.begin(), picture.end());
    return true;
}

} // namespace

bool ConsoleCommandEncoder::Encode(const std::vector<std::string>& words, const std::string& folder,
                                   std::vector<uint8_t>& datagram, std::string& error) {
    if (words.empty()) {
        error = "no command";
        return false;
    }
    std::vector<uint8_t> encoded;
    if (words[0] == "radar") {
        if (!EncodeRadar(words, folder, encoded, error)) {
            return false;
        }
        datagram = std::move(encoded);
        return true;
    }
    for (const Command& command : kCommands) {
        if (words[0] != command.name) {
            continue;
        }
        // One word more than the fields, for the name: view has two fields and needs exactly three
        // words. Extra words are refused as well as missing ones.
        if (words.size() != command.fields.size() + 1) {
            error = std::string("usage: ") + command.usage;
            return false;
        }
        encoded.push_back(command.code);
        for (size_t i = 0; i < command.fields.size(); ++i) {
            if (!PutField(encoded, command.fields[i], words[i + 1], error)) {
                // PutField knows only the word, so the command's name is put in front here.
                error = std::string(command.name) + ": " + error;
                return false;
            }
        }
        datagram = std::move(encoded);
        return true;
    }
    error = "unknown command \"" + words[0] + "\"";
    return false;
}
