#pragma once
// The sections read in one pass over many lookups (the new drivers of one scoring update
// share their vehicle's, class's and the default section): each is read once. Fixed
// size, nothing allocated; cleared between passes, so a file edited in between is read
// anew.

#include "core/model/ProfileSection.h"

#include <cstddef>

namespace orvane {

class ProfileSectionCache {
public:
    static constexpr std::size_t kSections = 8;

    // Forgets every section held.
    void Clear() {
        count = 0;
        next = 0;
    }

    // The section of the file, read now (from the snapshot when it lists it, as
    // ProfileSection::Read) unless it is held already (the same file pointer and name).
    // The answer stays valid until the next call; file and section must stay valid while
    // it is looked up. Once all are in use, the oldest read is replaced.
    const ProfileSection& Get(const char* file, const char* section,
                              const ProfileFileSnapshot* snapshot = nullptr);

private:
    ProfileSection sections[kSections];
    std::size_t count = 0;
    std::size_t next = 0;
};

} // namespace orvane
