// A whole generated race through the built plugin library, called as the host calls it:
// the console must hear of overtakes, a spin, an excursion, every finish and one winner.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ConsolePeer.h"
#include "HostDriver.h"
#include "PluginFolder.h"
#include "RaceGenerator.h"
#include "plugin/ExampleInternalsPlugin.h"

// Plays a seeded three-lap race of twenty cars through the loaded plugin and sorts the datagrams
// that reach the console's socket. The console opens first because its port is written into
// Orvane.ini, which has to be in place before the session starts. Each step advances the race,
// passes the hardware and scoring updates to the plugin and drains the socket. Type counts and
// finish statuses by slot are judged after a last, longer wait.
TEST(GeneratedRace, TheConsoleHearsTheRaceEvents) {
    ConsolePeer console;
    ASSERT_TRUE(console.Open(0));
    PluginFolder folder;
    folder.WriteFile("Orvane.ini",
                     "[RemoteConsole]\nAddress=127.0.0.1\nPort=" + std::to_string(console.Port()) +
                         "\nsend.ranking.every.ms=3600000\n");
    HostDriver host;
    ASSERT_TRUE(host.Load(ORVANE_PLUGIN_PATH)) << host.Error();
    ASSERT_TRUE(host.Create());
    host.SetEnvironment(folder.Environment());
    host.StartSession();

    RaceGenerator::Options options;
    options.seed = 7;
    options.cars = 20;
    options.raceLaps = 3;
    RaceGenerator race(options);
    std::map<int, int> eventsByType;
    std::map<int32_t, std::vector<int>> finishesBySlot;
    std::set<int32_t> slots;
    int32_t firstFinisher = -1;
    std::vector<uint8_t> datagram;
    auto tally = [&](int waitMilliseconds) {
        while (console.Receive(datagram, waitMilliseconds)) {
            if (datagram.size() < 14 || datagram[0] != 2) {
                continue;
            }
            ++eventsByType[datagram[1]];
            if (datagram[1] == 2) {
                const int32_t slot = ConsolePeer::ReadInt(datagram, 10, 4);
                const int status = ConsolePeer::ReadInt(datagram, 14, 1);
                finishesBySlot[slot].push_back(status);
                if (status == 1 && firstFinisher < 0) {
                    firstFinisher = slot;
                }
            }
        }
    };
    // 20000 steps of 0.2 s allow 4000 s of race time, so a race that never ends fails the check on
    // Finished() instead of hanging.
    for (int update = 0; update < 20000 && !race.Finished(); ++update) {
        race.Advance(0.2);
        host.UpdateHardware(0.2);
        host.UpdateScoring(race.Scoring());
        for (int32_t i = 0; i < race.Scoring().mNumVehicles; ++i) {
            slots.insert(race.Scoring().mVehicle[i].mID);
        }
        tally(0);
    }
    tally(300); // what is still on its way
    ASSERT_TRUE(race.Finished());

    EXPECT_GT(eventsByType[1], 0) << "overtakes";
    EXPECT_GE(eventsByType[4], 1) << "spins";
    EXPECT_GE(eventsByType[3], 1) << "excursions";
    // A car that never reports leaves its slot out of the map, and the sizes differ.
    EXPECT_EQ(finishesBySlot.size(), slots.size()) << "every car reports its finish";
    for (const auto& car : finishesBySlot) {
        // The whole list is compared: a repeated finish would give {1, 1}, and another status a
        // different number.
        EXPECT_EQ(car.second, std::vector<int>{1}) << "slot " << car.first << " finishes once";
    }
    const auto* plugin = static_cast<const orvane::ExampleInternalsPlugin*>(host.Object());
    EXPECT_TRUE(plugin->winnerShown);
    ASSERT_NE(firstFinisher, -1);

    host.EndSession();
    host.Shutdown();
}
