/*
 * Checks the start values and copying of DriverInfo and TimingInfo, then the lookup tables that
 * hold them. Three tables, DriverNumbers, DriverTexts and TimingNumbers, list the fields with an
 * accessor and an expected start value or width, and the fill and compare helpers loop over them.
 * The copy tests fill a source from these tables, copy it and compare field by field, so a field
 * missing from its table is not checked at all. Add a new record field to the matching table. The
 * DriverTablesTest cases cover category keys, lookups that must not insert, and record addresses
 * that must survive table growth.
 */
#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "core/model/TimingInfo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace orvane {
namespace {

// Deleting a derived object through a base pointer is undefined without a virtual destructor, so
// losing it stops the build here.
static_assert(std::has_virtual_destructor<DriverInfo>::value, "records are deleted through a base");
static_assert(std::has_virtual_destructor<TimingInfo>::value, "records are deleted through a base");
static_assert(std::tuple_size<ByPlaceTable>::value == 255, "places 1 to 255, not 256");

// One numeric field of a record, read and written as a double (every integer field
// fits one exactly), with its start value.
template <typename Record> struct NumberField {
    // Printed when a check fails, since the loops give every field the same source line.
    const char* name;
    std::function<double(const Record&)> read;
    std::function<void(Record&, double)> write;
    double start;
};

// T is deduced from the member pointer, so one helper serves integer, floating-point and boolean
// fields. The write casts back to T, which turns any nonzero fill value into true for a bool.
template <typename Record, typename T>
NumberField<Record> Number(const char* name, T Record::*member, double start) {
    // The member pointer is captured by value, so both functions stay usable after Number returns.
    return {name, [member](const Record& r) { return static_cast<double>(r.*member); },
            [member](Record& r, double v) { r.*member = static_cast<T>(v); }, start};
}

// One text field with its width in bytes, as the record declares it.
struct TextField {
    const char* name;
    // Takes a non-const record because the fill writes through the returned pointer. That is why
    // ExpectSameDriver takes non-const references too.
    std::function<char*(DriverInfo&)> field;
    // Deduced from the array type in Text, so it follows the declaration by itself.
    std::size_t width;
    // Written by hand in DriverTexts. The start value test compares it with width, so resizing a
    // field in the record fails until the number here is changed as well.
    std::size_t expectedWidth;
};

// Binding to a pointer to an array member lets the compiler supply N. A plain char* would have
// lost the size.
template <std::size_t N>
TextField Text(const char* name, char (DriverInfo::*member)[N], std::size_t expectedWidth) {
    // The array decays to a pointer to its first byte here, so callers must take the length from
    // width.
    return {name, [member](DriverInfo& r) -> char* { return r.*member; }, N, expectedWidth};
}

// The position in this list feeds FillValue, so reordering changes the fill values but not what
// the tests prove. A start of -1 or -1.0 marks a field that begins unset, while counters, flags
// and distances begin at 0.
std::vector<NumberField<DriverInfo>> DriverNumbers() {
    using D = DriverInfo;
    return {
        Number("slotId", &D::slotId, -1),
        Number("categoryImageColorId", &D::categoryImageColorId, -1),
        Number("categoryTextColorId", &D::categoryTextColorId, -1),
        Number("classLogoId", &D::classLogoId, -1),
        Number("avatarId", &D::avatarId, -1),
        Number("bestSector1", &D::bestSector1, -1.0),
        Number("bestSector2", &D::bestSector2, -1.0),
        Number("bestLap", &D::bestLap, -1.0),
        Number("bestLapSector1", &D::bestLapSector1, -1.0),
        Number("bestLapSector2", &D::bestLapSector2, -1.0),
        Number("lastLap", &D::lastLap, 0.0),
        Number("timeIntoLap", &D::timeIntoLap, 0.0),
        Number("previousBestLap", &D::previousBestLap, -1.0),
        Number("inPits", &D::inPits, 0),
        Number("totalLaps", &D::totalLaps, 0),
        Number("previousTotalLaps", &D::previousTotalLaps, 0),
        Number("lapDistance", &D::lapDistance, 0.0),
        Number("finishStatus", &D::finishStatus, 0),
        Number("timeBehindNext", &D::timeBehindNext, 0.0),
        Number("lineGap", &D::lineGap, -1.0),
        Number("firstInCategoryAtLine", &D::firstInCategoryAtLine, 0),
        Number("spinning", &D::spinning, 0),
        Number("estimatedLapTime", &D::estimatedLapTime, 0.0),
        Number("lapStartET", &D::lapStartET, 0.0),
        Number("place", &D::place, 0),
        Number("pitStops", &D::pitStops, 0),
        Number("trapZonePeak", &D::trapZonePeak, 0.0),
        Number("trapSpeed", &D::trapSpeed, 0.0),
        Number("trapShown", &D::trapShown, 0),
        Number("trapTime", &D::trapTime, 0.0),
        Number("offTrack", &D::offTrack, 0),
        Number("distance", &D::distance, 0.0),
        Number("topSpeed", &D::topSpeed, 0.0),
        Number("lapTopSpeed", &D::lapTopSpeed, 0.0),
        Number("lastLapTopSpeed", &D::lastLapTopSpeed, 0.0),
        Number("splitSector1", &D::splitSector1, -1.0),
        Number("splitSector2", &D::splitSector2, -1.0),
        Number("splitLapTime", &D::splitLapTime, -1.0),
        Number("posX", &D::posX, 0.0),
        Number("posY", &D::posY, 0.0),
        Number("posZ", &D::posZ, 0.0),
        Number("pitStopOffset", &D::pitStopOffset, 0),
    };
}

// The widths include the terminator: 33 holds 32 characters, 5 holds four and 4 holds three.
std::vector<TextField> DriverTexts() {
    using D = DriverInfo;
    return {
        Text("accountName", &D::accountName, 33),   Text("displayName", &D::displayName, 33),
        Text("carNumber", &D::carNumber, 5),        Text("team", &D::team, 33),
        Text("categoryName", &D::categoryName, 33), Text("categoryGroup", &D::categoryGroup, 33),
        Text("className", &D::className, 33),       Text("threeLetterCode", &D::threeLetterCode, 4),
    };
}

// The slot ids start at -1 because 0 is a usable slot id, as the Find test below shows by
// inserting it.
std::vector<NumberField<TimingInfo>> TimingNumbers() {
    using T = TimingInfo;
    return {
        Number("bestSector1SlotId", &T::bestSector1SlotId, -1),
        Number("bestSector1", &T::bestSector1, -1.0),
        Number("bestSector2SlotId", &T::bestSector2SlotId, -1),
        Number("bestSector2", &T::bestSector2, -1.0),
        Number("bestLapSlotId", &T::bestLapSlotId, -1),
        Number("bestLap", &T::bestLap, -1.0),
        Number("leaderSlotId", &T::leaderSlotId, -1),
        Number("leaderPlace", &T::leaderPlace, 0),
        Number("topSpeed", &T::topSpeed, 0.0),
        Number("topSpeedLapDistance", &T::topSpeedLapDistance, 0.0),
    };
}

// A value unlike any start value and unlike the value of any other field, so a field
// copied from the wrong place or left out shows. Booleans can only become true.
double FillValue(std::size_t index, int seed) {
    // With seed 1 index 0 gives 51 and index 41, the last driver field, gives 92; with seed 2 they
    // give 101 and 142. The ranges stay apart as long as a table has at most 50 fields and the
    // seeds differ.
    return static_cast<double>(seed * 50 + static_cast<int>(index) + 1);
}

// Overwrites every listed field, so the record's earlier contents do not matter.
void FillDriver(DriverInfo& record, int seed) {
    const auto numbers = DriverNumbers();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i].write(record, FillValue(i, seed));
    }
    const auto texts = DriverTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Full width, so a copy that cuts the last character or drops the terminator shows.
        char* field = texts[i].field(record);
        // Each field gets its own letter: seed 1 fills the first with 'b' and the eighth with 'i'.
        // The last byte is left out of the memset and set to the terminator below.
        std::memset(field, 'a' + static_cast<int>(i) + seed, texts[i].width - 1);
        field[texts[i].width - 1] = '\0';
    }
}

