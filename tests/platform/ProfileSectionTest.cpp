// A section read whole and then looked up must give exactly what the key-by-key reads
// give, for every key a driver's identity reads. Runs against the Linux stand-in and, in
// the Windows build under Wine, against the system's own calls.

#include "core/model/ProfileSection.h"
#include "core/model/ProfileFile.h"
#include "core/model/ProfileFileSnapshot.h"
#include "core/model/ProfileSectionCache.h"
#include "win32/Win32.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using orvane::ProfileFileSnapshot;
using orvane::ProfileSection;

struct TextKey {
    const char* key;
    const char* defaultValue;
    std::size_t size; // the field's limit
};

// The keys and fields of a driver's identity, with defaults as the host's texts give them
// (trailing spaces included, which the reads remove).
const TextKey kTextKeys[] = {
    {"number", "", 5},
    {"vehicle.number", "", 5},
    {"team", "Halden Motorsport  ", 32},
    {"name", "Lena Marsh ", 32},
    {"threeLetterCode", "", 4},
    {"vehicleClass.section", "GT3 ", 31},
    {"category.name", "", 32},
    {"category.group", "GT3 Pro", 32},
    {"classname", "GT3", 31},
};
const char* const kIntKeys[] = {"avatar.id", "category.text.color.id", "category.image.color.id",
                                "class.logo.id"};
constexpr int32_t kIntDefault = 0;

const std::string kLong40(40, 'L');

// Every trap of the INI rules in one file. (A quoted value is never exactly as long as
// its field: Wine's own read then drops its last character, which Windows documents not.)
std::string TrickyFile() {
    std::string big = "[Big]\n";
    for (int i = 0; big.size() < 3 * ProfileSection::kTextSize; ++i) {
        big += "filler" + std::to_string(i) + "=a value that fills the section\n";
    }
    big += "team=Big Team\navatar.id=9\nNUMBER=77\n";
    return "; mapping with every trap\n"
           "[Driver One]\n"
           "NUMBER = 44 \n"
           " team=\"  Spaced Team  \"\n"
           "name='Quoted'\n"
           "avatar.id=12abc\n"
           "threeLetterCode\n"
           "threeLetterCode=XYZ\n"
           "category.name=\n"
           "category.name=Second\n"
           ";category.group=Commented\n"
           "classname=" +
           kLong40 +
           "\n"
           "category.text.color.id=-7\n"
           "category.image.color.id=4294967297\n"
           "class.logo.id=  +15\n"
           "vehicle.number=\"12\"x\n"
           "vehicleClass.section=\"GT3'\n"
           "\n"
           "[driver one]\n"
           "category.group=Never\n"
           "[  Odd Case Section\t]\n"
           "Category.Group=Found\n"
           "avatar.id=0x1F\n"
           "category.text.color.id=0b101\n"
           "category.image.color.id=000000000000000000000000000000000012\n"
           "class.logo.id=\"  8\"\n"
           "number=123456\n"
           "team=''\n"
           "name=\"\"\"\n"
           "[Empty Section]\n"
           "[Numbers]\n"
           "avatar.id=-2147483648\n"
           "category.text.color.id=zz\n"
           "category.image.color.id=- 5\n"
           "class.logo.id=0XfF\n"
           "threeLetterCode=abcdef\n" +
           big + "[**DEFAULT**]\r\ncategory.name=Other\r\nclass.logo.id=3\r\n";
}

const char* const kSections[] = {"Driver One",    "DRIVER ONE", "  odd case section ",
                                 "Empty Section", "Numbers",    "Big",
                                 "**DEFAULT**",   "Missing",    "driver"};

// What a read leaves in a buffer filled with '#' first, so that a terminator it should
// have written and did not shows.
template <typename Read> std::string FilledRead(const Read& read) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    read(buffer);
    return std::string(buffer);
}

std::string Text(const ProfileSection& section, const TextKey& key) {
    return FilledRead(
        [&](char* buffer) { section.String(key.key, key.defaultValue, buffer, key.size); });
}

std::string KeyByKeyText(const std::string& file, const char* name, const TextKey& key) {
    return FilledRead([&](char* buffer) {
        orvane::ReadProfileString(file.c_str(), name, key.key, key.defaultValue, buffer, key.size);
    });
}

// Each lookup of [name] in the section read as the system's key-by-key read gives it.
void ExpectSectionAsTheKeyByKeyRead(const std::string& file, const char* name,
                                    const ProfileSection& section) {
    for (const TextKey& key : kTextKeys) {
        EXPECT_EQ(Text(section, key), KeyByKeyText(file, name, key))
            << "[" << name << "] " << key.key;
    }
    for (const char* key : kIntKeys) {
        EXPECT_EQ(section.Int(key, kIntDefault),
                  orvane::ReadProfileInt(file.c_str(), name, key, kIntDefault))
            << "[" << name << "] " << key;
    }
}

