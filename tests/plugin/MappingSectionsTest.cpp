// The first scoring update of a session resolves every new driver from the mapping
// sections, those that drivers share read once: each identity as the files say, a few
// profile reads per driver, and a file edited between updates read anew.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "DriverMapping.h"
#include "ScoringScript.h"
#include "core/model/ProfileFile.h"
#include "core/model/ProfileFileSnapshot.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::DriverInfo;

namespace {

const char kDrivers[] = "[*ORV* Lena Marsh]\nname=Lena Marsh\navatar.id=2\nthreeLetterCode=MAR\n"
                        "[Tomas Ekberg]\n NUMBER = 7 \nteam=\"  Halden  \"\n"
                        "[tomas ekberg]\nname=Never\n"
                        "[Priya Nandakumar]\nthreeLetterCode\nthreeLetterCode=PRI\n";
const char kVehicles[] = "[Orvane GT3 #2]\nvehicle.number=002\n"
                         "[Orvane GT3 #5]\nvehicleClass.section=GT3_AM\n";
const char kClasses[] = "[GT3]\ncategory.name=GT3 Pro\ncategory.group=GT3\n"
                        "category.text.color.id=10\ncategory.image.color.id=5\nclass.logo.id=1\n"
                        "[GT3_AM]\ncategory.name=\nclassname=GT3 Am\n"
                        "[LMP2]\ncategory.name=LMP2\nclass.logo.id=0x2\n"
                        "[**DEFAULT**]\ncategory.name=Other\ncategory.group=Misc\n"
                        "category.text.color.id=8\nclass.logo.id=4\nclassname=Generic\n";

struct Entry {
    int32_t slotId;
    const char* driverName;
    const char* vehicleName;
    const char* vehicleClass;
    const char* pitGroup;
};

// Several cars of one vehicle and class, so sections are shared.
const Entry kField[] = {
    {10, "[ORV] Lena Marsh", "Orvane GT3 #2", "GT3", "Orvane Racing"},
    {11, "Tomas Ekberg", "Orvane GT3 #5", "GT3", "Tomas Team  "},
    {12, "Priya Nandakumar", "Halden LMP2 #39", "LMP2", "Halden"},
    {13, "Jonah Whitlock", "Orvane GT3 #2", "GT3", "Orvane Racing"},
    {14, "Sofia Brandt", "Unknown Car", "Touring", "Privateer"},
    {15, "Kenji Morrow", "Halden LMP2 #39", "LMP2", "Halden"},
};

struct Expected {
    int32_t slotId;
    const char* carNumber;
    const char* team;
    const char* displayName;
    int32_t avatarId;
    const char* threeLetterCode;
    const char* categoryName;
    const char* categoryGroup;
    int32_t categoryTextColorId;
    int32_t categoryImageColorId;
    int32_t classLogoId;
    const char* className;
};

const Expected kExpected[] = {
    {10, "002", "Orvane Racing", "Lena Marsh", 1, "MAR", "GT3 Pro", "GT3", 9, 4, 0, "GT3"},
    {11, "7", "  Halden  ", "Tomas Ekberg", -1, "TEK", "Other", "Misc", 7, -1, 3, "GT3 Am"},
    {12, "39", "Halden", "Priya Nandakumar", -1, "PNA", "LMP2", "LMP2", -1, -1, 1, "LMP2"},
    {13, "002", "Orvane Racing", "Jonah Whitlock", -1, "JWH", "GT3 Pro", "GT3", 9, 4, 0, "GT3"},
    {14, "", "Privateer", "Sofia Brandt", -1, "SBR", "Other", "Misc", 7, -1, 3, "Touring"},
    {15, "39", "Halden", "Kenji Morrow", -1, "KMO", "LMP2", "LMP2", -1, -1, 1, "LMP2"},
};

void ExpectIdentity(const DriverInfo& record, const Expected& expected) {
    SCOPED_TRACE("slot " + std::to_string(expected.slotId));
    EXPECT_STREQ(record.carNumber, expected.carNumber);
    EXPECT_STREQ(record.team, expected.team);
    EXPECT_STREQ(record.displayName, expected.displayName);
    EXPECT_EQ(record.avatarId, expected.avatarId);
    EXPECT_STREQ(record.threeLetterCode, expected.threeLetterCode);
    EXPECT_STREQ(record.categoryName, expected.categoryName);
    EXPECT_STREQ(record.categoryGroup, expected.categoryGroup);
    EXPECT_EQ(record.categoryTextColorId, expected.categoryTextColorId);
    EXPECT_EQ(record.categoryImageColorId, expected.categoryImageColorId);
    EXPECT_EQ(record.classLogoId, expected.classLogoId);
    EXPECT_STREQ(record.className, expected.className);
}

class MappingSections : public DriverMapping {
protected:
    void SetUp() override {
        Load(kDrivers, kVehicles, kClasses);
        for (const Entry& entry : kField) {
            script.Car(entry.slotId, entry.driverName)
                .VehicleName(entry.vehicleName)
                .VehicleClass(entry.vehicleClass)
                .PitGroup(entry.pitGroup);
        }
    }

