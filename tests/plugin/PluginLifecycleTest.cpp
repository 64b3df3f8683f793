/*
 * Takes the plugin through session start and end, shutdown, reload and entry into realtime, and
 * checks the fields left behind and the datagrams that reach a loopback peer. The fixture's cases
 * work on a plugin that already has its settings and an open socket, while the last two build a
 * bare one that was never given an environment. State is set directly in the plugin's members,
 * then one lifecycle call is made and the result compared. Datagrams are read in the order they
 * arrive, so a case has to take the start message before it can check for the end message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ConsolePeer.h"
#include "PluginFolder.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::ExampleInternalsPlugin;

namespace {

// A plugin loaded from a folder whose settings point its console at a loopback peer.
class PluginLifecycle : public testing::Test {
protected:
    // The order matters: the peer's port goes into the settings file, and the file has to be in
    // the folder before SetEnvironment opens the socket from it.
    void SetUp() override {
        ASSERT_TRUE(console.Open(0));
        folder.WriteFile("Orvane.ini", "[RemoteConsole]\nAddress=127.0.0.1\nPort=" +
                                           std::to_string(console.Port()) + "\n");
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
    }

    // An empty vector means that nothing arrived within the timeout, so a caller can compare the
    // result with an expected message or test for silence.
    std::vector<uint8_t> NextDatagram(int timeoutMilliseconds = 1000) {
        std::vector<uint8_t> datagram;
        if (!console.Receive(datagram, timeoutMilliseconds)) {
            datagram.clear();
        }
        return datagram;
    }

    ConsolePeer console;
    PluginFolder folder;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

// Both messages share the first byte 7; the second tells start (0) from end (1).
const std::vector<uint8_t> kSessionStarted = {7, 0};
const std::vector<uint8_t> kSessionEnded = {7, 1};

} // namespace

TEST_F(PluginLifecycle, StartSessionResetsTheSessionStateAndSaysSo) {
    // The fields set here get values that differ from those expected after the reset, so a field
    // that StartSession skipped would show.
    plugin->driverInfoTable[12].slotId = 12;
    plugin->categoryTimingTable["C_GT3"].bestLap = 90.0;
    plugin->overallTiming = std::make_unique<orvane::TimingInfo>();
    // This points into driverInfoTable, so once the table is emptied the pointer must be null or
    // it would dangle.
    plugin->focusedDriver = &plugin->driverInfoTable[12];
    plugin->focusedSlotId = 12;
    plugin->requestedCameraType = 3;
    plugin->pluginClock = 55.0;
    plugin->lastRankingSend = 54.0;
    plugin->replayState = 2;
    plugin->replayRequest = true;
    plugin->winnerShown = true;
    plugin->byPlace[0].slotId = 12;
    plugin->activeProfile = 1;
    plugin->activeCategoryIndex = 2;

    plugin->StartSession();

    EXPECT_TRUE(plugin->driverInfoTable.empty());
    EXPECT_TRUE(plugin->categoryTimingTable.empty());
    EXPECT_EQ(plugin->overallTiming, nullptr);
    EXPECT_TRUE(plugin->active);
    EXPECT_EQ(plugin->focusedSlotId, -1);
    EXPECT_EQ(plugin->focusedDriver, nullptr);
    EXPECT_EQ(plugin->requestedCameraType, -1);
    EXPECT_EQ(plugin->pluginClock, 0.0);
    EXPECT_EQ(plugin->lastRankingSend, 0.0);
    EXPECT_EQ(plugin->replayState, 0);
    EXPECT_FALSE(plugin->replayRequest);
    EXPECT_FALSE(plugin->winnerShown);
    EXPECT_EQ(plugin->lastCameraSwitch, 0.0);
    // What survives a session change.
    EXPECT_EQ(plugin->byPlace[0].slotId, 12);
    EXPECT_EQ(plugin->activeProfile, 1);
    EXPECT_EQ(plugin->activeCategoryIndex, 2);
    EXPECT_EQ(NextDatagram(), kSessionStarted);
}

TEST_F(PluginLifecycle, EndSessionKeepsTheClockAndSaysSo) {
    plugin->StartSession();
    ASSERT_EQ(NextDatagram(), kSessionStarted);
    // The clock sums the frame times: 0.5 + 0.25 gives the 0.75 that must still be there after
    // EndSession.
    plugin->UpdateHardware(0.5);
    plugin->UpdateHardware(0.25);
    plugin->driverInfoTable[3].slotId = 3;
    plugin->focusedDriver = &plugin->driverInfoTable[3];
    plugin->overallTiming = std::make_unique<orvane::TimingInfo>();

    plugin->EndSession();

    EXPECT_FALSE(plugin->active);
    EXPECT_DOUBLE_EQ(plugin->pluginClock, 0.75);
    EXPECT_TRUE(plugin->driverInfoTable.empty());
    EXPECT_EQ(plugin->overallTiming, nullptr);
    EXPECT_EQ(plugin->focusedDriver, nullptr);
    EXPECT_EQ(NextDatagram(), kSessionEnded);
}

TEST_F(PluginLifecycle, ShutdownClosesTheLinkOnceAndSendsNothingMore) {
    // Set directly instead of through StartSession, so no start message is waiting at the peer
    // when silence is checked below.
    plugin->active = true;
    plugin->Shutdown();
    EXPECT_FALSE(plugin->active);
    EXPECT_EQ(plugin->sendSocket, INVALID_SOCKET);

    plugin->StartSession();
    EXPECT_TRUE(NextDatagram(200).empty());
    plugin->Shutdown();
    plugin.reset(); // the destructor after Shutdown does no second close
}

// A reload after Shutdown opened a console socket that nothing closed.
TEST_F(PluginLifecycle, ReloadAfterShutdownOpensNoLink) {
    // Without an open socket to begin with, the check after the reload would prove nothing.
    ASSERT_NE(plugin->sendSocket, INVALID_SOCKET);
    plugin->Shutdown();

    plugin->LoadUI();
    EXPECT_EQ(plugin->sendSocket, INVALID_SOCKET);
    plugin->StartSession();
    EXPECT_TRUE(NextDatagram(200).empty());
}

TEST_F(PluginLifecycle, HardwareAndRealtimeFlags) {
    plugin->EnableHardware();
    EXPECT_TRUE(plugin->active);
    EXPECT_FALSE(plugin->RequestCommentary(*std::make_unique<CommentaryRequestInfoV01>()));
    plugin->DisableHardware();
    EXPECT_FALSE(plugin->active);

    // Entering realtime drops a pending request and leaves replayState at 2, unlike a session
    // start, which leaves it at 0.
    plugin->replayRequest = true;
    plugin->EnterRealtime();
    EXPECT_EQ(plugin->replayState, 2);
    EXPECT_FALSE(plugin->replayRequest);
}

TEST(PluginMessage, NameIsShownOnceInRealtimeForTheLifeOfTheObject) {
    ExampleInternalsPlugin plugin;
    MessageInfoV01 message;
    // A nonzero fill tells an untouched field from one the plugin has set to 0.
    std::memset(&message, 0x5A, sizeof message);

    EXPECT_FALSE(plugin.WantsToDisplayMessage(message));
    EXPECT_EQ(message.mDestination, 0x5A) << "the record is left alone";

    plugin.inRealtime = true;
    ASSERT_TRUE(plugin.WantsToDisplayMessage(message));
    EXPECT_STREQ(message.mText, "Orvane - v3.0.1");
    EXPECT_EQ(message.mDestination, 0);
    EXPECT_EQ(message.mTranslate, 0);

    // New sessions do not bring the message back, even though inRealtime was set before them.
    plugin.StartSession();
    plugin.EndSession();
    plugin.StartSession();
    EXPECT_FALSE(plugin.WantsToDisplayMessage(message));
}

TEST(PluginBeforeEnvironment, SessionsResetButSendNothing) {
    ExampleInternalsPlugin plugin;
    // Nonzero clock and a table entry, so the reset is seen to work without settings too.
    plugin.pluginClock = 3.0;
    plugin.driverInfoTable[1].slotId = 1;

    plugin.StartSession();
    EXPECT_EQ(plugin.pluginClock, 0.0);
    EXPECT_TRUE(plugin.driverInfoTable.empty());
    plugin.EndSession();
    // No settings, so no socket to send from.
    EXPECT_EQ(plugin.sendSocket, INVALID_SOCKET);
}
