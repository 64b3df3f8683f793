#pragma once
// The driver records keyed by the host's slot id.

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "core/model/DriverInfo.h"

namespace orvane {

// Node-based, so a record keeps its address while it is in the table: the focused driver
// and records handed to widgets point into it. The slot ids the host gives a field (0 up
// to its size) also index a small array of the records' addresses, kept with every insert,
// erase and clear, so the scoring update finds each car without hashing.
class DriverInfoTable {
public:
    using Map = std::unordered_map<int32_t, DriverInfo>;
    using iterator = Map::iterator;
    using const_iterator = Map::const_iterator;
    // Slot ids below this are found through the array.
    static constexpr int32_t kDirectSlots = 256;

    DriverInfoTable() = default;
    // The array holds addresses into this table's own map.
    DriverInfoTable(const DriverInfoTable&) = delete;
    DriverInfoTable& operator=(const DriverInfoTable&) = delete;

    // The record of the slot, null when it has none.
    DriverInfo* Find(int32_t slotId) {
        if (Direct(slotId)) {
            return direct[static_cast<std::size_t>(slotId)];
        }
        const auto found = records.find(slotId);
        return found != records.end() ? &found->second : nullptr;
    }

    DriverInfo& operator[](int32_t slotId) {
        DriverInfo& record = records[slotId];
        if (Direct(slotId)) {
            direct[static_cast<std::size_t>(slotId)] = &record;
        }
        return record;
    }
    std::size_t erase(int32_t slotId) {
        if (Direct(slotId)) {
            direct[static_cast<std::size_t>(slotId)] = nullptr;
        }
        return records.erase(slotId);
    }
    void clear() {
        records.clear();
        direct.fill(nullptr);
    }

    DriverInfo& at(int32_t slotId) { return records.at(slotId); }
    const DriverInfo& at(int32_t slotId) const { return records.at(slotId); }
    std::size_t size() const { return records.size(); }
    bool empty() const { return records.empty(); }
    std::size_t bucket_count() const { return records.bucket_count(); }
    iterator begin() { return records.begin(); }
    iterator end() { return records.end(); }
    const_iterator begin() const { return records.begin(); }
    const_iterator end() const { return records.end(); }

private:
    static bool Direct(int32_t slotId) { return slotId >= 0 && slotId < kDirectSlots; }

    Map records;
    std::array<DriverInfo*, kDirectSlots> direct{};
};

} // namespace orvane
