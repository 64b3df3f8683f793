// The category entry each record holds: the scoring update finds it when a record's group
// is set, the category walk reads it, and a session change takes it from every record
// before the table is emptied.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScoringScript.h"
#include "core/model/DriverTables.h"
#include "core/ui/CategoryWalk.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::CategoryWalk;
using orvane::DriverInfo;
using orvane::ExampleInternalsPlugin;
using orvane::StandingsRow;
using orvane::TimingInfo;

namespace {

// Every placed row and every record holds the entry that its group's key finds (none
// when the table has no such key), as the table was read by key before.
void ExpectEntriesOfTheirGroups(const ExampleInternalsPlugin& plugin, int rows,
                                const std::string& label) {
    const auto& table = plugin.categoryTimingTable;
    for (int i = 0; i < rows; ++i) {
        const DriverInfo& row = plugin.byPlace[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.categoryTiming, FindCategory(table, orvane::CategoryKey(row.categoryGroup)))
            << label << ": row " << i << " (" << row.categoryGroup << ")";
    }
    for (const auto& entry : plugin.driverInfoTable) {
        const DriverInfo& record = entry.second;
        const TimingInfo* byKey = FindCategory(table, orvane::CategoryKey(record.categoryGroup));
        EXPECT_NE(byKey, nullptr) << label << ": the update inserts every record's group";
        EXPECT_EQ(record.categoryTiming, byKey) << label << ": slot " << entry.first;
    }
}

// The rows a walk over byPlace shows for the category index, each with its leader flag.
std::vector<std::pair<int32_t, bool>> Walk(const ExampleInternalsPlugin& plugin, int rows,
                                           int32_t category) {
    CategoryWalk walk;
    walk.Begin(plugin.byPlace, rows, category, true, true);
    std::vector<std::pair<int32_t, bool>> shown;
    StandingsRow row;
    while (shown.size() <= orvane::kPlaceCount && walk.Next(row)) {
        shown.emplace_back(row.index, row.leadsCategory);
    }
    return shown;
}

using Rows = std::vector<std::pair<int32_t, bool>>;

// Anna (GT3) leads Bert (GT4) and Carl (GT3); two updates, so byPlace is current.
void ThreeCars(ExampleInternalsPlugin& plugin, ScoringScript& script) {
    script.Car(1, "Anna").VehicleClass("GT3").Place(1);
    script.Car(2, "Bert").VehicleClass("GT4").Place(2);
    script.Car(3, "Carl").VehicleClass("GT3").Place(3);
    plugin.UpdateScoring(script.Info());
    plugin.UpdateScoring(script.Info());
}

} // namespace

TEST(CategoryEntry, ByPlaceCopyHoldsACategoryMetFirstInThisUpdate) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    ThreeCars(plugin, script);
    ExpectEntriesOfTheirGroups(plugin, 3, "three cars");
    EXPECT_EQ(Walk(plugin, 3, 0), (Rows{{0, true}, {1, true}, {2, false}}));

    // Dora's LMP2 is new in this update and she is copied to place 1 before her
    // category's leader is taken: the copy already holds the new entry.
    script.Car(4, "Dora").VehicleClass("LMP2").Place(1);
    script.Car(1, "Anna").Place(2);
    script.Car(2, "Bert").Place(3);
    script.Car(3, "Carl").Place(4);
    plugin.UpdateScoring(script.Info());
    ASSERT_EQ(plugin.categoryTimingTable.count("C_LMP2"), 1u);
    EXPECT_EQ(plugin.byPlace[0].categoryTiming, &plugin.categoryTimingTable.at("C_LMP2"));
    ExpectEntriesOfTheirGroups(plugin, 4, "a new category");
    EXPECT_EQ(Walk(plugin, 4, 0), (Rows{{0, true}, {1, true}, {2, true}, {3, false}}));
    EXPECT_EQ(Walk(plugin, 4, 1), (Rows{{0, true}}));
    EXPECT_EQ(Walk(plugin, 4, 2), (Rows{{1, true}, {3, false}}));
    EXPECT_EQ(Walk(plugin, 4, 3), (Rows{{2, true}}));
}

