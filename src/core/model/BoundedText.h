#pragma once
// Every fixed-size text field is written through these: they cut to the field and
// always terminate, and they read a source no further than its own width.

#include <cstddef>

namespace orvane {

// Copies at most sourceWidth characters of source (stopping at its terminator) into a
// field of destinationSize bytes, cutting to destinationSize - 1 and terminating.
// A null source gives an empty text. Returns the number of characters written.
std::size_t CopyText(char* destination, std::size_t destinationSize, const char* source,
                     std::size_t sourceWidth);

// As above for a terminated source.
std::size_t CopyText(char* destination, std::size_t destinationSize, const char* source);

template <std::size_t N> std::size_t CopyText(char (&destination)[N], const char* source) {
    return CopyText(destination, N, source);
}

// Reads a host field of M bytes that may lack a terminator.
template <std::size_t N, std::size_t M>
std::size_t CopyHostText(char (&destination)[N], const char (&hostField)[M]) {
    return CopyText(destination, N, hostField, M);
}

// Joins two texts into a field; false (and an empty field) when they do not fit whole,
// so a path that is too long reads as no file rather than a wrong one.
bool JoinText(char* destination, std::size_t destinationSize, const char* first,
              const char* second);

template <std::size_t N>
bool JoinText(char (&destination)[N], const char* first, const char* second) {
    return JoinText(destination, N, first, second);
}

} // namespace orvane
