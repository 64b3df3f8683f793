/*
 * Checks how one car of the host's scoring data becomes a DriverInfo: its number, short code,
 * team, category, class and list ids come from three mapping files, with fallbacks to the host's
 * own texts. The helpers that derive a number, a code or a section name are tried alone with
 * tables. The rest uses the DriverMapping fixture: Load supplies the files and the plugin first,
 * then GetDriverInfo builds the record for a slot or returns the one already there. Later tests
 * change the driver's name in a known slot to see what is reset and what is carried over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "DriverMapping.h"
#include "ScoringScript.h"
#include "core/model/DriverIdentity.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::DriverInfo;

namespace {

// Keeps a last line that has no newline and adds no empty entry after a final newline. Carriage
// returns are dropped wherever they stand, so the log compares equal on Windows too.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The fields that the mapping files resolve, as texts, so a table can name only the
// ones a case changes.
using Identity = std::map<std::string, std::string>;

// Numbers are turned into text so that one map can hold all twelve fields. A new field that the
// mapping files resolve has to be added here before a table can name it.
Identity IdentityOf(const DriverInfo& record) {
    return {
        {"accountName", record.accountName},
        {"carNumber", record.carNumber},
        {"team", record.team},
        {"displayName", record.displayName},
        {"avatarId", std::to_string(record.avatarId)},
        {"threeLetterCode", record.threeLetterCode},
        {"categoryName", record.categoryName},
        {"categoryGroup", record.categoryGroup},
        {"categoryTextColorId", std::to_string(record.categoryTextColorId)},
        {"categoryImageColorId", std::to_string(record.categoryImageColorId)},
        {"classLogoId", std::to_string(record.classLogoId)},
        {"className", record.className},
    };
}

// Fields missing from the expected map are not compared. A field name that IdentityOf does not
// know makes at() throw, so a misspelt name fails the test instead of passing unnoticed.
void ExpectIdentity(const DriverInfo& record, const Identity& expected, const std::string& where) {
    const Identity actual = IdentityOf(record);
    for (const auto& field : expected) {
        EXPECT_EQ(actual.at(field.first), field.second) << where << ": " << field.first;
    }
}

} // namespace

TEST(DriverIdentity, CarNumberFromTheLastHashOfTheVehicleName) {
    struct Row {
        const char* vehicleName;
        const char* number;
    };
    // What follows the last hash decides. If it holds a digit, the number starts at the first one,
    // so "A5" and "-5" both give "5", and it ends at the next character that is no digit. Leading
    // zeros go, but one zero stays: "0012" gives "12" and "000" gives "0". Without a digit the
    // text itself is taken. Either way four characters is the limit, and eleven nines are cut to
    // "9999", not converted to a number that would overflow.
    const Row rows[] = {
        {"Formula X #07", "7"},
        {"GT #A5", "5"},
        {"Proto #ABCDEF", "ABCD"},
        {"Proto #AB", "AB"},
        {"Bare #", ""},
        {"GT #12 #34", "34"},
        {"GT #12 #X", "X"},
        {"GT #12 #", ""},
        {"#12345", "1234"},
        {"#-5", "5"},
        {"# 12", "12"},
        {"#99999999999", "9999"},
        {"#0", "0"},
        {"#000", "0"},
        {"#0012", "12"},
        {"#12AB", "12"},
        {"No number", ""},
        {"", ""},
    };
    for (const Row& row : rows) {
        // Four characters and the terminator. The buffer is filled with x first, so a result
        // without its own terminator shows up as extra letters.
        char number[5];
        std::memset(number, 'x', sizeof number);
        orvane::CarNumberFromVehicleName(row.vehicleName, number);
        EXPECT_STREQ(number, row.number) << row.vehicleName;
    }
    char number[5] = "old";
    // A null name must still write the empty text. The "old" in the buffer would otherwise pass
    // for this car's number.
    orvane::CarNumberFromVehicleName(nullptr, number);
    EXPECT_STREQ(number, "");
}

// The short names and the empty one once had the bytes past their terminator read, never
// written (valgrind shows such a read).
TEST(DriverIdentity, ThreeLetterCodeFromTheDisplayName) {
    struct Row {
        const char* displayName;
        const char* code;
    };
    // Names of up to three characters are taken whole, spaces included, so "A B" stays "A B".
    // Longer names with a space give their first letter and up to two letters after the last
    // space: "Jan van Dijk" gives J and DI, and "Max " has nothing after its space and gives just
    // "M". Longer names without a space give their first three characters. Letters become upper
    // case and other characters such as the apostrophe stay.
    const Row rows[] = {
        {"Li", "LI"},    {"li", "LI"},         {"Ann", "ANN"},          {"A B", "A B"},
        {"Al ", "AL "},  {"Alexander", "ALE"}, {"Max Power", "MPO"},    {"max power", "MPO"},
        {"Max P", "MP"}, {"Max ", "M"},        {"Jan van Dijk", "JDI"}, {"O'Neil-9", "O'N"},
        {"", ""},        {"a", "A"},           {"x y", "X Y"},
    };
    for (const Row& row : rows) {
        // Three characters and the terminator, filled with x beforehand for the same reason as the
        // car number.
        char code[4];
        std::memset(code, 'x', sizeof code);
        orvane::ThreeLetterCodeFromName(row.displayName, code);
        EXPECT_STREQ(code, row.code) << '"' << row.displayName << '"';
    }
}

TEST(DriverIdentity, DriverSectionReplacesEveryBracket) {
    // Room for the 32 characters of a full host name and the terminator. Square brackets enclose a
    // section header in an ini file, so a driver name that contains them is looked up with
    // asterisks in their place.
    char section[33];
    orvane::DriverSection("[TEAM] Max Power", section, sizeof section);
    EXPECT_STREQ(section, "*TEAM* Max Power");
    orvane::DriverSection("]x[[y]]", section, sizeof section);
    EXPECT_STREQ(section, "*x**y**");
    // With room for four characters the result is cut after "*ABC" and still terminated.
    char small[5];
    orvane::DriverSection("[ABCDEF]", small, sizeof small);
    EXPECT_STREQ(small, "*ABC");
}

TEST_F(DriverMapping, ResolvesEveryKeyOfTheThreeFiles) {
    // Several sources compete here, which shows their rank. The driver file's number 44 wins over
    // the vehicle file's 99 and over the 21 in the vehicle name. The vehicle file sends the class
    // to GT3_PRO, and because that section has all its keys, nothing of DEFAULT may appear. Ids
    // are written from 1 and stored from 0, so avatar 3 becomes 2 and class logo 4 becomes 3.
    Load("[*TEAM* Max Power]\nnumber=44\nteam=Orvane Racing\nname=Max Power\n"
         "avatar.id=3\nthreeLetterCode=MXP\n",
         "[Orvane GT3 #21]\nvehicle.number=99\nvehicleClass.section=GT3_PRO\n",
         "[GT3_PRO]\ncategory.name=GT3 Pro\ncategory.group=GT3\ncategory.text.color.id=2\n"
         "category.image.color.id=5\nclass.logo.id=4\nclassname=GT3 Professional\n"
         "[**DEFAULT**]\ncategory.name=Other\ncategory.text.color.id=9\nclass.logo.id=9\n"
         "classname=Generic\n");
    ScoringScript::Vehicle car = Car(12, "[TEAM] Max Power");
    car.Laps(0);

    const DriverInfo& record = plugin->GetDriverInfo(car.Record());

    EXPECT_EQ(record.slotId, 12);
    EXPECT_EQ(record.place, 3);
    ExpectIdentity(record,
                   {{"accountName", "[TEAM] Max Power"},
                    {"carNumber", "44"},
                    {"team", "Orvane Racing"},
                    {"displayName", "Max Power"},
                    {"avatarId", "2"},
                    {"threeLetterCode", "MXP"},
                    {"categoryName", "GT3 Pro"},
                    {"categoryGroup", "GT3"},
                    {"categoryTextColorId", "1"},
                    {"categoryImageColorId", "4"},
                    {"classLogoId", "3"},
                    {"className", "GT3 Professional"}},
                   "all keys");
    // The returned reference is the table entry itself, filed under the slot id, and not a copy.
    // Other tests write through it and rely on this.
    EXPECT_EQ(&plugin->driverInfoTable.at(12), &record);
}

TEST_F(DriverMapping, DefaultsAndFallBacks) {
    const std::string long40(40, 'T');
    const std::string section40(40, 'S');
    const std::string section30(30, 'S');
    struct Row {
        const char* name;
        // A null text stands for a missing file and an empty one for a file without content. Both
        // must lead to the same defaults.
        const char* drivers;
        const char* vehicles;
        const char* classes;
        std::string driverName;
        Identity changes; // from the defaults of a car without any mapping
    };
    // Each value is longer than its field: 40 characters against 31 for names, 6 against 4 for the
    // number and 5 against 3 for the code. These strings are named variables because the rows keep
    // bare pointers into them and are read later, in the loop.
    const std::string limitsDrivers = "[Lena Marsh]\nnumber=123456\nteam=" + long40 +
                                      "\nname=" + std::string(40, 'N') +
                                      "\nthreeLetterCode=ABCDE\n";
    const std::string limitsVehicles = "[Orvane GT3 #21]\nvehicleClass.section=" + section40 + "\n";
    const std::string limitsClasses = "[" + section30 + "]\ncategory.name=" + std::string(40, 'K') +
                                      "\ncategory.group=" + std::string(40, 'G') +
                                      "\nclassname=" + std::string(40, 'L') + "\n";
    const std::string cutSectionClasses = "[" + section30 + "]\ncategory.name=Cut\n";
    // Each row changes one thing. The number comes from the driver file, then the vehicle file,
    // then the vehicle name, and an empty value counts as missing. An empty category.name hands
    // the group and both colours to DEFAULT along with the name, even where the class section sets
    // them. The class logo and class name fall back separately, so that row still has logo 6,
    // stored as 5, and "Mine". With a category.name present, DEFAULT's group and colours are
    // ignored. Stored as read minus one, an id of 0 becomes -1, which means none.
    const std::vector<Row> rows = {
        {"missing files", nullptr, nullptr, nullptr, "Lena Marsh", {}},
        {"empty files", "", "", "", "Lena Marsh", {}},
        {"driver file",
         "[Lena Marsh]\nnumber=5\nteam=Orvane Racing\nname=L. Marsh\navatar.id=2\n"
         "threeLetterCode=MAR\n",
         nullptr,
         nullptr,
         "Lena Marsh",
         {{"carNumber", "5"},
          {"team", "Orvane Racing"},
          {"displayName", "L. Marsh"},
          {"avatarId", "1"},
          {"threeLetterCode", "MAR"}}},
        {"code derived from the mapped name",
         "[Lena Marsh]\nname=Alexander\nthreeLetterCode=\n",
         nullptr,
         nullptr,
         "Lena Marsh",
         {{"displayName", "Alexander"}, {"threeLetterCode", "ALE"}}},
        {"brackets of the driver name read as asterisks",
         "[[TEAM] Max Power]\nname=Wrong\n[*TEAM* Max Power]\nname=Max Power\n",
         nullptr,
         nullptr,
         "[TEAM] Max Power",
         {{"accountName", "[TEAM] Max Power"},
          {"displayName", "Max Power"},
          {"threeLetterCode", "MPO"}}},
        {"empty driver number falls to the vehicle file",
         "[Lena Marsh]\nnumber=\n",
         "[Orvane GT3 #21]\nvehicle.number=007\n",
         nullptr,
         "Lena Marsh",
         {{"carNumber", "007"}}},
        {"empty vehicle number falls to the vehicle name",
         nullptr,
         "[Orvane GT3 #21]\nvehicle.number=\n",
         nullptr,
         "Lena Marsh",
         {}},
        {"vehicle section is the whole vehicle name",
         nullptr,
         "[Orvane GT3]\nvehicle.number=1\n[Orvane GT3 #21]\nvehicleClass.section=LMP2\n",
         "[LMP2]\ncategory.name=Prototype\n",
         "Lena Marsh",
         {{"categoryName", "Prototype"}, {"categoryGroup", "Prototype"}, {"className", "LMP2"}}},
        {"group defaults to the category name, nothing from DEFAULT",
         nullptr,
         nullptr,
         "[GT3]\ncategory.name=GT3 Pro\n[**DEFAULT**]\ncategory.group=Misc\n"
         "category.text.color.id=3\nclassname=Generic\n",
         "Lena Marsh",
         {{"categoryName", "GT3 Pro"}, {"categoryGroup", "GT3 Pro"}}},
        {"empty category.name takes all four category keys from DEFAULT",
         nullptr,
         nullptr,
         "[GT3]\ncategory.name=\ncategory.group=Mine\ncategory.text.color.id=7\n"
         "category.image.color.id=7\nclass.logo.id=6\nclassname=Mine\n"
         "[**DEFAULT**]\ncategory.name=Other\ncategory.group=Misc\n"
         "category.text.color.id=3\ncategory.image.color.id=4\nclass.logo.id=8\n"
         "classname=Generic\n",
         "Lena Marsh",
         {{"categoryName", "Other"},
          {"categoryGroup", "Misc"},
          {"categoryTextColorId", "2"},
          {"categoryImageColorId", "3"},
          {"classLogoId", "5"},
          {"className", "Mine"}}},
        {"DEFAULT without category.name gives the class section",
         nullptr,
         nullptr,
         "[**DEFAULT**]\ncategory.image.color.id=3\n",
         "Lena Marsh",
         {{"categoryImageColorId", "2"}}},
        {"DEFAULT's group defaults to DEFAULT's name",
         nullptr,
         nullptr,
         "[**DEFAULT**]\ncategory.name=Other\n",
         "Lena Marsh",
         {{"categoryName", "Other"}, {"categoryGroup", "Other"}}},
        {"class.logo.id 0 takes DEFAULT's",
         nullptr,
         nullptr,
         "[GT3]\ncategory.name=GT3\nclass.logo.id=0\n[**DEFAULT**]\nclass.logo.id=8\n",
         "Lena Marsh",
         {{"classLogoId", "7"}}},
        {"missing class.logo.id takes DEFAULT's",
         nullptr,
         nullptr,
         "[GT3]\ncategory.name=GT3\n[**DEFAULT**]\nclass.logo.id=8\n",
         "Lena Marsh",
         {{"classLogoId", "7"}}},
        {"a negative logo id other than -1 is kept",
         nullptr,
         nullptr,
         "[GT3]\ncategory.name=GT3\nclass.logo.id=-3\n[**DEFAULT**]\nclass.logo.id=8\n",
         "Lena Marsh",
         {{"classLogoId", "-4"}}},
        {"empty classname takes DEFAULT's",
         nullptr,
         nullptr,
         "[GT3]\ncategory.name=GT3\nclassname=\n[**DEFAULT**]\nclassname=Generic\n",
         "Lena Marsh",
         {{"className", "Generic"}}},
        {"empty classname without DEFAULT's is the class section",
         nullptr,
         nullptr,
         "[GT3]\ncategory.name=GT3\nclassname=\n",
         "Lena Marsh",
         {{"className", "GT3"}}},
        {"ids are stored as read minus one, unchecked",
         "[Lena Marsh]\navatar.id=500\n",
         nullptr,
         "[GT3]\ncategory.name=GT3\ncategory.text.color.id=-4\ncategory.image.color.id=21\n"
         "class.logo.id=201\n",
         "Lena Marsh",
         {{"avatarId", "499"},
          {"categoryTextColorId", "-5"},
          {"categoryImageColorId", "20"},
          {"classLogoId", "200"}}},
        // An id is stored as read minus one; the least 32-bit id, which has no 32-bit
        // value below it, once overflowed and now reads as none.
        {"ids of 1 are the first entries",
         "[Lena Marsh]\navatar.id=1\n",
         nullptr,
         "[GT3]\ncategory.name=GT3\ncategory.text.color.id=1\ncategory.image.color.id=1\n"
         "class.logo.id=1\n",
         "Lena Marsh",
         {{"avatarId", "0"},
          {"categoryTextColorId", "0"},
          {"categoryImageColorId", "0"},
          {"classLogoId", "0"}}},
        {"the largest ids",
         "[Lena Marsh]\navatar.id=2147483647\n",
         nullptr,
         "[GT3]\ncategory.name=GT3\ncategory.text.color.id=2147483647\n"
         "category.image.color.id=2147483647\nclass.logo.id=2147483647\n",
         "Lena Marsh",
         {{"avatarId", "2147483646"},
          {"categoryTextColorId", "2147483646"},
          {"categoryImageColorId", "2147483646"},
          {"classLogoId", "2147483646"}}},
        {"the least ids are none, the logo then DEFAULT's",
         "[Lena Marsh]\navatar.id=-2147483648\n",
         nullptr,
         "[GT3]\ncategory.name=GT3\ncategory.text.color.id=-2147483648\n"
         "category.image.color.id=-2147483648\nclass.logo.id=-2147483648\n"
         "[**DEFAULT**]\nclass.logo.id=3\n",
         "Lena Marsh",
         {{"avatarId", "-1"},
          {"categoryTextColorId", "-1"},
          {"categoryImageColorId", "-1"},
          {"classLogoId", "2"}}},
        {"the least DEFAULT logo id is none",
         nullptr,
         nullptr,
         "[GT3]\ncategory.name=GT3\n[**DEFAULT**]\nclass.logo.id=-2147483648\n",
         "Lena Marsh",
         {{"classLogoId", "-1"}}},
        {"avatar id 0 is none",
         "[Lena Marsh]\navatar.id=0\n",
         nullptr,
         nullptr,
         "Lena Marsh",
         {{"avatarId", "-1"}}},
        {"texts are cut to their limits",
         limitsDrivers.c_str(),
         limitsVehicles.c_str(),
         limitsClasses.c_str(),
         "Lena Marsh",
         {{"carNumber", "1234"},
          {"team", std::string(31, 'T')},
          {"displayName", std::string(31, 'N')},
          {"threeLetterCode", "ABC"},
          {"categoryName", std::string(31, 'K')},
          {"categoryGroup", std::string(31, 'G')},
          {"className", std::string(30, 'L')}}},
        {"the class section is cut to 30 characters before it is looked up",
         nullptr,
         limitsVehicles.c_str(),
         cutSectionClasses.c_str(),
         "Lena Marsh",
         {{"categoryName", "Cut"}, {"categoryGroup", "Cut"}, {"className", section30}}},
        {"vehicle number is cut to 4",
         nullptr,
         "[Orvane GT3 #21]\nvehicle.number=98765\n",
         nullptr,
         "Lena Marsh",
         {{"carNumber", "9876"}}},
    };
    // What the host data alone gives: 21 is the number in the vehicle name, the team is the pit
    // group, LMA is the L of Lena with the MA of Marsh, and the category, its group and the class
    // name all repeat the vehicle class GT3.
    const Identity defaults = {
        {"accountName", "Lena Marsh"},  {"carNumber", "21"},      {"team", "Halden Motorsport"},
        {"displayName", "Lena Marsh"},  {"avatarId", "-1"},       {"threeLetterCode", "LMA"},
        {"categoryName", "GT3"},        {"categoryGroup", "GT3"}, {"categoryTextColorId", "-1"},
        {"categoryImageColorId", "-1"}, {"classLogoId", "-1"},    {"className", "GT3"},
    };
    for (const Row& row : rows) {
        // All rows use slot 5, and a driver already known there is returned without reading the
        // files. The table therefore depends on Load giving a plugin that holds no record from the
        // row before.
        Load(row.drivers, row.vehicles, row.classes);
        // Starts from the full defaults, so the fields a row does not name are checked as well. A
        // fallback that spills into a neighbouring field fails here.
        Identity expected = defaults;
        for (const auto& change : row.changes) {
            expected[change.first] = change.second;
        }
        ExpectIdentity(plugin->GetDriverInfo(Car(5, row.driverName).Record()), expected, row.name);
    }
}

TEST_F(DriverMapping, HostTextsAreReadToTheirFieldsOnly) {
    // Exactly 32 characters, 26 letters and 6 digits, so the name fills the host's field and
    // leaves no room for a terminator.
    const std::string name32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    Load(("[" + name32 + "]\nteam=Found\n").c_str(), nullptr, nullptr);
    ScoringScript::Vehicle car(7);
    // Every field full, and the bytes after each one printable: a read past a field
    // would show in the texts.
    car.DriverName(name32)
        .VehicleName(std::string(60, 'V') + "#123")
        .VehicleClass(std::string(32, 'C'))
        .PitGroup(std::string(24, 'P'));
    car.Record().mTotalLaps = 0x3434; // "44" after the vehicle name
    std::memset(&car.Record().mTimeBehindNext, 'x', sizeof car.Record().mTimeBehindNext);
    car.Record().mFlag = 'y';

    const DriverInfo& record = plugin->GetDriverInfo(car.Record());

    EXPECT_EQ(std::string(record.accountName), name32) << "a full name is 32 characters";
    EXPECT_EQ(std::string(record.team), "Found") << "its section has all 32 characters";
    // The vehicle name is 60 + 4 = 64 characters and ends in "#123". Reading on into the lap count
    // would continue the digits and give "1234".
    EXPECT_STREQ(record.carNumber, "123");
    // The class field holds 32 characters but a class section is limited to 30. The category name
    // shows the same 30 because it falls back to that section.
    EXPECT_EQ(std::string(record.className), std::string(30, 'C'));
    EXPECT_EQ(std::string(record.categoryName), std::string(30, 'C'));
    // The display name falls back to the account name, but its field is one character shorter than
    // the host's, so the last character is lost.
    EXPECT_EQ(std::string(record.displayName), name32.substr(0, 31));

    // Without a driver file the team comes from the pit group. Twenty-four P and no "y" from mFlag
    // show that the reading stops at the end of the field.
    Load(nullptr, nullptr, nullptr);
    EXPECT_EQ(std::string(plugin->GetDriverInfo(car.Record()).team), std::string(24, 'P'))
        << "the pit group is 24 characters at most";
}

TEST_F(DriverMapping, KnownDriverIsNotResolvedAgain) {
    Load("[Lena Marsh]\nname=First\n", nullptr, nullptr);
    ScoringScript::Vehicle car = Car(5, "Lena Marsh");
    DriverInfo& first = plugin->GetDriverInfo(car.Record());
    // A lap time written by hand serves as a mark: a rebuilt record would have its best lap back
    // at -1.
    first.bestLap = 88.5;
    folder->WriteFile("drivers.ini", "[Lena Marsh]\nname=Second\n");

    DriverInfo& again = plugin->GetDriverInfo(car.Record());
    EXPECT_EQ(&again, &first);
    EXPECT_STREQ(again.displayName, "First") << "the file is not read again";
    EXPECT_EQ(again.bestLap, 88.5);

    // What the host leaves after the name's terminator is not a new driver.
    car.DriverName(std::string("Lena Marsh\0junk", 15));
    // The 15 characters set above are the 10 of the name, a zero and "junk". Names are compared up
    // to the zero, so this must not count as a change of driver.
    EXPECT_EQ(&plugin->GetDriverInfo(car.Record()), &first);
    EXPECT_EQ(first.bestLap, 88.5);

    // A record built afterwards sees the new file.
    EXPECT_STREQ(plugin->GetDriverInfo(Car(6, "Lena Marsh").Record()).displayName, "Second");
}

TEST_F(DriverMapping, LateJoinerKeepsItsLapsAsPrevious) {
    Load(nullptr, nullptr, nullptr);
    ScoringScript::Vehicle car = Car(9, "Lena Marsh");
    car.Laps(7).Place(4);
    const DriverInfo& record = plugin->GetDriverInfo(car.Record());
    // The 7 laps the host already reports when the record is created go to previousTotalLaps, and
    // the record's own count starts at 0.
    EXPECT_EQ(record.previousTotalLaps, 7);
    EXPECT_EQ(record.totalLaps, 0);
    EXPECT_EQ(record.place, 4);
}

TEST_F(DriverMapping, DriverChangeWithReinitRebuildsTheRecordInPlace) {
    // The fourth text holds the plugin's own settings. With this key at 1, a new name in a known
    // slot throws the old driver's data away.
    Load("[Bert Olsen]\nname=B. Olsen\n", nullptr, nullptr,
         "[Main]\nReinit.AllInfo.On.DriverName.Changed=1\n");
    ScoringScript::Vehicle car = Car(5, "Anna Berg");
    DriverInfo& record = plugin->GetDriverInfo(car.Record());
    // These fields get values that differ from those of a new record, so one that the rebuild
    // leaves out keeps its old value and fails below.
    record.bestLap = 90.0;
    record.totalLaps = 12;
    record.distance = 48000.0;
    record.pitStops = 2;
    record.pitStopOffset = 1;
    record.finishStatus = 1;
    // focusedDriver is a plain pointer into the table. Rebuilding by erasing the entry and
    // inserting a new one could leave it dangling, so the record has to be overwritten where it
    // stands.
    plugin->focusedDriver = &record;

    car.DriverName("Bert Olsen").Laps(12).Place(6);
    DriverInfo& rebuilt = plugin->GetDriverInfo(car.Record());

    EXPECT_EQ(&rebuilt, &record) << "pointers to the record stay valid";
    EXPECT_EQ(plugin->focusedDriver, &rebuilt);
    EXPECT_STREQ(rebuilt.accountName, "Bert Olsen");
    EXPECT_STREQ(rebuilt.displayName, "B. Olsen");
    EXPECT_EQ(rebuilt.bestLap, -1.0);
    EXPECT_EQ(rebuilt.totalLaps, 0);
    // The rebuilt record treats the new driver like a late joiner: the car's 12 laps become the
    // previous ones.
    EXPECT_EQ(rebuilt.previousTotalLaps, 12);
    EXPECT_EQ(rebuilt.place, 6);
    EXPECT_EQ(rebuilt.distance, 0.0);
    EXPECT_EQ(rebuilt.pitStops, 0);
    EXPECT_EQ(rebuilt.pitStopOffset, 0);
    EXPECT_EQ(rebuilt.finishStatus, 0);
    EXPECT_EQ(plugin->driverInfoTable.size(), 1u);
}

TEST_F(DriverMapping, DriverChangeWithoutReinitCarriesTheCarOver) {
    Load(nullptr, nullptr, nullptr, "[Main]\nReinit.AllInfo.On.DriverName.Changed=0\n");
    ASSERT_FALSE(plugin->reinitOnDriverNameChange);
    ScoringScript script;
    // Gives the first driver stops, laps and best times, which the next driver in the car is then
    // expected to inherit.
    script.Car(5, "Anna Berg").PitStops(2).Laps(10).Best(30.0, 61.0, 90.0).LapDist(1500.0);
    plugin->UpdateScoring(script.Time(100.0).Info());
    script.Car(5, "Anna Berg").Laps(11).LapDist(200.0);
    plugin->UpdateScoring(script.Time(190.0).Info());
    const DriverInfo& before = plugin->driverInfoTable.at(5);
    ASSERT_EQ(before.pitStops, 2);
    // Copied by value because before refers to the live record, which the next update changes.
    // Comparing through the reference would compare the field with itself.
    const double distance = before.distance;

    // The new driver's own count starts again at 0; the car's stops go on.
    script.Car(5, "Bert Olsen").PitStops(1).Best(-1.0, -1.0, -1.0);
    plugin->UpdateScoring(script.Time(200.0).Info());
    const DriverInfo& after = plugin->driverInfoTable.at(5);
    EXPECT_EQ(&after, &before);
    EXPECT_STREQ(after.displayName, "Bert Olsen");
    // At the change the 2 stops made so far become the offset. The total is the offset plus the
    // host's new count, 2 + 1 = 3.
    EXPECT_EQ(after.pitStopOffset, 2);
    EXPECT_EQ(after.pitStops, 3);
    // The host reports -1 for a driver without a lap, and that must not replace the 90.0 already
    // driven in this car.
    EXPECT_EQ(after.bestLap, 90.0);
    EXPECT_EQ(after.bestSector1, 30.0);
    EXPECT_EQ(after.totalLaps, 11);
    EXPECT_EQ(after.distance, distance);

    // A second change takes the total of 3 as the new offset, not just the last driver's single
    // stop, and with a count of 0 the total stays at 3 + 0.
    script.Car(5, "Carl Dahl").PitStops(0);
    plugin->UpdateScoring(script.Time(300.0).Info());
    EXPECT_EQ(after.pitStopOffset, 3);
    EXPECT_EQ(after.pitStops, 3);
}

// Two drivers swapping in one car with re-initialisation off add the car's stops to the
// offset at every change: the sum wrapped to a negative count after enough changes.
TEST_F(DriverMapping, PitStopTotalHoldsAtTheLargestCountInsteadOfWrapping) {
    Load(nullptr, nullptr, nullptr, "[Main]\nReinit.AllInfo.On.DriverName.Changed=0\n");
    ScoringScript script;
    script.Car(5, "Anna Berg").PitStops(3);
    plugin->UpdateScoring(script.Time(10.0).Info());
    // The record stays in place when the driver changes, so this reference remains valid through
    // all the updates below.
    DriverInfo& record = plugin->driverInfoTable.at(5);
    // Where tens of thousands of changes with the host's largest count take the offset.
    record.pitStopOffset = INT32_MAX - 10;

    // The car holds Anna Berg before the loop and the names alternate, so each pass is a change of
    // driver and adds to the offset again.
    const char* const drivers[] = {"Bert Olsen", "Anna Berg", "Bert Olsen"};
    double time = 20.0;
    for (const char* driver : drivers) {
        script.Car(5, driver).PitStops(INT16_MAX);
        plugin->UpdateScoring(script.Time(time).Info());
        time += 10.0;
        // The offset starts at most 10 below the 32-bit limit and the host's count is 32767, so
        // the plain sum would pass the limit by at least 32757. The total has to stop at the limit
        // each time.
        EXPECT_EQ(record.pitStops, INT32_MAX) << driver;
        // The offset is held in the same way. If it wrapped, it would turn negative and fall below
        // this bound.
        EXPECT_GE(record.pitStopOffset, INT32_MAX - 10) << driver;
    }
    // A count the host lowers again is still the offset plus it.
    script.Car(5, "Bert Olsen").PitStops(-5);
    // The driver is the same as in the last pass, so the offset is not touched. It stands at the
    // limit by now, and a count of -5 brings the total to 5 below it.
    plugin->UpdateScoring(script.Time(time).Info());
    EXPECT_EQ(record.pitStops, INT32_MAX - 5);
}

TEST_F(DriverMapping, DebugBlockListsTheHostAndTheResolvedIdentity) {
    Load("[*TEAM* Max Power]\nnumber=44\nteam=Orvane Racing\nname=Max Power\navatar.id=3\n",
         nullptr, "[GT3]\ncategory.name=GT3 Pro\nclass.logo.id=4\nclassname=GT3 Professional\n",
         "[UI]\ndebugMode=1\n");
    ScoringScript::Vehicle car = Car(12, "[TEAM] Max Power");
    car.VehicleName("Orvane GT3 #7");
    plugin->GetDriverInfo(car.Record());
    // Asks for the same car again, so the block count at the end can show that a lookup of a known
    // driver writes nothing.
    plugin->GetDriverInfo(car.Record());

    const std::vector<std::string> lines = Lines(folder->ReadFile("Orvane.log"));
    // The block shows the host's data first and the resolved data after it, so "Vehicle Class"
    // appears twice with different values. The number is the mapped 44, not the 7 of the vehicle
    // name. Ids are printed as they stand in the files, 4 and 3, although the record stores 3 and
    // 2.
    const std::vector<std::string> expected = {
        "------- Creating new Driver Info. -------",
        "-- rF2 data:",
        "Driver Slot Id: 12",
        "Driver Name (Account): [TEAM] Max Power",
        "Vehicle Name: Orvane GT3 #7",
        "Vehicle Class: GT3",
        "-- Data after mapping resolution:",
        "Driver Name: Max Power",
        "Car number: 44",
        "Team: Orvane Racing",
        "Vehicle Class: GT3 Professional",
        "Vehicle Category: GT3 Pro",
        "Class Logo Id: 4",
        "Avatar Id: 3",
        "------- new Driver Info Created. -------",
    };
    // The log already holds lines from loading the plugin, so the start of the block is searched
    // for, not assumed.
    std::size_t start = 0;
    while (start < lines.size() && lines[start] != expected[0]) {
        ++start;
    }
    // If the first line was not found, start equals the number of lines and this stops the test,
    // printing the log, before the loop can index past the end.
    ASSERT_LE(start + expected.size(), lines.size()) << folder->ReadFile("Orvane.log");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[start + i], expected[i]) << "line " << i;
    }
    std::size_t blocks = 0;
    for (const std::string& line : lines) {
        blocks += line == expected[0] ? 1 : 0;
    }
    EXPECT_EQ(blocks, 1u) << "a known driver writes no second block";
}