// EXPECT_EQ does not stop the test, so one run names every field that differs.
void ExpectSameDriver(DriverInfo& expected, DriverInfo& actual) {
    for (const auto& f : DriverNumbers()) {
        EXPECT_EQ(f.read(actual), f.read(expected)) << f.name;
    }
    for (const auto& t : DriverTexts()) {
        // Compares the whole width, not just the text up to the terminator, so a difference in the
        // trailing bytes counts too.
        EXPECT_EQ(std::memcmp(t.field(actual), t.field(expected), t.width), 0) << t.name;
    }
}

// Uses the same value scheme as FillDriver. TimingInfo has no text fields in its table, so numbers
// are enough.
void FillTiming(TimingInfo& record, int seed) {
    const auto numbers = TimingNumbers();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i].write(record, FillValue(i, seed));
    }
}

void ExpectSameTiming(const TimingInfo& expected, const TimingInfo& actual) {
    for (const auto& f : TimingNumbers()) {
        EXPECT_EQ(f.read(actual), f.read(expected)) << f.name;
    }
}

// Default construction alone must give these values, as nothing is set before the checks.
TEST(DriverInfoTest, ConstructedRecordHasStartValues) {
    DriverInfo record;
    for (const auto& f : DriverNumbers()) {
        // Exact compare: -1.0 (unset) and 0.0 mean different things to the readers.
        EXPECT_EQ(f.read(record), f.start) << f.name;
    }
    for (const auto& t : DriverTexts()) {
        EXPECT_EQ(t.width, t.expectedWidth) << t.name;
        const char* field = t.field(record);
        // Checks every byte rather than only the first, because the copy checks compare full
        // widths and leftovers behind the terminator would show there.
        for (std::size_t i = 0; i < t.width; ++i) {
            EXPECT_EQ(field[i], '\0') << t.name << " byte " << i;
        }
    }
}

