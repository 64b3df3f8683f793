/*
 * Copies and joins texts within a field's size: a copy that is too long is cut, a join is measured
 * first and refused whole.
 */
#include "core/model/BoundedText.h"

#include <cstring>

namespace orvane {

std::size_t CopyText(char* destination, std::size_t destinationSize, const char* source,
                     std::size_t sourceWidth) {
    if (destination == nullptr || destinationSize == 0) {
        return 0;
    }
    std::size_t length = 0;
    if (source != nullptr) {
        // One byte is kept for the terminator: a 5-byte field takes at most 4 characters.
        const std::size_t limit =
            sourceWidth < destinationSize - 1 ? sourceWidth : destinationSize - 1;
        while (length < limit && source[length] != '\0') {
            ++length;
        }
        std::memcpy(destination, source, length);
    }
    destination[length] = '\0';
    return length;
}

std::size_t CopyText(char* destination, std::size_t destinationSize, const char* source) {
    // The largest size_t as width leaves only the field's size as limit.
    return CopyText(destination, destinationSize, source, static_cast<std::size_t>(-1));
}

bool JoinText(char* destination, std::size_t destinationSize, const char* first,
              const char* second) {
    if (destination == nullptr || destinationSize == 0) {
        return false;
    }
    const std::size_t firstLength = first != nullptr ? std::strlen(first) : 0;
    const std::size_t secondLength = second != nullptr ? std::strlen(second) : 0;
    // Equality fails too: 3 and 4 characters need 8 bytes, not 7.
    if (firstLength + secondLength >= destinationSize) {
        destination[0] = '\0';
        return false;
    }
    if (firstLength > 0) {
        // memmove allows first to be the destination itself; second must not overlap the bytes
        // written.
        std::memmove(destination, first, firstLength);
    }
    if (secondLength > 0) {
        std::memcpy(destination + firstLength, second, secondLength);
    }
    destination[firstLength + secondLength] = '\0';
    return true;
}

} // namespace orvane