class ProfileSectionTest : public testing::Test {
protected:
    void SetUp() override {
        folder.Write("Orvane/map.ini", TrickyFile());
        file = folder.Path() + "\\Orvane\\map.ini";
    }

    TempFolder folder;
    std::string file;
};

// Each lookup of every listed section of the file as the system's key-by-key reads give it,
// the sections read through the system or, with a snapshot, from the file read whole.
void ExpectKeysAsTheKeyByKeyRead(const std::string& file, const ProfileFileSnapshot* snapshot) {
    ProfileSection section;
    for (const char* name : kSections) {
        section.Read(file.c_str(), name, snapshot);
        ExpectSectionAsTheKeyByKeyRead(file, name, section);
    }
}

// The snapshot's own reading of every trap, checked against the system's on each build.
TEST_F(ProfileSectionTest, EveryKeyFromTheFileReadWholeReadsAsTheKeyByKeyRead) {
    ProfileFileSnapshot snapshot;
    const std::size_t before = orvane::ProfileReadCount();
    snapshot.Take(file.c_str());
    snapshot.Take(file.c_str());
    EXPECT_EQ(orvane::ProfileReadCount() - before, 1u) << "the file is read once until cleared";
    ASSERT_TRUE(snapshot.Lists(file.c_str(), "Driver One")) << "a plain ASCII file is held";
    EXPECT_FALSE(snapshot.Lists(file.c_str(), "  ")) << "nor the lines before a first section";
    const std::string copy = file;
    EXPECT_FALSE(snapshot.Lists(copy.c_str(), "Driver One")) << "only the file taken";
    ExpectKeysAsTheKeyByKeyRead(file, &snapshot);

    // Taken anew after a Clear: the file as it is then.
    folder.Write("Orvane/map.ini", "[Driver One]\navatar.id=5\n");
    ProfileSection section;
    section.Read(file.c_str(), "Driver One", &snapshot);
    EXPECT_EQ(section.Int("avatar.id", 0), 12) << "held until cleared";
    snapshot.Clear();
    snapshot.Take(file.c_str());
    section.Read(file.c_str(), "Driver One", &snapshot);
    EXPECT_EQ(section.Int("avatar.id", 0), 5);
}

std::string Repeated(std::size_t size) {
    std::string text = "[Driver One]\nname=Sized Name\nteam=Sized Team\n[Filler]\n";
    while (text.size() + 8 <= size) {
        text += "k=value\n";
    }
    text += std::string(size - text.size(), ';');
    return text;
}

// Files the system may read otherwise than the snapshot's rules would (converted through a
// code page or UTF-16, cut, or lines the rules are not sure of) are not held: their
// sections are read through the system, and every value stays as the key-by-key read's.
TEST(ProfileFileSnapshotTest, FilesTheSystemMayReadOtherwiseAreReadThroughIt) {
    struct Case {
        const char* name;
        std::string contents;
        bool held;
        const char* displayName; // what [Driver One] name reads on both builds; null: any
    };
    const std::string tail = "[Driver One]\nname=Plain Name\nteam=T\n";
    const Case cases[] = {
        {"plain", tail, true, "Plain Name"},
        {"CRLF", "[Driver One]\r\nname=Plain Name\r\n", true, "Plain Name"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + tail, false, "Plain Name"},
        {"UTF-16 byte-order mark", std::string("\xFF\xFE[\0x\0]\0", 8), false, nullptr},
        {"byte from 0x80 up", "; caf\xE9\n" + tail, false, "Plain Name"},
        {"byte from 0x80 up in a value", "[Driver One]\nname=Zo\xEB\n", false, nullptr},
        {"NUL byte", tail + std::string("x=\0\n", 4), false, "Plain Name"},
        {"control byte", tail + "team=\x1A\n", false, "Plain Name"},
        {"lone CR", "[Driver One]\rname=Cr\n", false, nullptr},
        {"section without its bracket", "[Other\n" + tail, false, "Plain Name"},
        {"at the buffer's size", Repeated(ProfileFileSnapshot::kSize), true, "Sized Name"},
        {"past the buffer's size", Repeated(ProfileFileSnapshot::kSize + 1), false, "Sized Name"},
    };
    TempFolder folder;
    const std::string file = folder.Path() + "\\Orvane\\map.ini";
    ProfileFileSnapshot snapshot;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        folder.Write("Orvane/map.ini", row.contents);
        snapshot.Clear();
        snapshot.Take(file.c_str());
        EXPECT_EQ(snapshot.Lists(file.c_str(), "Driver One"), row.held);
        const std::size_t before = orvane::ProfileReadCount();
        ProfileSection section;
        section.Read(file.c_str(), "Driver One", &snapshot);
        EXPECT_EQ(orvane::ProfileReadCount() - before, row.held ? 0u : 1u);
        ExpectSectionAsTheKeyByKeyRead(file, "Driver One", section);
        if (row.displayName != nullptr) {
            char name[32];
            section.String("name", "", name, sizeof name);
            EXPECT_STREQ(name, row.displayName);
        }
    }
    // A missing file is not held either: its sections read as the system's, empty.
    const std::string absent = folder.Path() + "\\Orvane\\absent.ini";
    snapshot.Clear();
    snapshot.Take(absent.c_str());
    EXPECT_FALSE(snapshot.Lists(absent.c_str(), "Driver One"));
}

