// What the stand-in's profile reads accept as a file. A settings path naming a device
// (`..\..\dev\zero`) once made the read grow its buffer until allocation failed, and a
// FIFO would hold the caller: only a regular file of a sane size is read, anything else
// reads as a missing file.

#include "core/model/ProfileFileSnapshot.h"
#include "core/model/ProfileSection.h"
#include "win32/Win32.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>
#include <string>

namespace {

constexpr std::size_t kBound = 16u * 1024u * 1024u;
constexpr char kKeyLines[] = "[Display]\nWidth=5\n";

// The key's lines, then one comment line making the file exactly `size` bytes long.
std::string FileOfSize(std::size_t size) {
    const std::string keys = kKeyLines;
    return keys + ";" + std::string(size - keys.size() - 2, 'x') + "\n";
}

struct FileCase {
    const char* name;
    // Makes the thing the settings path names and gives the path.
    std::string (*make)(const TempFolder& folder);
    bool read; // whether the key is found
};

const FileCase kCases[] = {
    {"DeviceByAbsolutePath", [](const TempFolder&) { return std::string("/dev/zero"); }, false},
    {"DeviceByRelativeWindowsPath",
     [](const TempFolder& folder) {
         std::string path = folder.Path();
         for (int i = 0; i < 16; ++i) {
             path += "\\..";
         }
         return path + "\\dev\\zero";
     },
     false},
    {"Folder",
     [](const TempFolder& folder) {
         folder.MakeFolder("Orvane.ini");
         return folder.File("Orvane.ini");
     },
     false},
    {"FifoWithoutWriter",
     [](const TempFolder& folder) {
         const std::string path = folder.File("Orvane.ini");
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     },
     false},
    {"RegularFileAtTheBound",
     [](const TempFolder& folder) {
         folder.Write("Orvane.ini", FileOfSize(kBound));
         return folder.File("Orvane.ini");
     },
     true},
    {"RegularFileBeyondTheBound",
     [](const TempFolder& folder) {
         folder.Write("Orvane.ini", FileOfSize(kBound + 1));
         return folder.File("Orvane.ini");
     },
     false},
};

void PrintTo(const FileCase& row, std::ostream* out) {
    *out << row.name;
}

class ProfileFileStandInTest : public testing::TestWithParam<FileCase> {};

TEST_P(ProfileFileStandInTest, ReadsOnlyRegularFilesOfSaneSize) {
    TempFolder folder;
    const std::string path = GetParam().make(folder);
    char buffer[16] = {};
    const DWORD count =
        GetPrivateProfileStringA("Display", "Width", "none", buffer, sizeof buffer, path.c_str());
    EXPECT_STREQ(buffer, GetParam().read ? "5" : "none");
    EXPECT_EQ(count, GetParam().read ? 1u : 4u);
    EXPECT_EQ(GetPrivateProfileIntA("Display", "Width", 77, path.c_str()),
              GetParam().read ? 5u : 77u);
}

// A mapping file read whole: none of these is held (a FIFO is not waited for), and the
// section read through the system gives what the key reads give.
TEST_P(ProfileFileStandInTest, FileReadWholeOnlyWhenRegularAndHeld) {
    TempFolder folder;
    const std::string path = GetParam().make(folder);
    orvane::ProfileFileSnapshot snapshot;
    snapshot.Take(path.c_str());
    EXPECT_FALSE(snapshot.Lists(path.c_str(), "Display"));
    orvane::ProfileSection section;
    section.Read(path.c_str(), "Display", &snapshot);
    EXPECT_EQ(section.Int("Width", 77), GetParam().read ? 5 : 77);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileFileStandInTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