TEST(DriverInfoTest, ConstructedTimingHasStartValues) {
    const TimingInfo record;
    for (const auto& f : TimingNumbers()) {
        EXPECT_EQ(f.read(record), f.start) << f.name;
    }
}

TEST(DriverInfoTest, FillReachesEveryField) {
    // Guards the copy tests below: a fill that left a field at its start value would let
    // a copy that skips that field pass.
    DriverInfo driver;
    FillDriver(driver, 1);
    for (const auto& f : DriverNumbers()) {
        EXPECT_NE(f.read(driver), f.start) << f.name;
    }
    for (const auto& t : DriverTexts()) {
        // A length of width - 1 proves that the fill reached the last usable character and that
        // the terminator sits in the final byte.
        EXPECT_EQ(std::strlen(t.field(driver)), t.width - 1) << t.name;
    }
    TimingInfo timing;
    FillTiming(timing, 1);
    for (const auto& f : TimingNumbers()) {
        EXPECT_NE(f.read(timing), f.start) << f.name;
    }
}

// Copy construction and assignment are separate functions and either could miss a field, so each
// is checked on its own.
TEST(DriverInfoTest, CopyAndAssignmentTakeEveryField) {
    DriverInfo source;
    FillDriver(source, 1);

    DriverInfo constructed(source);
    ExpectSameDriver(source, constructed);

    DriverInfo assigned;
    // Filled with other values first, so assignment has something to replace. If it skipped
    // slotId, the field would still read 101 instead of 51.
    FillDriver(assigned, 2);
    assigned = source;
    ExpectSameDriver(source, assigned);

    // Through the base type, as a copy held by a widget would be made.
    const DriverInfo& asConst = source;
    DriverInfo fromConst = asConst;
    ExpectSameDriver(source, fromConst);
}

TEST(DriverInfoTest, TimingCopyAndAssignmentTakeEveryField) {
    TimingInfo source;
    FillTiming(source, 1);

    const TimingInfo constructed(source);
    ExpectSameTiming(source, constructed);

    TimingInfo assigned;
    // The same preparation as for DriverInfo: a skipped bestSector1SlotId would stay 101 instead
    // of becoming 51.
    FillTiming(assigned, 2);
    assigned = source;
    ExpectSameTiming(source, assigned);
}

// Place 0 lies outside the valid range of 1 to 255, so an entry that was never filled can be told
// from one that holds a driver.
TEST(DriverInfoTest, ByPlaceStartsWithConstructedRecords) {
    const ByPlaceTable byPlace;
    for (const DriverInfo& entry : byPlace) {
        EXPECT_EQ(entry.place, 0);
        EXPECT_EQ(entry.slotId, -1);
        EXPECT_EQ(entry.displayName[0], '\0');
    }
}

