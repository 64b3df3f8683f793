#pragma once
// The containers of driver and timing records held by the plugin object.

#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/DriverInfoTable.h"
#include "core/model/TimingInfo.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

namespace orvane {

// Keyed by CategoryKey of a car's category group.
using CategoryTimingTable = std::unordered_map<std::string, TimingInfo>;

// Places 1 to 255; entry k holds a copy of the record of the car at place k + 1.
constexpr int kPlaceCount = 255;
using ByPlaceTable = std::array<DriverInfo, kPlaceCount>;

// The characters of a group that its key holds.
constexpr std::size_t kCategoryGroupWidth = 32;

// "C_" followed by the group. The group is read to at most 32 characters, so a field
// that lost its terminator still gives a bounded key; the case of letters is kept.
inline void AssignCategoryKey(std::string& key, const char* categoryGroup) {
    key.assign("C_");
    std::size_t length = 0;
    while (categoryGroup != nullptr && length < kCategoryGroupWidth &&
           categoryGroup[length] != '\0') {
        ++length;
    }
    key.append(categoryGroup != nullptr ? categoryGroup : "", length);
}

// As above into a new text (the scoring update and the walk reuse theirs instead, so
// they allocate nothing once the text has room).
inline std::string CategoryKey(const char* categoryGroup) {
    std::string key;
    AssignCategoryKey(key, categoryGroup);
    return key;
}

// Null when the key has no entry; unlike operator[] it never inserts one.
inline const TimingInfo* FindCategory(const CategoryTimingTable& table, const std::string& key) {
    const auto found = table.find(key);
    return found != table.end() ? &found->second : nullptr;
}

// Whether the record's car leads its category in the table; key is reused for the
// lookup. A category without an entry, or with no leader yet, has no leader. By the
// group's key, not the record's entry: the banners' copies of records outlive the table.
inline bool LeadsItsCategory(const CategoryTimingTable& table, std::string& key,
                             const DriverInfo& record) {
    AssignCategoryKey(key, record.categoryGroup);
    const TimingInfo* entry = FindCategory(table, key);
    return entry != nullptr && entry->leaderSlotId != -1 && entry->leaderSlotId == record.slotId;
}

// Whether two groups give the same key: equal to their terminator or over the first
// 32 characters, whichever comes first.
inline bool SameCategoryGroup(const char* a, const char* b) {
    return std::strncmp(a, b, kCategoryGroupWidth) == 0;
}

// The entry of the record's group, inserted when missing (as the scoring update always
// did), kept in the record; key is reused for the lookup.
inline TimingInfo& LinkCategory(CategoryTimingTable& table, std::string& key, DriverInfo& record) {
    AssignCategoryKey(key, record.categoryGroup);
    TimingInfo& entry = table[key];
    record.categoryTiming = &entry;
    return entry;
}

// Forget the entries held by these records, before the table they point into is cleared.
inline void UnlinkCategories(ByPlaceTable& records) {
    for (DriverInfo& record : records) {
        record.categoryTiming = nullptr;
    }
}

// The leader of the record's category by the entry it holds: -1 without an entry.
inline int32_t CategoryLeaderOf(const DriverInfo& record) {
    return record.categoryTiming != nullptr ? record.categoryTiming->leaderSlotId : -1;
}

} // namespace orvane