TEST_F(ProfileSectionTest, EveryKeyReadsAsTheKeyByKeyRead) {
    ExpectKeysAsTheKeyByKeyRead(file, nullptr);
}

// The values themselves, the same on both builds.
TEST_F(ProfileSectionTest, TrickyValuesAsTheRulesGiveThem) {
    struct Row {
        const char* section;
        const char* key;
        const char* text; // null: an integer key
        int32_t number;
    };
    const std::string long30 = kLong40.substr(0, 30);
    const Row rows[] = {
        {"Driver One", "number", "44", 0},
        {"DRIVER ONE", "number", "44", 0},
        {"Driver One", "team", "  Spaced Team  ", 0},
        {"Driver One", "name", "Quoted", 0},
        {"Driver One", "avatar.id", nullptr, 12},
        // A key's first line without '=' hides the later one.
        {"Driver One", "threeLetterCode", "", 0},
        // The first of two keys counts, even when empty.
        {"Driver One", "category.name", "", 0},
        {"Driver One", "category.group", "GT3 Pro", 0},
        {"Driver One", "classname", long30.c_str(), 0},
        {"Driver One", "category.text.color.id", nullptr, -7},
        {"Driver One", "category.image.color.id", nullptr, 1},
        {"Driver One", "class.logo.id", nullptr, 15},
        {"Driver One", "vehicle.number", "\"12\"", 0},
        {"Driver One", "vehicleClass.section", "\"GT3'", 0},
        {"  odd case section ", "category.group", "Found", 0},
        {"  odd case section ", "avatar.id", nullptr, 31},
        {"  odd case section ", "category.text.color.id", nullptr, 5},
        // The number's text is read to 29 characters: zeros only.
        {"  odd case section ", "category.image.color.id", nullptr, 0},
        {"  odd case section ", "class.logo.id", nullptr, 8},
        {"  odd case section ", "number", "1234", 0},
        {"  odd case section ", "team", "", 0},
        {"  odd case section ", "name", "\"", 0},
        {"Numbers", "avatar.id", nullptr, INT32_MIN},
        {"Numbers", "category.text.color.id", nullptr, 0},
        {"Numbers", "category.image.color.id", nullptr, 0},
        {"Numbers", "class.logo.id", nullptr, 0},
        {"Numbers", "threeLetterCode", "abc", 0},
        {"Big", "team", "Big Team", 0},
        {"Big", "avatar.id", nullptr, 9},
        {"Big", "number", "77", 0},
        {"**DEFAULT**", "class.logo.id", nullptr, 3},
        {"Empty Section", "team", "Halden Motorsport", 0},
        {"Missing", "name", "Lena Marsh", 0},
        {"Missing", "class.logo.id", nullptr, kIntDefault},
        {"driver", "vehicleClass.section", "GT3", 0},
    };
    ProfileSection section;
    for (const Row& row : rows) {
        section.Read(file.c_str(), row.section);
        if (row.text == nullptr) {
            EXPECT_EQ(section.Int(row.key, kIntDefault), row.number)
                << "[" << row.section << "] " << row.key;
            continue;
        }
        const TextKey* key = nullptr;
        for (const TextKey& candidate : kTextKeys) {
            key = std::strcmp(candidate.key, row.key) == 0 ? &candidate : key;
        }
        ASSERT_NE(key, nullptr) << row.key;
        EXPECT_EQ(Text(section, *key), std::string(row.text))
            << "[" << row.section << "] " << row.key;
    }
}