// The key is "C_" followed by the group exactly as given, with case and spaces kept. A null group
// is treated like an empty one, and both give the bare prefix.
TEST(DriverTablesTest, CategoryKey) {
    struct Case {
        const char* group;
        const char* key;
    };
    const Case cases[] = {
        {"", "C_"}, {nullptr, "C_"}, {"GT3", "C_GT3"}, {"gt3", "C_gt3"}, {"LMP 2", "C_LMP 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CategoryKey(c.group), c.key) << (c.group != nullptr ? c.group : "(null)");
    }
}

TEST(DriverTablesTest, GroupsDifferingInCaseAreSeparateEntries) {
    CategoryTimingTable table;
    table[CategoryKey("GT3")].leaderSlotId = 1;
    table[CategoryKey("gt3")].leaderSlotId = 2;
    // ASSERT stops the test here if the two keys fell together, before the lookups below are
    // dereferenced.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(FindCategory(table, CategoryKey("GT3"))->leaderSlotId, 1);
    EXPECT_EQ(FindCategory(table, CategoryKey("gt3"))->leaderSlotId, 2);
}

TEST(DriverTablesTest, UnterminatedGroupReadsAtMost32Characters) {
    // A full 33-byte field with no terminator, followed by bytes that must not be read.
    struct {
        // Both members are char arrays, so after begins directly behind byte 33 of group and a
        // read that runs on would meet the 'X' bytes.
        char group[33];
        char after[8];
    } host;
    std::memset(host.group, 'G', sizeof host.group);
    std::memset(host.after, 'X', sizeof host.after);
    const std::string key = CategoryKey(host.group);
    // The 33rd 'G' is left out as well: that byte is the terminator's place, so the key is 2 + 32
    // = 34 characters long.
    EXPECT_EQ(key, "C_" + std::string(32, 'G'));
}

// Code that holds a reference or pointer to a record relies on this: inserting or erasing other
// slots must not move it.
TEST(DriverTablesTest, RecordKeepsItsAddressWhileTheTableGrows) {
    DriverInfoTable table;
    DriverInfo& held = table[7];
    held.slotId = 7;
    held.bestLap = 91.25;
    const DriverInfo* address = &held;
    const auto bucketsBefore = table.bucket_count();

    // Adds 2000 records, slots 100 to 2099, none of which is slot 7.
    for (int32_t slot = 100; slot < 2100; ++slot) {
        table[slot].slotId = slot;
    }

    // Without a rehash the address checks below would pass without proving anything, so the test
    // stops here.
    ASSERT_NE(table.bucket_count(), bucketsBefore) << "the inserts must force a rehash";
    EXPECT_EQ(&table.at(7), address);
    EXPECT_EQ(address->slotId, 7);
    EXPECT_EQ(address->bestLap, 91.25);

    table.erase(100);
    EXPECT_EQ(&table.at(7), address);
}

// Find answers as the map does for every slot id, those the array holds and those past
// it: a record erased or cleared is never handed out again.
TEST(DriverTablesTest, FindFollowsInsertsErasesAndClears) {
    DriverInfoTable table;
    // Covers an id below the array, its first slot, its last slot, the first id past it and one
    // far beyond. Both ways of finding a record are exercised, along with the boundary between
    // them.
    const int32_t slots[] = {
        -1, 0, 7, DriverInfoTable::kDirectSlots - 1, DriverInfoTable::kDirectSlots, 100000};
    for (const int32_t slot : slots) {
        SCOPED_TRACE(slot);
        // Runs before the insert, so it also shows that the slots added in earlier rounds do not
        // answer for this one.
        EXPECT_EQ(table.Find(slot), nullptr);
        DriverInfo& record = table[slot];
        EXPECT_EQ(table.Find(slot), &record);
        EXPECT_EQ(&table[slot], &record) << "a second insert keeps the record";
    }
    // erase returns the number of records removed: 1 the first time, then 0 once the slot is gone.
    EXPECT_EQ(table.erase(7), 1u);
    EXPECT_EQ(table.Find(7), nullptr);
    EXPECT_EQ(table.erase(7), 0u);
    // Erasing slot 7 must leave its neighbours findable.
    EXPECT_NE(table.Find(0), nullptr);
    table.clear();
    // Goes over every id again, because clear has to empty the direct array as well as the map.
    for (const int32_t slot : slots) {
        EXPECT_EQ(table.Find(slot), nullptr) << slot;
    }
}

// Indexing the table with a missing key would add an empty record, so a pure lookup has to go
// through FindCategory and handle null.
TEST(DriverTablesTest, FindCategoryOfMissingKeyIsNullAndDoesNotInsert) {
    CategoryTimingTable table;
    EXPECT_EQ(FindCategory(table, "C_GT3"), nullptr);
    EXPECT_TRUE(table.empty());

    table[CategoryKey("GT3")].bestLap = 90.5;
    EXPECT_EQ(FindCategory(table, CategoryKey("LMP2")), nullptr);
    // An empty group becomes the key "C_", which must not match "C_GT3" by its prefix.
    EXPECT_EQ(FindCategory(table, CategoryKey("")), nullptr);
    EXPECT_EQ(table.size(), 1u);

    const TimingInfo* found = FindCategory(table, CategoryKey("GT3"));
    ASSERT_NE(found, nullptr);
    // The result points into the table itself and is not a copy, so it is usable only while that
    // entry exists.
    EXPECT_EQ(found, &table.at("C_GT3"));
    EXPECT_EQ(found->bestLap, 90.5);
}

} // namespace
} // namespace orvane
