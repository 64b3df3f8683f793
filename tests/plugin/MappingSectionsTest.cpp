// The first scoring update of a session resolves every new driver from the mapping
// sections, those that drivers share read once: each identity as the files say, a few
// profile reads per driver, and a file edited between updates read anew.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "PluginFolder.h"
#include "ScoringScript.h"
#include "core/model/ProfileFile.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::DriverInfo;

namespace {

const char kSettings[] = "[Mapping]\ndriver.ini=drivers.ini\nvehicleName.ini=vehicles.ini\n"
                         "vehicleClass.ini=classes.ini\n";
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

class MappingSections : public testing::Test {
protected:
    void SetUp() override {
        folder.WriteFile("Orvane.ini", kSettings);
        folder.WriteFile("drivers.ini", kDrivers);
        folder.WriteFile("vehicles.ini", kVehicles);
        folder.WriteFile("classes.ini", kClasses);
        plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        for (const Entry& entry : kField) {
            script.Car(entry.slotId, entry.driverName)
                .VehicleName(entry.vehicleName)
                .VehicleClass(entry.vehicleClass)
                .PitGroup(entry.pitGroup);
        }
    }

    PluginFolder folder;
    std::unique_ptr<orvane::ExampleInternalsPlugin> plugin;
    ScoringScript script;
};

TEST_F(MappingSections, FirstUpdateResolvesEveryNewDriverAsTheFilesSay) {
    const std::size_t before = orvane::ProfileReadCount();
    plugin->UpdateScoring(script.Time(10.0).Info());
    const std::size_t reads = orvane::ProfileReadCount() - before;

    for (const Expected& expected : kExpected) {
        ExpectIdentity(plugin->driverInfoTable.at(expected.slotId), expected);
    }
    // One read per driver section and per vehicle section met (4 vehicles), once for each
    // class section and the default one; the key-by-key reads asked about 20 per driver.
    const std::size_t cars = sizeof kField / sizeof kField[0];
    EXPECT_LE(reads, cars + 4 + 5) << "profile reads in the first update";
}

// The sections are held for one update only: a class edited between two updates shows in
// the drivers that the second one meets first.
TEST_F(MappingSections, FileEditedBetweenUpdatesIsReadAnew) {
    plugin->UpdateScoring(script.Time(10.0).Info());
    folder.WriteFile("classes.ini", "[GT3]\ncategory.name=Edited\nclass.logo.id=6\n");
    script.Car(20, "Mira Volkova").VehicleName("Orvane GT3 #2").VehicleClass("GT3");
    plugin->UpdateScoring(script.Time(10.2).Info());

    const DriverInfo& late = plugin->driverInfoTable.at(20);
    EXPECT_STREQ(late.categoryName, "Edited");
    EXPECT_EQ(late.classLogoId, 5);
    EXPECT_STREQ(plugin->driverInfoTable.at(10).categoryName, "GT3 Pro")
        << "a known driver is not resolved again";

    // Outside an update as well, each new identity reads the files as they are.
    folder.WriteFile("classes.ini", "[GT3]\ncategory.name=Again\n");
    ScoringScript::Vehicle car(30);
    car.DriverName("Owen Tallis").VehicleName("Orvane GT3 #2").VehicleClass("GT3");
    EXPECT_STREQ(plugin->GetDriverInfo(car.Record()).categoryName, "Again");
}

} // namespace
