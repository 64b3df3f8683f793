/*
 * Searches the sections held and reads one only on a miss, filling unused slots first and then
 * overwriting them in rotation, so the oldest read goes first.
 */
#include "core/model/ProfileSectionCache.h"

namespace orvane {

const ProfileSection& ProfileSectionCache::Get(const char* file, const char* section,
                                               const ProfileFileSnapshot* snapshot) {
    for (std::size_t i = 0; i < count; ++i) {
        if (sections[i].Holds(file, section)) {
            return sections[i];
        }
    }
    std::size_t slot = next;
    if (count < kSections) {
        slot = count++;
    } else {
        next = (next + 1) % kSections;
    }
    sections[slot].Read(file, section, snapshot);
    return sections[slot];
}

} // namespace orvane