// A session change empties the table while byPlace still holds the old rows: the rows
// must not keep the freed entries (the address sanitizer reports any read of them), and
// read as rows of categories without a leader until the next update finds them again.
TEST(CategoryEntry, SessionChangeLeavesRowsWithoutEntriesUntilTheNextUpdate) {
    const struct {
        const char* label;
        void (ExampleInternalsPlugin::*change)();
    } changes[] = {
        {"session start", &ExampleInternalsPlugin::StartSession},
        {"session end", &ExampleInternalsPlugin::EndSession},
    };
    for (const auto& change : changes) {
        ExampleInternalsPlugin plugin;
        ScoringScript script;
        ThreeCars(plugin, script);
        (plugin.*change.change)();
        ASSERT_TRUE(plugin.categoryTimingTable.empty()) << change.label;
        for (const DriverInfo& row : plugin.byPlace) {
            ASSERT_EQ(row.categoryTiming, nullptr) << change.label;
        }
        EXPECT_EQ(Walk(plugin, 3, 0), (Rows{{0, false}, {1, false}, {2, false}})) << change.label;
        EXPECT_EQ(Walk(plugin, 3, 1), (Rows{{0, false}, {2, false}}))
            << change.label << ": the first row still opens its category, by its group";
        EXPECT_TRUE(Walk(plugin, 3, 2).empty()) << change.label;

        plugin.UpdateScoring(script.Info());
        ExpectEntriesOfTheirGroups(plugin, 3, change.label);
        EXPECT_EQ(Walk(plugin, 3, 0), (Rows{{0, true}, {1, true}, {2, false}})) << change.label;
    }
}

// A new driver in the car brings another vehicle class: the record, and its copy in
// byPlace in the same update, move to the new category, whether the record is rebuilt
// or carried over.
TEST(CategoryEntry, DriverChangeMovesTheCarToItsNewCategory) {
    for (const bool reinitialise : {true, false}) {
        SCOPED_TRACE(reinitialise ? "rebuilt on a name change" : "carried over");
        ExampleInternalsPlugin plugin;
        plugin.reinitOnDriverNameChange = reinitialise;
        ScoringScript script;
        ThreeCars(plugin, script);
        const DriverInfo* const record = &plugin.driverInfoTable.at(1);

        script.Car(1, "Emil").VehicleClass("LMP2");
        plugin.UpdateScoring(script.Info());
        ASSERT_EQ(&plugin.driverInfoTable.at(1), record) << "the record stays where it is";
        EXPECT_STREQ(record->categoryGroup, "LMP2");
        EXPECT_EQ(record->categoryTiming, &plugin.categoryTimingTable.at("C_LMP2"));
        EXPECT_EQ(plugin.byPlace[0].categoryTiming, record->categoryTiming);
        ExpectEntriesOfTheirGroups(plugin, 3, "after the change");
        EXPECT_EQ(plugin.categoryTimingTable.at("C_LMP2").leaderSlotId, 1);
        EXPECT_EQ(plugin.categoryTimingTable.at("C_GT3").leaderSlotId, 3);
        EXPECT_EQ(Walk(plugin, 3, 0), (Rows{{0, true}, {1, true}, {2, true}}));
        EXPECT_EQ(Walk(plugin, 3, 3), (Rows{{2, true}})) << "Carl alone now leads GT3";

        // And back: Anna's GT3 again, found again.
        script.Car(1, "Anna").VehicleClass("GT3");
        plugin.UpdateScoring(script.Info());
        EXPECT_EQ(record->categoryTiming, &plugin.categoryTimingTable.at("C_GT3"));
        ExpectEntriesOfTheirGroups(plugin, 3, "changed back");
        EXPECT_EQ(plugin.categoryTimingTable.at("C_GT3").leaderSlotId, 1);
        EXPECT_EQ(plugin.categoryTimingTable.at("C_LMP2").leaderSlotId, -1);
    }
}