    ScoringScript script;
};

// The mapping files of a whole field, written by the case.
class MappingSnapshot : public DriverMapping {};

TEST_F(MappingSections, FirstUpdateResolvesEveryNewDriverAsTheFilesSay) {
    const std::size_t before = orvane::ProfileReadCount();
    plugin->UpdateScoring(script.Time(10.0).Info());
    const std::size_t reads = orvane::ProfileReadCount() - before;

    for (const Expected& expected : kExpected) {
        ExpectIdentity(plugin->driverInfoTable.at(expected.slotId), expected);
    }
    // One read per driver section and per vehicle section met (4 vehicles), once for each
    // class section and the default one; the key-by-key reads asked about 20 per driver.
    const std::size_t cars = std::size(kField);
    EXPECT_LE(reads, cars + 4 + 5) << "profile reads in the first update";
}

// Each mapping file is read whole once in the first update, however many new drivers it
// has; an update without a new driver reads none. Each edit below makes one file one the
// system may read otherwise (converted through a code page, or too large to hold): that
// file's sections are then read through the system, and every identity stays as before.
TEST_F(MappingSections, FirstUpdateReadsEachFileOnceOrFallsBackWithTheSameValues) {
    std::string oversize = kDrivers;
    while (oversize.size() <= orvane::ProfileFileSnapshot::kSize) {
        oversize += "[Filler " + std::to_string(oversize.size()) + "]\nname=Filler\n";
    }
    struct Case {
        const char* name;
        const char* file; // null: none edited
        std::string contents;
        std::size_t maxReads;
    };
    const std::size_t cars = std::size(kField);
    const Case cases[] = {
        {"plain files", nullptr, "", 3},
        // One read per driver section, as before, on top of the two files held.
        {"driver file too large", "drivers.ini", oversize, 2 + 1 + cars},
        // One read per class section met and the default one (5 at most).
        {"class file with a byte-order mark", "classes.ini", std::string("\xEF\xBB\xBF") + kClasses,
         2 + 1 + 5},
        {"vehicle file with a byte from 0x80 up", "vehicles.ini",
         std::string("; caf\xE9\n") + kVehicles, 2 + 1 + 4},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        folder->WriteFile("drivers.ini", kDrivers);
        folder->WriteFile("vehicles.ini", kVehicles);
        folder->WriteFile("classes.ini", kClasses);
        if (row.file != nullptr) {
            folder->WriteFile(row.file, row.contents);
        }
        plugin->StartSession();
        const std::size_t before = orvane::ProfileReadCount();
        plugin->UpdateScoring(script.Time(10.0).Info());
        EXPECT_LE(orvane::ProfileReadCount() - before, row.maxReads) << "reads in the first update";
        for (const Expected& expected : kExpected) {
            ExpectIdentity(plugin->driverInfoTable.at(expected.slotId), expected);
        }
        const std::size_t second = orvane::ProfileReadCount();
        plugin->UpdateScoring(script.Time(10.2).Info());
        EXPECT_EQ(orvane::ProfileReadCount(), second) << "no new driver, no read";
    }
}

// A full field of new drivers, each with its own driver and vehicle section: still one
// read of each file.
TEST_F(MappingSnapshot, FullFieldOfNewDriversReadsEachFileOnce) {
    constexpr int32_t kCars = 104;
    std::string drivers;
    std::string vehicles;
    std::string classes = "[**DEFAULT**]\ncategory.name=Other\nclass.logo.id=4\n";
    ScoringScript script;
    for (int32_t i = 0; i < kCars; ++i) {
        const std::string n = std::to_string(i);
        drivers +=
            "[Driver " + n + "]\nname=Name " + n + "\nnumber=" + n + "\navatar.id=" + n + "\n";
        vehicles += "[Car " + n + "]\nvehicleClass.section=Class " + std::to_string(i % 7) + "\n";
        script.Car(100 + i, "Driver " + n).VehicleName("Car " + n).VehicleClass("C");
    }
    for (int32_t c = 0; c < 7; ++c) {
        classes += "[Class " + std::to_string(c) + "]\ncategory.name=Category " +
                   std::to_string(c) + "\nclass.logo.id=" + std::to_string(c + 1) + "\n";
    }
    Load(drivers.c_str(), vehicles.c_str(), classes.c_str());

    const std::size_t before = orvane::ProfileReadCount();
    plugin->UpdateScoring(script.Time(10.0).Info());
    EXPECT_LE(orvane::ProfileReadCount() - before, 3u) << "reads in the first update";
    ASSERT_EQ(plugin->driverInfoTable.size(), static_cast<std::size_t>(kCars));
    for (int32_t i = 0; i < kCars; ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        const DriverInfo& record = plugin->driverInfoTable.at(100 + i);
        EXPECT_EQ(std::string(record.displayName), "Name " + std::to_string(i));
        EXPECT_EQ(std::string(record.carNumber), std::to_string(i).substr(0, 4));
        EXPECT_EQ(record.avatarId, i - 1);
        EXPECT_EQ(std::string(record.categoryName), "Category " + std::to_string(i % 7));
        EXPECT_EQ(record.classLogoId, i % 7);
    }
}

// The sections are held for one update only: a class edited between two updates shows in
// the drivers that the second one meets first.
TEST_F(MappingSections, FileEditedBetweenUpdatesIsReadAnew) {
    plugin->UpdateScoring(script.Time(10.0).Info());
    folder->WriteFile("classes.ini", "[GT3]\ncategory.name=Edited\nclass.logo.id=6\n");
    script.Car(20, "Mira Volkova").VehicleName("Orvane GT3 #2").VehicleClass("GT3");
    plugin->UpdateScoring(script.Time(10.2).Info());

    const DriverInfo& late = plugin->driverInfoTable.at(20);
    EXPECT_STREQ(late.categoryName, "Edited");
    EXPECT_EQ(late.classLogoId, 5);
    EXPECT_STREQ(plugin->driverInfoTable.at(10).categoryName, "GT3 Pro")
        << "a known driver is not resolved again";

    // Outside an update as well, each new identity reads the files as they are.
    folder->WriteFile("classes.ini", "[GT3]\ncategory.name=Again\n");
    ScoringScript::Vehicle car(30);
    car.DriverName("Owen Tallis").VehicleName("Orvane GT3 #2").VehicleClass("GT3");
    EXPECT_STREQ(plugin->GetDriverInfo(car.Record()).categoryName, "Again");
}

} // namespace
