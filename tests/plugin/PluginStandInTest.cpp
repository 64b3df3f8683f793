// Cases that need the stand-ins' controls: failing socket creation, and paths longer
// than the Windows build's files may have.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "PluginFolder.h"
#include "StandInSockets.h"
#include "TempFolder.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::ExampleInternalsPlugin;

TEST(PluginStandIn, FailedSocketKeepsTheEarlierConsoleState) {
    PluginFolder folder;
    folder.WriteFile(
        "Orvane.ini",
        "[RemoteConsole]\nAddress=127.0.0.1\nPort=7400\n[Plugin.ConsoleListener]\nPort=7401\n");
    auto plugin = std::make_unique<ExampleInternalsPlugin>();
    plugin->SetEnvironment(folder.Environment());
    ASSERT_NE(plugin->sendSocket, INVALID_SOCKET);

    folder.WriteFile(
        "Orvane.ini",
        "[RemoteConsole]\nAddress=127.0.0.2\nPort=7500\n[Plugin.ConsoleListener]\nPort=7501\n");
    standin::FailNextSocketCreations(1);
    plugin->LoadUI();

    EXPECT_EQ(plugin->sendSocket, INVALID_SOCKET);
    EXPECT_EQ(ntohs(plugin->consoleAddress.sin_port), 7400);
    EXPECT_EQ(ntohl(plugin->consoleAddress.sin_addr.s_addr), 0x7F000001u);
    EXPECT_EQ(plugin->listenPort, 7401);
    // Without a socket the session events are skipped.
    plugin->StartSession();

    // A later load tries again (before Shutdown: after it, no load opens a link).
    plugin->LoadUI();
    EXPECT_NE(plugin->sendSocket, INVALID_SOCKET);
    EXPECT_EQ(plugin->listenPort, 7501);
    plugin->Shutdown();
    EXPECT_EQ(plugin->sendSocket, INVALID_SOCKET);
}

// A layout name that fits its own 255 characters but not the 999 of the joined path.
TEST(PluginStandIn, JoinedPathLongerThanItsFieldReadsAsNoFile) {
    TempFolder temp;
    // A folder of 770 characters: its base folder fits, base folder plus name does not.
    std::string deep;
    for (char letter = 'a'; temp.Path().size() + 1 + deep.size() < 770; ++letter) {
        const std::size_t room = 770 - (temp.Path().size() + 1 + deep.size());
        deep += std::string(room > 201 ? 200 : room - 1, letter) + "/";
    }
    const std::string name(254, 'x');
    temp.Write(deep + "Orvane/Orvane.ini",
               "[UI]\nini=" + name + "\n[Mapping]\ndriver.ini=short.ini\n");
    const std::string hostPath = temp.File(deep + "options.json");
    EnvironmentInfoV01 environment = {};
    environment.mPath[1] = hostPath.c_str();

    auto plugin = std::make_unique<ExampleInternalsPlugin>();
    plugin->SetEnvironment(environment);

    ASSERT_GT(std::strlen(plugin->baseFolder) + name.size(), ExampleInternalsPlugin::kFileSize - 1);
    EXPECT_STREQ(plugin->uiFile, "");
    EXPECT_EQ(std::string(plugin->driverMapFile), std::string(plugin->baseFolder) + "short.ini");
    EXPECT_EQ(plugin->profileCount, 0);
}
