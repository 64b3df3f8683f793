/*
 * Checks how a plugin turns the host's environment paths and its ini files into the fields that
 * the rest of the plugin reads. A test writes the files into a PluginFolder first, because
 * SetEnvironment reads them during the call, and then compares the public fields. The path tests
 * pass a hand-made environment instead, so no files exist and defaults must appear. Later file
 * changes reach a loaded plugin through LoadUI, not through a second SetEnvironment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "PluginFolder.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::ExampleInternalsPlugin;

namespace {

// Constructs a plugin and runs the first SetEnvironment on it, which is the call that loads the
// settings. Files a test wants seen must therefore be written to the folder before this helper
// runs.
std::unique_ptr<ExampleInternalsPlugin> LoadedPlugin(const PluginFolder& folder) {
    auto plugin = std::make_unique<ExampleInternalsPlugin>();
    plugin->SetEnvironment(folder.Environment());
    return plugin;
}

// Turns every backslash into a slash in its own copy of the path. The plugin joins names with
// backslashes, as in root/Orvane\layout.ini, while the tests build the expected path from slashes.
std::string Native(std::string path) {
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

} // namespace

TEST(PluginSettings, MissingSettingsFileGivesEveryDefault) {
    PluginFolder folder;
    auto plugin = LoadedPlugin(folder);

    EXPECT_TRUE(plugin->environmentSet);
    EXPECT_FALSE(plugin->debugMode);
    EXPECT_TRUE(plugin->reinitOnDriverNameChange);
    // With no name in the settings, the joined path is the folder plus nothing, so it equals the
    // base folder instead of being empty.
    EXPECT_STREQ(plugin->uiFile, plugin->baseFolder);
    EXPECT_STREQ(plugin->driverMapFile, plugin->baseFolder);
    EXPECT_EQ(plugin->consolePort, 668);
    EXPECT_EQ(plugin->listenPort, 670);
    EXPECT_FLOAT_EQ(plugin->rankingSendPeriod, 1.0f);
    EXPECT_EQ(plugin->profileCount, 0);
    EXPECT_EQ(plugin->reloadUIKey, 0);
    EXPECT_EQ(plugin->digitKeys[9], 0);
    EXPECT_TRUE(plugin->consoleAddressValid); // the default console is this machine
    // Debug mode is off by default, and then loading must not leave a log file behind.
    EXPECT_FALSE(folder.HasFile("Orvane.log"));
}

// Gives nearly every key a number of its own, so that a value stored in the wrong field shows up
// as a mismatch. Decimal and hexadecimal forms are mixed on purpose: both 0x52 and 0x11 must be
// read as hexadecimal.
TEST(PluginSettings, ReadsEveryKeyOfTheSettingsAndProfiles) {
    PluginFolder folder;
    folder.WriteFile(
        "Orvane.ini",
        "[UI]\nini=layout.ini\n"
        "[Main]\nReinit.AllInfo.On.DriverName.Changed=0\n"
        "[Mapping]\ndriver.ini=d.ini\nvehicleClass.ini=c.ini\nvehicleName.ini=n.ini\n"
        "[Keyboard]\ntoggleDisplayOnMonitor.modifier.virtualCode=1\n"
        "toggleDisplayOnMonitor.key.virtualCode=2\ncycleCategories.modifier.virtualCode=3\n"
        "cycleCategories.key.virtualCode=4\ncycleTower.modifier.virtualCode=5\n"
        "cycleTower.key.virtualCode=6\nreloadUI.modifier.virtualCode=7\n"
        "reloadUI.key.virtualCode=0x52\n"
        "[Keyboard.CameraControl]\ncamera.tvCockpit.modifier.virtualCode=10\n"
        "camera.cockpit.modifier.virtualCode=11\ncamera.nosecam.modifier.virtualCode=12\n"
        "camera.swingman.modifier.virtualCode=13\ncamera.track.modifier.virtualCode=14\n"
        "0.key.virtualCode=48\n5.key.virtualCode=53\n9.key.virtualCode=57\n"
        "[Keyboard.DriverTiming]\nPinUnpin.modifier.virtualCode=17\nPinUnpin.key.virtualCode=80\n"
        "[RemoteConsole]\nAddress=127.0.0.1\nPort=7001\nsend.ranking.every.ms=250\n"
        "[Plugin.ConsoleListener]\nPort=7002\n");
    folder.WriteFile(
        "layout.ini",
        "[Profiles]\ncount=3\ncycleProfiles.modifier.virtualCode=0x11\n"
        "cycleProfiles.key.virtualCode=9\n"
        "[Profile.1]\ndisable.camera.control=0\n[Profile.2]\ndisable.camera.control=1\n"
        "[Profile.3]\ndisable.camera.control=7\n");
    auto plugin = LoadedPlugin(folder);

    EXPECT_FALSE(plugin->reinitOnDriverNameChange);
    EXPECT_EQ(Native(plugin->uiFile), folder.Root() + "/Orvane/layout.ini");
    EXPECT_EQ(Native(plugin->driverMapFile), folder.Root() + "/Orvane/d.ini");
    EXPECT_EQ(Native(plugin->vehicleClassMapFile), folder.Root() + "/Orvane/c.ini");
    EXPECT_EQ(Native(plugin->vehicleNameMapFile), folder.Root() + "/Orvane/n.ini");
    // The order here must match expectedKeys, since the loop pairs the two arrays by index:
    // modifier before key for each action.
    const int32_t keys[] = {plugin->toggleDisplayOnMonitorModifier,
                            plugin->toggleDisplayOnMonitorKey,
                            plugin->cycleCategoriesModifier,
                            plugin->cycleCategoriesKey,
                            plugin->cycleTowerModifier,
                            plugin->cycleTowerKey,
                            plugin->reloadUIModifier,
                            plugin->reloadUIKey};
    const int32_t expectedKeys[] = {1, 2, 3, 4, 5, 6, 7, 0x52};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(keys[i], expectedKeys[i]) << "keyboard key " << i;
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(plugin->cameraTypeModifiers[i], 10 + i);
    }
    EXPECT_EQ(plugin->digitKeys[0], 48);
    // Only digits 0, 5 and 9 have a key in the file. A digit without one stays 0 and does not
    // shift its neighbours.
    EXPECT_EQ(plugin->digitKeys[1], 0);
    EXPECT_EQ(plugin->digitKeys[5], 53);
    EXPECT_EQ(plugin->digitKeys[9], 57);
    EXPECT_EQ(plugin->pinUnpinModifier, 17);
    EXPECT_EQ(plugin->pinUnpinKey, 80);
    EXPECT_EQ(plugin->consolePort, 7001);
    EXPECT_EQ(plugin->listenPort, 7002);
    // The setting is in milliseconds and the field in seconds: 250 / 1000 = 0.25.
    EXPECT_FLOAT_EQ(plugin->rankingSendPeriod, 0.25f);
    EXPECT_EQ(plugin->profileCount, 3);
    EXPECT_EQ(plugin->cycleProfilesModifier, 0x11);
    EXPECT_EQ(plugin->cycleProfilesKey, 9);
    // Section Profile.1 fills slot 0, so the numbers in the file are one higher than the index.
    // Any value but 0 disables the control, which is why the 7 of Profile.3 reads as true.
    EXPECT_FALSE(plugin->cameraControlProfiles[0].disableCameraControl);
    EXPECT_TRUE(plugin->cameraControlProfiles[1].disableCameraControl);
    EXPECT_TRUE(plugin->cameraControlProfiles[2].disableCameraControl);
    EXPECT_TRUE(plugin->consoleAddressValid);
    EXPECT_EQ(plugin->consoleAddress.sin_family, AF_INET);
    // Port and address are held in network byte order, so both are converted before comparing.
    // 0x7F000001 is 127.0.0.1.
    EXPECT_EQ(ntohs(plugin->consoleAddress.sin_port), 7001);
    EXPECT_EQ(ntohl(plugin->consoleAddress.sin_addr.s_addr), 0x7F000001u);
}

// Values as an operator may leave them in the settings file.
struct SettingsCase {
    // Becomes part of the test's name through the generator at the end of the table, so GoogleTest
    // needs it to be unique and made of letters and digits.
    const char* name;
    const char* settings;
    bool reinit;
    uint16_t consolePort;
    uint16_t listenPort;
    float rankingPeriod;
};

// GoogleTest finds this overload by the type's namespace and prints the row's name on failure;
// without it the row would appear as raw bytes.
void PrintTo(const SettingsCase& row, std::ostream* out) {
    *out << row.name;
}

class PluginSettingsValues : public testing::TestWithParam<SettingsCase> {};

TEST_P(PluginSettingsValues, AreTakenAsTheHostReadsThem) {
    const SettingsCase& row = GetParam();
    PluginFolder folder;
    folder.WriteFile("Orvane.ini", row.settings);
    auto plugin = LoadedPlugin(folder);

    EXPECT_EQ(plugin->reinitOnDriverNameChange, row.reinit);
    EXPECT_EQ(plugin->consolePort, row.consolePort);
    EXPECT_EQ(plugin->listenPort, row.listenPort);
    // The tolerance grows with the value because a float near 4294967 can only step by 0.5. For a
    // period of 0 the tolerance is 0 too, so that row has to match exactly.
    EXPECT_NEAR(plugin->rankingSendPeriod, row.rankingPeriod, row.rankingPeriod * 1e-6);
}

// Numbers are cut to the field's width. Port 66204 keeps 66204 - 65536 = 668, 65536 keeps 0, and
// -1 and -2 become 65535 and 65534. The ranking period takes -1 as an unsigned 32-bit number, so
// 4294967295 ms gives 4294967.295 s. Keys absent from a row keep their defaults, and text in place
// of a number reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Table, PluginSettingsValues,
    testing::Values(
        SettingsCase{"ReinitFiveIsOn", "[Main]\nReinit.AllInfo.On.DriverName.Changed=5\n", true,
                     668, 670, 1.0f},
        SettingsCase{"ReinitZeroIsOff", "[Main]\nReinit.AllInfo.On.DriverName.Changed=0\n", false,
                     668, 670, 1.0f},
        SettingsCase{"ReinitTextIsZero", "[Main]\nReinit.AllInfo.On.DriverName.Changed=yes\n",
                     false, 668, 670, 1.0f},
        SettingsCase{"PortsAboveSixteenBitsKeepTheLowBits",
                     "[RemoteConsole]\nPort=66204\n[Plugin.ConsoleListener]\nPort=65536\n", true,
                     668, 0, 1.0f},
        SettingsCase{"NegativePortsWrap",
                     "[RemoteConsole]\nPort=-1\n[Plugin.ConsoleListener]\nPort=-2\n", true, 65535,
                     65534, 1.0f},
        SettingsCase{"PortWithTextStopsAtTheText", "[RemoteConsole]\nPort=70zz\n", true, 70, 670,
                     1.0f},
        SettingsCase{"RankingEveryUpdate", "[RemoteConsole]\nsend.ranking.every.ms=0\n", true, 668,
                     670, 0.0f},
        SettingsCase{"RankingMinusOneIsNearlyNever", "[RemoteConsole]\nsend.ranking.every.ms=-1\n",
                     true, 668, 670, 4294967.295f},
        SettingsCase{
            "MalformedLinesAreSkipped",
            "garbage without equals\n[RemoteConsole\n;Port=1\n[RemoteConsole]\n=5\nPort = 700 \n",
            true, 700, 670, 1.0f}),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// The count is stored just as the file gives it, even 12 or -3, while the number of sections read
// is held between 0 and 10. Code that loops over profiles cannot use profileCount alone as its
// bound.
TEST(PluginSettings, ProfileCountReadsAtMostTenSections) {
    struct Row {
        int count;
        int sectionsRead;
    };
    for (const Row row : {Row{0, 0}, Row{12, 10}, Row{-3, 0}, Row{4, 4}}) {
        PluginFolder folder;
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n");
        std::string ui = "[Profiles]\ncount=" + std::to_string(row.count) + "\n";
        // Twelve sections exist whatever the count says, all with the flag set, so a slot that
        // reads false was not loaded rather than missing from the file.
        for (int n = 1; n <= 12; ++n) {
            ui += "[Profile." + std::to_string(n) + "]\ndisable.camera.control=1\n";
        }
        folder.WriteFile("ui.ini", ui);
        auto plugin = LoadedPlugin(folder);

        EXPECT_EQ(plugin->profileCount, row.count);
        for (int i = 0; i < ExampleInternalsPlugin::kProfileSlots; ++i) {
            EXPECT_EQ(plugin->cameraControlProfiles[i].disableCameraControl, i < row.sectionsRead)
                << "count " << row.count << ", profile " << i + 1;
        }
    }
}

// The base folder is everything up to the last slash or backslash, plus Orvane and a backslash. A
// last part without a separator after it counts as a file name, so C:\Sim\UserData gives
// C:\Sim\Orvane\. A path with no separator at all is kept whole and used as the folder.
TEST(PluginSettings, BaseFolderComesFromTheFolderOfHostPathOne) {
    struct Row {
        const char* hostPath;
        const char* baseFolder;
    };
    const Row rows[] = {
        {"C:\\Sim\\UserData\\player\\CustomPluginVariables.JSON",
         "C:\\Sim\\UserData\\player\\Orvane\\"},
        {"C:\\Sim\\UserData\\", "C:\\Sim\\UserData\\Orvane\\"},
        {"C:\\Sim\\UserData", "C:\\Sim\\Orvane\\"},
        {"/sim/userdata/options.json", "/sim/userdata\\Orvane\\"},
        {"mixed/folder\\file.json", "mixed/folder\\Orvane\\"},
        {"options.json", "options.json\\Orvane\\"},
    };
    for (const Row& row : rows) {
        EnvironmentInfoV01 environment = {};
        environment.mPath[1] = row.hostPath;
        auto plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(environment);
        EXPECT_STREQ(plugin->baseFolder, row.baseFolder) << row.hostPath;
        EXPECT_EQ(std::string(plugin->settingsFile), std::string(row.baseFolder) + "Orvane.ini");
        EXPECT_EQ(std::string(plugin->logFile), std::string(row.baseFolder) + "Orvane.log");
        EXPECT_STREQ(plugin->environmentPaths[1], row.hostPath);
    }
}

// The second long path has a base folder of 3 + 780 + 1 + 7 = 791 characters, which fits its
// field; adding the 10 of Orvane.ini makes 801, which does not. A path that does not fit becomes
// empty rather than being cut short, so no other file is opened by accident.
TEST(PluginSettings, UnusableHostPathsGiveNoFolderAndDefaults) {
    const std::string tooLong = "C:\\" + std::string(820, 'a') + "\\options.json";
    const std::string fits = "C:\\" + std::string(780, 'b') + "\\options.json";
    struct Row {
        const char* name;
        const char* hostPath;
        bool hasFolder;
    };
    const Row rows[] = {
        {"null", nullptr, false},
        {"empty", "", false},
        {"longer than a path field", tooLong.c_str(), false},
        {"folder fits, settings file does not", fits.c_str(), true},
    };
    for (const Row& row : rows) {
        EnvironmentInfoV01 environment = {};
        environment.mPath[1] = row.hostPath;
        auto plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(environment);
        EXPECT_EQ(plugin->baseFolder[0] != '\0', row.hasFolder) << row.name;
        EXPECT_STREQ(plugin->settingsFile, "") << row.name;
        // An empty layout name leaves the layout path equal to the folder.
        EXPECT_STREQ(plugin->uiFile, plugin->baseFolder) << row.name;
        EXPECT_EQ(plugin->consolePort, 668) << row.name;
        EXPECT_FALSE(plugin->debugMode) << row.name;
        // The copy of every host path is terminated within its field.
        EXPECT_LT(std::strlen(plugin->environmentPaths[1]), ExampleInternalsPlugin::kPathSize)
            << row.name;
    }
}

// The two folders hold different ports, so the port shows which settings file was read last.
TEST(PluginSettings, SecondSetEnvironmentChangesNothing) {
    PluginFolder first;
    first.WriteFile("Orvane.ini", "[RemoteConsole]\nPort=7100\n");
    PluginFolder second;
    second.WriteFile("Orvane.ini", "[RemoteConsole]\nPort=7200\n");
    auto plugin = LoadedPlugin(first);
    // Taken as a copy before the second call; comparing the plugin's own buffer with itself would
    // prove nothing.
    const std::string base = plugin->baseFolder;

    plugin->SetEnvironment(second.Environment());

    EXPECT_EQ(plugin->baseFolder, base);
    EXPECT_EQ(plugin->consolePort, 7100);
    EXPECT_STREQ(plugin->environmentPaths[1], first.HostPath().c_str());
}

// The .invalid ending is reserved and never resolves, so the lookup fails on any network.
TEST(PluginSettings, UnresolvableConsoleHostLeavesNoConsoleLink) {
    PluginFolder folder;
    folder.WriteFile("Orvane.ini", "[RemoteConsole]\nAddress=no-such-host.invalid\n");
    auto plugin = LoadedPlugin(folder);

    EXPECT_FALSE(plugin->consoleAddressValid);
    // Nothing is asserted after these calls: they only have to complete while there is no console
    // address to send to.
    plugin->StartSession();
    plugin->EndSession();
    plugin->Shutdown();
}

TEST(PluginSettings, ReloadTakesNewValues) {
    PluginFolder folder;
    folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n[RemoteConsole]\nPort=7300\n");
    folder.WriteFile("ui.ini", "[Profiles]\ncount=1\n[Profile.1]\ndisable.camera.control=0\n");
    auto plugin = LoadedPlugin(folder);
    ASSERT_EQ(plugin->consolePort, 7300);

    folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n[RemoteConsole]\nPort=7301\n");
    folder.WriteFile("ui.ini", "[Profiles]\ncount=2\n[Profile.1]\ndisable.camera.control=1\n");
    // LoadUI reads both files again, first the settings for the layout name and then the layout
    // itself, and leaves an open console socket behind.
    plugin->LoadUI();

    EXPECT_EQ(plugin->consolePort, 7301);
    EXPECT_EQ(plugin->profileCount, 2);
    EXPECT_TRUE(plugin->cameraControlProfiles[0].disableCameraControl);
    EXPECT_NE(plugin->sendSocket, INVALID_SOCKET);
}
