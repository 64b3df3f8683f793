/*
 * Adds up the syscr and syscw figures of /proc/self/io, giving -1 when the file cannot be read or
 * lacks either.
 */
#include "FileCallCounter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace bench {

long long FileCalls() {
    const int file = open("/proc/self/io", O_RDONLY);
    if (file < 0) {
        return -1;
    }
    char text[512];
    const ssize_t size = read(file, text, sizeof text - 1);
    close(file);
    if (size <= 0) {
        return -1;
    }
    text[size] = '\0';
    long long total = 0;
    int found = 0;
    for (const char* key : {"syscr: ", "syscw: "}) {
        const char* at = std::strstr(text, key);
        if (at != nullptr) {
            total += std::strtoll(at + std::strlen(key), nullptr, 10);
            ++found;
        }
    }
    // Both figures are required, since one alone would pass for a valid but too small count.
    return found == 2 ? total : -1;
}

} // namespace bench