TEST_F(ProfileSectionTest, MissingFileGivesTheDefaultsWithoutAnyRead) {
    ProfileSection section;
    const std::size_t before = orvane::ProfileReadCount();
    section.Read("", "Driver One");
    char buffer[32];
    EXPECT_EQ(section.String("name", "Lena ", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "Lena ") << "as ReadProfileString without a file";
    EXPECT_EQ(section.Int("avatar.id", 4), 4);
    EXPECT_EQ(orvane::ProfileReadCount(), before);

    const std::string absent = folder.Path() + "\\Orvane\\absent.ini";
    section.Read(absent.c_str(), "Driver One");
    EXPECT_EQ(section.String("name", "Lena ", buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "Lena");
    EXPECT_EQ(section.Int("avatar.id", 4), 4);
}

// The cache holds a section until it is cleared: an edit in between is seen only then.
TEST_F(ProfileSectionTest, CacheReadsEachSectionOnceUntilCleared) {
    orvane::ProfileSectionCache cache;
    const char* path = file.c_str();
    const std::size_t before = orvane::ProfileReadCount();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache.Get(path, "Driver One").Int("avatar.id", 0), 12);
        EXPECT_EQ(cache.Get(path, "**DEFAULT**").Int("class.logo.id", 0), 3);
    }
    EXPECT_EQ(orvane::ProfileReadCount() - before, 2u);

    folder.Write("Orvane/map.ini", "[Driver One]\navatar.id=5\n");
    EXPECT_EQ(cache.Get(path, "Driver One").Int("avatar.id", 0), 12);
    cache.Clear();
    EXPECT_EQ(cache.Get(path, "Driver One").Int("avatar.id", 0), 5);
    EXPECT_EQ(cache.Get(path, "**DEFAULT**").Int("class.logo.id", 0), 0);

    // More sections than it holds: the oldest go, and every answer stays right.
    folder.Write("Orvane/map.ini", TrickyFile());
    cache.Clear();
    for (int round = 0; round < 2; ++round) {
        for (const char* name : kSections) {
            char expected[32];
            orvane::ReadProfileString(path, name, "team", "none", expected, sizeof expected);
            char actual[32];
            cache.Get(path, name).String("team", "none", actual, sizeof actual);
            EXPECT_STREQ(actual, expected) << name;
        }
    }
}

std::string List(const char* buffer, std::size_t count) {
    std::string list(buffer, count);
    for (char& c : list) {
        c = c == '\0' ? '|' : c;
    }
    return list;
}

// The system's section read itself, as the lookups above take it.
TEST(ProfileSectionReadTest, ListsTheLinesOfTheFirstSection) {
    TempFolder folder;
    folder.Write("Orvane/s.ini",
                 "[Other]\nx=1\n[ S ]\r\nk1=v1\r\n; note\r\n\r\nflag\r\nk2=\"q\"\r\n"
                 "[s]\r\nk3=never\r\n");
    const std::string file = folder.Path() + "\\Orvane\\s.ini";
    struct Row {
        const char* section;
        DWORD size;
        const char* list; // '|' for each terminator, the final two included
        DWORD count;
    };
    const Row rows[] = {
        {"s", 64, "k1=v1|flag|k2=\"q\"||", 18},
        {"S", 64, "k1=v1|flag|k2=\"q\"||", 18},
        // Too small: cut, ended in two terminators, answering size - 2.
        {"S", 10, "k1=v1|fl||", 8},
        {"S", 8, "k1=v1||", 6},
        {"Missing", 64, "|", 0},
        // Unlike the key reads, the section read takes the name as given.
        {" S ", 64, "|", 0},
    };
    // The file read whole lists each section as the system's section read does.
    orvane::ProfileFileSnapshot snapshot;
    snapshot.Take(file.c_str());
    ASSERT_TRUE(snapshot.Lists(file.c_str(), "S"));
    for (const Row& row : rows) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        const DWORD count = GetPrivateProfileSectionA(row.section, buffer, row.size, file.c_str());
        EXPECT_EQ(count, row.count) << "[" << row.section << "] in " << row.size;
        EXPECT_EQ(List(buffer, std::strlen(row.list)), row.list)
            << "[" << row.section << "] in " << row.size;

        char listed[64];
        std::memset(listed, '#', sizeof listed);
        EXPECT_EQ(snapshot.Section(row.section, listed, row.size), row.count)
            << "[" << row.section << "] in " << row.size << " from the snapshot";
        EXPECT_EQ(List(listed, std::strlen(row.list)), row.list)
            << "[" << row.section << "] in " << row.size << " from the snapshot";
    }
    char buffer[8];
    const std::string absent = folder.Path() + "\\Orvane\\absent.ini";
    EXPECT_EQ(GetPrivateProfileSectionA("S", buffer, sizeof buffer, absent.c_str()), 0u);
    EXPECT_EQ(buffer[0], '\0');
}

} // namespace
