/*
 * Feeds scripted scoring snapshots to the plugin's UpdateScoring and checks what it sends and what
 * it keeps in its tables. A ScoringScript carries its cars from one update to the next, so a test
 * changes just the fields it is about and hands the snapshot in again. Fixture tests tie the
 * plugin to a loopback ConsolePeer through an ini file and compare the datagrams received; the
 * plain tests build a bare plugin and read its members. Many results come from the difference
 * between two updates, so the number and order of UpdateScoring calls matter as much as the
 * values. Where the ranking timer is tested, UpdateHardware must move the clock before the scoring
 * update that looks at it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConsolePeer.h"
#include "PluginFolder.h"
#include "ScoringScript.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::DriverInfo;
using orvane::ExampleInternalsPlugin;

namespace {

// Every read of the console costs at least this wait. A shorter one is quicker, but could end a
// read before a late datagram arrives.
constexpr int kQuietMilliseconds = 100;
// These values are compared with the first byte of a datagram.
constexpr uint8_t kRaceEventType = 2;
constexpr uint8_t kRankingEntryType = 3;
constexpr uint8_t kRankingEndType = 5;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Indexed by slot number minus one, so slot 1 is Anna and slot 4 is Dora.
const char* const kNames[] = {"Anna", "Bert", "Carl", "Dora"};

// What the console received, until a wait of kQuietMilliseconds brings nothing.
std::vector<std::vector<uint8_t>> Drain(ConsolePeer& console) {
    return console.ReceiveAll(kQuietMilliseconds);
}

// The race events among them, described by the console's reader.
std::vector<std::string> RaceEvents(ConsolePeer& console) {
    // Reading takes everything off the console, including datagrams of other types, which are
    // dropped here. Call it once per group of updates: a second call returns only what arrived
    // since.
    std::vector<std::string> events;
    for (const std::vector<uint8_t>& datagram : Drain(console)) {
        // The emptiness test must stay first, because an empty datagram has no byte 0 to read.
        if (!datagram.empty() && datagram[0] == kRaceEventType) {
            events.push_back(ConsolePeer::Describe(datagram));
        }
    }
    return events;
}

// The ranking datagrams among them (header, entries, end).
std::vector<std::vector<uint8_t>> RankingDatagrams(ConsolePeer& console) {
    std::vector<std::vector<uint8_t>> ranking;
    // The loop variable is a non-const reference so that matching datagrams can be moved out of
    // the temporary list that Drain returned.
    for (std::vector<uint8_t>& datagram : Drain(console)) {
        // The range from 3 to 5 takes in entries and the end mark as well as the header, and keeps
        // out race events, which have type 2.
        if (!datagram.empty() && datagram[0] >= kRankingEntryType &&
            datagram[0] <= kRankingEndType) {
            ranking.push_back(std::move(datagram));
        }
    }
    return ranking;
}

// The script's cars handed to the plugin in another array order.
class Reordered {
public:
    // Copies the snapshot, then the cars in the wanted order. The copied header keeps its car
    // count, so order has to name as many cars as the source holds, each index within the source
    // array. For example {3, 2, 1, 0} hands over four cars back to front.
    Reordered(const ScoringInfoV01& source, const std::vector<int>& order) : info(source) {
        for (int index : order) {
            cars.push_back(source.mVehicle[index]);
        }
        // Set after the loop, since push_back may move the vector's storage and leave an earlier
        // pointer dangling. The pointer leads into this object, so the object must outlive the use
        // of Info(); a temporary inside the UpdateScoring call lives just long enough.
        info.mVehicle = cars.data();
    }
    const ScoringInfoV01& Info() const { return info; }

private:
    ScoringInfoV01 info;
    std::vector<VehicleScoringInfoV01> cars;
};

// A plugin whose console is a loopback peer; no ranking goes out unless a test asks.
class ScoringEvents : public testing::Test {
protected:
    // 100000000 ms is 100000 s, far beyond any clock value these tests reach, so ranking datagrams
    // don't mix with the race events.
    void SetUp() override { Attach("100000000"); }

    // The order is fixed: the console opens first so that its port can be written to the ini file,
    // and the file must exist before SetEnvironment is called. A failed ASSERT leaves just this
    // function, but as SetUp does nothing more and the failure is fatal, googletest then skips the
    // test body.
    void Attach(const std::string& rankingPeriodMilliseconds) {
        ASSERT_TRUE(console.Open(0));
        folder.WriteFile(
            "Orvane.ini",
            "[RemoteConsole]\nAddress=127.0.0.1\nPort=" + std::to_string(console.Port()) +
                "\nsend.ranking.every.ms=" + rankingPeriodMilliseconds + "\n");
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        // Without this check a plugin with no connection would pass the tests that expect no
        // events.
        ASSERT_NE(plugin->sendSocket, INVALID_SOCKET);
    }

    // The session time given here comes back as the time= field of the events, which is how the
    // expected texts tell one update from another.
    void Update(ScoringScript& script, double sessionTime) {
        plugin->UpdateScoring(script.Time(sessionTime).Info());
    }

    // Members are destroyed in reverse order, so the plugin goes first, while its folder and
    // console still exist.
    ConsolePeer console;
    PluginFolder folder;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

// Slots 1 to cars in the same places.
void AddField(ScoringScript& script, int cars = 4) {
    // No place is set: a new car starts in the place that matches the order in which it was added.
    // At most four cars can be asked for, as kNames has four entries.
    for (int slot = 1; slot <= cars; ++slot) {
        script.Car(slot, kNames[slot - 1]);
    }
}

} // namespace

// Update 1 sets the starting order, update 2 brings the new places and update 3 repeats them,
// which shows that an overtake isn't reported again. With places {1, 3, 4, 2} Dora goes from 4 to
// 2, and the event names Bert, who held place 2 before, although she also passed Carl. The array
// orders put losers before and after the gainer, so the answer can't depend on whether the loser's
// record was already updated.
TEST_F(ScoringEvents, OvertakesAreReportedOnceAgainstTheCarThatHeldThePlace) {
    struct Row {
        const char* name;
        std::vector<int> places; // of slots 1 to 4 in the second update
        std::vector<int> order;  // array order of the second and third updates
        std::vector<std::string> events;
    };
    const Row rows[] = {
        {"swap of 3 and 4",
         {1, 2, 4, 3},
         {0, 1, 2, 3},
         {"RaceEvent Overtake time=2 slotId=4 place=3 name=\"Dora\" overtakenName=\"Carl\""}},
        {"swap of 3 and 4, the loser first in the array",
         {1, 2, 4, 3},
         {2, 3, 1, 0},
         {"RaceEvent Overtake time=2 slotId=4 place=3 name=\"Dora\" overtakenName=\"Carl\""}},
        {"gain of two places",
         {1, 3, 4, 2},
         {0, 1, 2, 3},
         {"RaceEvent Overtake time=2 slotId=4 place=2 name=\"Dora\" overtakenName=\"Bert\""}},
        {"gain of two places, the gainer last but one",
         {1, 3, 4, 2},
         {1, 2, 3, 0},
         {"RaceEvent Overtake time=2 slotId=4 place=2 name=\"Dora\" overtakenName=\"Bert\""}},
        {"new leader",
         {2, 1, 3, 4},
         {3, 2, 1, 0},
         {"RaceEvent Overtake time=2 slotId=2 place=1 name=\"Bert\" overtakenName=\"Anna\""}},
        {"no change", {1, 2, 3, 4}, {0, 1, 2, 3}, {}},
        // Place 0 is below every place but gains nothing, and has no entry to name.
        {"a car that loses its place", {1, 2, 0, 4}, {0, 1, 2, 3}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The plugin is shared by all rows. Emptying the table makes the cars first-seen again,
        // otherwise the step from the last row's places back to 1, 2, 3, 4 would itself give
        // overtakes.
        plugin->driverInfoTable.clear();
        ScoringScript script;
        AddField(script);
        Update(script, 1.0);
        for (int slot = 1; slot <= 4; ++slot) {
            script.Car(slot, kNames[slot - 1]).Place(static_cast<uint8_t>(row.places[slot - 1]));
        }
        plugin->UpdateScoring(Reordered(script.Time(2.0).Info(), row.order).Info());
        plugin->UpdateScoring(Reordered(script.Time(3.0).Info(), row.order).Info());
        // Read once per row, so that no event is left over for the next row's comparison.
        EXPECT_EQ(RaceEvents(console), row.events);
    }
}

// A gain needs an earlier place to compare with, and a car without a record has none. Slots 1 to 4
// move from places 1 to 4 to places 2 to 5, which are losses, so the whole update stays silent.
TEST_F(ScoringEvents, FirstSeenCarOvertakesNobody) {
    ScoringScript script;
    AddField(script);
    Update(script, 1.0);
    // The newcomer takes the lead; everybody else drops one place.
    for (int slot = 1; slot <= 4; ++slot) {
        script.Car(slot, kNames[slot - 1]).Place(static_cast<uint8_t>(slot + 1));
    }
    script.Car(5, "Emil").Place(1);
    Update(script, 2.0);
    EXPECT_EQ(RaceEvents(console), std::vector<std::string>{});
    // Confirms that the newcomer was processed, so the empty event list doesn't just mean that it
    // was ignored.
    EXPECT_EQ(plugin->driverInfoTable.at(5).place, 1);
}

TEST_F(ScoringEvents, SpinNeedsMoreThanEightMetresPerSecondSideways) {
    struct Row {
        double sideways;
        double lengthways;
        bool spins;
    };
    const Row rows[] = {
        {8.0, 0.0, false},     {8.01, 0.0, true},   {-8.01, 0.0, true},
        {8.01, 8.01, false},   {12.0, 12.5, false}, {12.0, -11.0, true},
        {-12.0, -13.0, false}, {0.0, 40.0, false},  {kNaN, 0.0, false},
    };
    ScoringScript script;
    std::vector<std::string> expected;
    // Every row becomes a car of its own within one update, with the row number in slot and name,
    // so a wrong result points to its row. Expected events are collected in the order the cars are
    // added, which is the order they are sent in.
    for (int i = 0; i < static_cast<int>(sizeof rows / sizeof rows[0]); ++i) {
        const std::string name = "Car " + std::to_string(i);
        script.Car(10 + i, name).LocalVelocity(rows[i].sideways, rows[i].lengthways);
        if (rows[i].spins) {
            expected.push_back("RaceEvent Spin time=1 slotId=" + std::to_string(10 + i) +
                               " name=\"" + name + "\"");
        }
    }
    Update(script, 1.0);
    EXPECT_EQ(RaceEvents(console), expected);
    for (int i = 0; i < static_cast<int>(sizeof rows / sizeof rows[0]); ++i) {
        EXPECT_EQ(plugin->driverInfoTable.at(10 + i).spinning, rows[i].spins) << "row " << i;
    }
}

// The flag follows the speed in each update, while the event marks its change from false to true.
// Updates 1 to 3 are one spin, 3.0 in update 4 ends it, and 9.0 in update 5 starts the second one.
TEST_F(ScoringEvents, SpinLastingSeveralUpdatesIsOneEvent) {
    const double sideways[] = {9.0, 9.5, 10.0, 3.0, 9.0, 9.0};
    ScoringScript script;
    for (int i = 0; i < 6; ++i) {
        script.Car(7, "Anna").LocalVelocity(sideways[i], 1.0);
        Update(script, i + 1.0);
        // Comparing with 8.0 alone is enough here because the lengthways speed stays at 1.0, below
        // every sideways value.
        EXPECT_EQ(plugin->driverInfoTable.at(7).spinning, sideways[i] > 8.0) << "update " << i;
    }
    EXPECT_EQ(RaceEvents(console), (std::vector<std::string>{
                                       "RaceEvent Spin time=1 slotId=7 name=\"Anna\"",
                                       "RaceEvent Spin time=5 slotId=7 name=\"Anna\"",
                                   }));
}

// The distance beyond the edge is the size of lateral minus the size of edge, and it must exceed
// 2. Thus 9.0 with an edge of 7.0 gives exactly 2.0 and stays on, 9.01 is off, and the sign of
// either value plays no part. In the pits the flag is still set, but no event is sent.
TEST_F(ScoringEvents, OffTrackMeansMoreThanTwoMetresBeyondTheEdge) {
    struct Row {
        double lateral;
        double edge;
        bool inPits;
        bool event;
        bool offTrack;
    };
    const Row rows[] = {
        {9.0, 7.0, false, false, false},  {-9.0, -7.0, false, false, false},
        {9.0, -7.0, false, false, false}, {9.01, 7.0, false, true, true},
        {-9.01, 7.0, false, true, true},  {9.01, -7.0, false, true, true},
        {20.0, 7.0, true, false, true},   {0.0, 0.0, false, false, false},
        {2.5, 0.0, false, true, true},
    };
    ScoringScript script;
    std::vector<std::string> expected;
    for (int i = 0; i < static_cast<int>(sizeof rows / sizeof rows[0]); ++i) {
        const std::string name = "Car " + std::to_string(i);
        script.Car(20 + i, name).Lateral(rows[i].lateral, rows[i].edge).InPits(rows[i].inPits);
        if (rows[i].event) {
            expected.push_back("RaceEvent OffTrack time=1 slotId=" + std::to_string(20 + i) +
                               " name=\"" + name + "\"");
        }
    }
    Update(script, 1.0);
    EXPECT_EQ(RaceEvents(console), expected);
    for (int i = 0; i < static_cast<int>(sizeof rows / sizeof rows[0]); ++i) {
        EXPECT_EQ(plugin->driverInfoTable.at(20 + i).offTrack, rows[i].offTrack) << "row " << i;
    }
}

// Step 1 sets the flag silently in the pits, so step 2, still off but out of the pits, is no
// change and sends nothing. After the return in step 3, step 4 is reported; step 5 is no change.
// Step 7 is reported again, this time on the other side of the track.
TEST_F(ScoringEvents, OffTrackIsReportedOnTheWayOffOnlyAndNeverFromThePits) {
    struct Step {
        double lateral;
        bool inPits;
    };
    // Off in the pit lane, out of the pits still off, back on, off, still off, on, off.
    const Step steps[] = {{12.0, true},  {12.0, false}, {1.0, false},  {12.0, false},
                          {12.0, false}, {1.0, false},  {-12.0, false}};
    ScoringScript script;
    for (int i = 0; i < static_cast<int>(sizeof steps / sizeof steps[0]); ++i) {
        script.Car(3, "Carl").Lateral(steps[i].lateral, 7.0).InPits(steps[i].inPits);
        Update(script, i + 1.0);
    }
    EXPECT_EQ(RaceEvents(console), (std::vector<std::string>{
                                       "RaceEvent OffTrack time=4 slotId=3 name=\"Carl\"",
                                       "RaceEvent OffTrack time=7 slotId=3 name=\"Carl\"",
                                   }));
}

// Each status is compared with the one kept from the previous update, and a new record counts as
// status 0. That is why Bert, first seen with 1, gives an event in update 1 while Anna, first seen
// with 0, does not. Her repeated 1 and 3 send nothing, and going back from 2 to 0 is reported like
// any other change.
TEST_F(ScoringEvents, EveryFinishStatusChangeIsAnEvent) {
    const int8_t statuses[] = {0, 1, 1, 2, 0, 3, 3};
    ScoringScript script;
    script.Car(1, "Anna");
    script.Car(2, "Bert").Finish(1); // first seen already finished
    // sizeof gives the number of elements because int8_t is one byte wide; another element type
    // would need a division.
    for (int i = 0; i < static_cast<int>(sizeof statuses); ++i) {
        script.Car(1, "Anna").Finish(statuses[i]);
        Update(script, i + 1.0);
    }
    EXPECT_EQ(RaceEvents(console),
              (std::vector<std::string>{
                  "RaceEvent FinishStatus time=1 slotId=2 finishStatus=1 name=\"Bert\"",
                  "RaceEvent FinishStatus time=2 slotId=1 finishStatus=1 name=\"Anna\"",
                  "RaceEvent FinishStatus time=4 slotId=1 finishStatus=2 name=\"Anna\"",
                  "RaceEvent FinishStatus time=5 slotId=1 finishStatus=0 name=\"Anna\"",
                  "RaceEvent FinishStatus time=6 slotId=1 finishStatus=3 name=\"Anna\"",
              }));
    EXPECT_EQ(plugin->driverInfoTable.at(1).finishStatus, 3);
}

// Slot 1 comes before slot 4 because it stands earlier in the array, although the script changes
// Anna last. Within one car the order is overtake, spin, finish status, off track. Dora triggers
// all four at once, so moving any of these steps in the plugin shows up here.
TEST_F(ScoringEvents, EventsInOneUpdateComeInCarOrderAndStepOrder) {
    ScoringScript script;
    AddField(script);
    Update(script, 1.0);
    script.Car(3, "Carl").Place(4);
    script.Car(4, "Dora").Place(3).LocalVelocity(15.0, 2.0).Finish(2).Lateral(30.0, 7.0);
    script.Car(1, "Anna").Lateral(-30.0, 7.0);
    Update(script, 2.0);
    EXPECT_EQ(RaceEvents(console),
              (std::vector<std::string>{
                  "RaceEvent OffTrack time=2 slotId=1 name=\"Anna\"",
                  "RaceEvent Overtake time=2 slotId=4 place=3 name=\"Dora\" overtakenName=\"Carl\"",
                  "RaceEvent Spin time=2 slotId=4 name=\"Dora\"",
                  "RaceEvent FinishStatus time=2 slotId=4 finishStatus=2 name=\"Dora\"",
                  "RaceEvent OffTrack time=2 slotId=4 name=\"Dora\"",
              }));
}

// 32 characters fill the host's name field and leave no terminator. 31 of them are sent, so the
// name must be read by its width and not as a C string.
TEST_F(ScoringEvents, NamesWithoutTerminatorAreSentCut) {
    ScoringScript script;
    const std::string name32(32, 'N');
    script.Car(1, name32).LocalVelocity(20.0, 0.0);
    Update(script, 1.0);
    EXPECT_EQ(RaceEvents(console),
              std::vector<std::string>{"RaceEvent Spin time=1 slotId=1 name=\"" +
                                       std::string(31, 'N') + "\""});
}

// The flag needs place 1 and a change of status to 1 in the same update. A car that finished
// second and moves up later has status 1 before and after, so nothing starts; statuses 2 and 3
// don't count as finishing. Once set, the flag stays whatever the leader's status does.
TEST(ScoringWinner, StartsOnceForAChangeToFinishedAtPlaceOne) {
    struct Step {
        uint8_t place;
        int8_t status;
        bool winnerShown;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps; // of one car, slot 1
    };
    const Row rows[] = {
        {"leader finishes", {{1, 0, false}, {1, 1, true}, {1, 1, true}}},
        {"first seen finished in the lead", {{1, 1, true}}},
        {"second place finishes", {{2, 0, false}, {2, 1, false}}},
        {"finished car inherits the lead without a change", {{2, 1, false}, {1, 1, false}}},
        {"leader retires", {{1, 2, false}, {1, 3, false}}},
        {"stays shown when the leader's status goes back", {{1, 1, true}, {1, 0, true}}},
    };
    for (const Row& row : rows) {
        // A new plugin for each row, since winnerShown would otherwise stay set from the row
        // before.
        ExampleInternalsPlugin plugin;
        ScoringScript script;
        script.Car(9, "Pace").Place(3); // another car, never finished
        for (std::size_t i = 0; i < row.steps.size(); ++i) {
            script.Car(1, "Anna").Place(row.steps[i].place).Finish(row.steps[i].status);
            plugin.UpdateScoring(script.Time(static_cast<double>(i)).Info());
            EXPECT_EQ(plugin.winnerShown, row.steps[i].winnerShown) << row.name << ", step " << i;
        }
    }
}

// The same snapshot goes in before and after StartSession. If only the flag were cleared, the
// second update would compare status 1 with a stored 1 and leave the flag false.
TEST(ScoringWinner, StartSessionClearsTheFlag) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    script.Car(1, "Anna").Finish(1);
    plugin.UpdateScoring(script.Info());
    ASSERT_TRUE(plugin.winnerShown);

    plugin.StartSession();
    EXPECT_FALSE(plugin.winnerShown);
    // The table was emptied, so the finished leader is a change again.
    plugin.UpdateScoring(script.Info());
    EXPECT_TRUE(plugin.winnerShown);
}

// The first sector of the current lap decides. Unset at -1.0, it makes all three splits come from
// the last lap; once set, both current sectors are taken over as they are, an open one as -1.0,
// and the lap split is -1.0. The fourth row shows that a second sector of 63.5 is ignored while
// the first is unset.
TEST(ScoringSplit, TripleFollowsTheSectorsOfTheLap) {
    struct Row {
        const char* name;
        double current1, current2;
        double split1, split2, splitLap;
    };
    const Row rows[] = {
        {"lap just started: the whole last lap", -1.0, -1.0, 30.5, 62.25, 91.75},
        {"sector 1 done", 31.0, -1.0, 31.0, -1.0, -1.0},
        {"sector 2 done", 31.0, 63.5, 31.0, 63.5, -1.0},
        {"sector 1 unset wins over sector 2", -1.0, 63.5, 30.5, 62.25, 91.75},
    };
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    for (int i = 0; i < 4; ++i) {
        script.Car(i + 1, "Car " + std::to_string(i))
            .Last(30.5, 62.25, 91.75)
            .Current(rows[i].current1, rows[i].current2);
    }
    plugin.UpdateScoring(script.Info());
    for (int i = 0; i < 4; ++i) {
        const DriverInfo& record = plugin.driverInfoTable.at(i + 1);
        EXPECT_EQ(record.splitSector1, rows[i].split1) << rows[i].name;
        EXPECT_EQ(record.splitSector2, rows[i].split2) << rows[i].name;
        EXPECT_EQ(record.splitLapTime, rows[i].splitLap) << rows[i].name;
        EXPECT_EQ(record.lastLap, 91.75);
    }
}

// Place 1 is required, not merely the lowest place present. After the change the cars hold places
// 2 and 3, so the leader goes back to the values for none, 255 and -1, and isn't left at slot 31.
TEST(ScoringLeaders, OverallLeaderIsTheCarInPlaceOne) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    script.Car(30, "Anna").Place(2);
    script.Car(31, "Bert").Place(1);
    plugin.UpdateScoring(script.Info());
    // The pointer is followed in the next checks, so a null has to end the test here.
    ASSERT_NE(plugin.overallTiming, nullptr);
    EXPECT_EQ(plugin.overallTiming->leaderPlace, 1);
    EXPECT_EQ(plugin.overallTiming->leaderSlotId, 31);

    // Without a car in place 1 there is no leader, even with a car in place 2.
    script.Car(31, "Bert").Place(3);
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(plugin.overallTiming->leaderPlace, 255);
    EXPECT_EQ(plugin.overallTiming->leaderSlotId, -1);
}

// Groups are keyed by "C_" and the vehicle class. The lowest nonzero place leads, and in a tie the
// car met first stays: GT3 has places 5, 3, 3 and 0, so slot 3 leads ahead of slot 5. A group
// whose cars have no place still gets an entry, with no leader.
TEST(ScoringLeaders, CategoryLeadersAreTheBestPlacedCarOfEachGroup) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    script.Car(1, "Anna").VehicleClass("GT3").Place(5);
    script.Car(2, "Bert").VehicleClass("GT4").Place(4);
    script.Car(3, "Carl").VehicleClass("GT3").Place(3);
    script.Car(4, "Dora").VehicleClass("GT4").Place(2);
    script.Car(5, "Emil").VehicleClass("GT3").Place(3); // ties with Carl, met later
    script.Car(6, "Fay").VehicleClass("GT3").Place(0);  // no place leads nothing
    script.Car(7, "Gus").VehicleClass("Hyper").Place(0);
    plugin.UpdateScoring(script.Info());

    // A reference, so the checks after the second update see the new leaders without another
    // lookup.
    const auto& table = plugin.categoryTimingTable;
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table.at("C_GT3").leaderPlace, 3);
    EXPECT_EQ(table.at("C_GT3").leaderSlotId, 3);
    EXPECT_EQ(table.at("C_GT4").leaderPlace, 2);
    EXPECT_EQ(table.at("C_GT4").leaderSlotId, 4);
    EXPECT_EQ(table.at("C_Hyper").leaderSlotId, -1) << "created, but without a leader";

    // A group first met in this update has its leader in this update; leaders are
    // found again each time.
    script.Car(3, "Carl").Place(6);
    script.Car(8, "Hana").VehicleClass("LMP2").Place(7);
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(table.at("C_LMP2").leaderPlace, 7);
    EXPECT_EQ(table.at("C_LMP2").leaderSlotId, 8);
    EXPECT_EQ(table.at("C_GT3").leaderPlace, 3);
    EXPECT_EQ(table.at("C_GT3").leaderSlotId, 5);
    EXPECT_EQ(table.at("C_Hyper").leaderPlace, 255);
    EXPECT_EQ(table.at("C_Hyper").leaderSlotId, -1);
}

// byPlace is indexed by the new place minus one, but the record is copied there before most of its
// fields are refreshed. In update 2 Bert claims place 1, so byPlace[0] is his record with place 2,
// 4 laps and 700.0 m from update 1. Anyone who moves the copy within UpdateScoring changes these
// values, and with them the ranking that is sent.
TEST(ScoringByPlace, EntriesAreOneUpdateBehind) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    script.Car(1, "Anna").Laps(4).LapDist(900.0).Last(30.0, 61.0, 92.0).PitStops(1);
    script.Car(2, "Bert").Laps(4).LapDist(700.0).Last(31.0, 62.0, 93.0);
    plugin.UpdateScoring(script.Time(10.0).Info());

    // Bert takes the lead, completes a lap, spins and retires; Anna moves on.
    script.Car(1, "Anna").Place(2).LapDist(1900.0);
    script.Car(2, "Bert")
        .Place(1)
        .Laps(5)
        .LapDist(50.0)
        .LocalVelocity(20.0, 1.0)
        .Finish(2)
        .Last(30.5, 61.5, 91.0)
        .Current(29.0, -1.0)
        .PitStops(2);
    plugin.UpdateScoring(script.Time(11.0).Info());

    const DriverInfo& first = plugin.byPlace[0];
    EXPECT_EQ(first.slotId, 2);
    EXPECT_STREQ(first.displayName, "Bert");
    EXPECT_EQ(first.place, 2) << "the place of the previous update";
    EXPECT_TRUE(first.spinning) << "spinning is set before the copy";
    EXPECT_EQ(first.totalLaps, 4);
    EXPECT_EQ(first.lapDistance, 700.0);
    EXPECT_EQ(first.finishStatus, 0);
    EXPECT_EQ(first.lastLap, 93.0);
    // The split was worked out in update 1, when Bert had no current sector time, so it is the
    // full last lap of that update. The new first sector, 29.0, is seen only in the record itself.
    EXPECT_EQ(first.splitLapTime, 93.0);
    EXPECT_EQ(first.pitStops, 0);
    const DriverInfo& second = plugin.byPlace[1];
    EXPECT_EQ(second.slotId, 1);
    EXPECT_EQ(second.place, 1);
    EXPECT_EQ(second.lapDistance, 900.0);
    EXPECT_EQ(second.pitStops, 1);

    // The records themselves are current.
    const DriverInfo& bert = plugin.driverInfoTable.at(2);
    EXPECT_EQ(bert.place, 1);
    EXPECT_EQ(bert.totalLaps, 5);
    EXPECT_EQ(bert.previousTotalLaps, 4);
    // Equal to the lap distance of update 1; the 50.0 of the new lap isn't part of it.
    EXPECT_EQ(bert.distance, 700.0);
    EXPECT_EQ(bert.finishStatus, 2);
    EXPECT_EQ(bert.splitSector1, 29.0);
    EXPECT_EQ(bert.pitStops, 2);
}

// A new record starts with previousTotalLaps at 6 and totalLaps at 0, and update 1 copies it in
// that state. The same update then shifts the record to 0 and 6, which is what the copy of update
// 2 shows. Distance stays at 0.0 even though the lap count went from 0 to 6.
TEST(ScoringByPlace, LateJoinerReachesTheLapHookStateInItsSecondUpdate) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    script.Car(1, "Anna").Laps(6).LapDist(300.0);
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(plugin.byPlace[0].previousTotalLaps, 6);
    EXPECT_EQ(plugin.byPlace[0].totalLaps, 0);
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(plugin.byPlace[0].previousTotalLaps, 0);
    EXPECT_EQ(plugin.byPlace[0].totalLaps, 6);
    EXPECT_EQ(plugin.driverInfoTable.at(1).distance, 0.0) << "laps before the record do not count";
}

// Place p goes to index p - 1, so place 0 has no index and is left out, while 255 reaches index
// 254. When two cars claim one place the later copy overwrites the earlier, whereas the group
// leader stays the car met first: byPlace[1] holds slot 4 and the category names slot 3.
TEST(ScoringByPlace, CarsWithoutAPlaceAreNotCopied) {
    ExampleInternalsPlugin plugin;
    for (DriverInfo& entry : plugin.byPlace) {
        // A mark that no car in the script has as its slot, so untouched entries can be told from
        // copied ones.
        entry.slotId = -77;
    }
    ScoringScript script;
    script.Car(1, "Anna").Place(0);
    script.Car(2, "Bert").Place(255);
    script.Car(3, "Carl").Place(2);
    script.Car(4, "Dora").Place(2); // claims Carl's place: the later copy stays
    plugin.UpdateScoring(script.Info());

    int copies = 0;
    for (const DriverInfo& entry : plugin.byPlace) {
        copies += entry.slotId != -77 ? 1 : 0;
        EXPECT_NE(entry.slotId, 1);
    }
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(plugin.byPlace[254].slotId, 2);
    EXPECT_EQ(plugin.byPlace[1].slotId, 4);
    EXPECT_EQ(plugin.driverInfoTable.at(1).place, 0);
    EXPECT_EQ(plugin.categoryTimingTable.at("C_GT3").leaderSlotId, 3);
    EXPECT_EQ(plugin.overallTiming->leaderSlotId, -1);
}

// With four cars a request for place 5 is kept, not dropped. The fifth car starts in place 5, so
// the next update turns the request into slot 50, asks for the camera switch and resets the
// request to 0. Slots are ten times the place, so a mix-up of the two would show.
TEST(ScoringCamera, TypedPlaceWaitsForACarInThatPlace) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    for (int slot = 1; slot <= 4; ++slot) {
        script.Car(slot * 10, "Car " + std::to_string(slot));
    }
    plugin.pendingPlace = 5;
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(plugin.pendingPlace, 5);
    EXPECT_EQ(plugin.targetSlotId, -1);
    EXPECT_FALSE(plugin.switchCameraPending);

    script.Car(50, "Car 5");
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(plugin.pendingPlace, 0);
    EXPECT_EQ(plugin.targetSlotId, 50);
    EXPECT_TRUE(plugin.switchCameraPending);

    // Nothing pending: nothing changes.
    plugin.switchCameraPending = false;
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(plugin.targetSlotId, 50);
    EXPECT_FALSE(plugin.switchCameraPending);
}

// The player's car is taken while the focus is still unset at -1. Bert remains the player in the
// second update, yet the focus set to slot 1 isn't overwritten.
TEST(ScoringCamera, FocusStartsOnThePlayersCarOnly) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    script.Car(1, "Anna");
    script.Car(2, "Bert").Player(true);
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(plugin.focusedSlotId, 2);
    EXPECT_EQ(plugin.focusedDriver, nullptr) << "no widget, no focused record";

    plugin.focusedSlotId = 1;
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(plugin.focusedSlotId, 1) << "the camera's choice stands";
}

namespace {
class ScoringRankingBroadcast : public ScoringEvents {
protected:
    // Replaces the base SetUp instead of adding to it, so Attach runs once, here with a period of
    // one second.
    void SetUp() override { Attach("1000"); }
};
} // namespace

// Each step adds 0.2 s to the clock. After five steps it stands at 1.0, which is not more than the
// period; the sixth makes it 1.2 and sends a header, 20 entries and an end mark, 22 datagrams in
// all.
TEST_F(ScoringRankingBroadcast, GoesOutAtItsPeriodInPlaceOrder) {
    ScoringScript script;
    script.Session(12).Track("Orvane Test Ring", 4321.0);
    for (int k = 0; k < 20; ++k) {
        script.Car(101 + k, "Driver " + std::to_string(k)).LapDist(100.0 * k);
    }
    // The clock has to move before UpdateScoring, which compares it with the last send. Changing
    // the places in update 6 itself lets the burst show both the new order and the previous
    // places.
    auto step = [&](int update) {
        if (update == 6) {
            // The field turns around in the update that broadcasts.
            for (int k = 0; k < 20; ++k) {
                script.Car(101 + k, "Driver " + std::to_string(k))
                    .Place(static_cast<uint8_t>(20 - k));
            }
        }
        plugin->UpdateHardware(0.2);
        plugin->UpdateScoring(script.Time(update).Info());
    };

    for (int update = 1; update <= 5; ++update) {
        step(update);
    }
    EXPECT_TRUE(RankingDatagrams(console).empty()) << "1.0 s is not more than the period";
    EXPECT_EQ(plugin->lastRankingSend, 0.0);

    step(6);
    const std::vector<std::vector<uint8_t>> burst = RankingDatagrams(console);
    // Fatal, because the checks below index the burst up to element 21.
    ASSERT_EQ(burst.size(), 22u);
    EXPECT_EQ(ConsolePeer::Describe(burst[0]),
              "RankingHeader numVehicles=20 trackName=\"Orvane Test Ring\"");
    for (int i = 0; i < 20; ++i) {
        // Byte 1 of an entry is the place, bytes 2 to 5 the slot, bytes 6 to 37 the name; the
        // track length is at 72 and the lap distance at 80. For i = 0 this is the new leader,
        // Driver 19 in slot 120, with old place 20 and lap distance 1900.0.
        const std::vector<uint8_t>& entry = burst[1 + i];
        ASSERT_EQ(entry.size(), 258u);
        ASSERT_EQ(entry[0], kRankingEntryType);
        // byPlace[i] holds the car now in place i + 1, sent with its previous place.
        EXPECT_EQ(ConsolePeer::ReadInt(entry, 2, 4), 101 + 19 - i) << "entry " << i;
        EXPECT_EQ(ConsolePeer::ReadUint(entry, 1, 1), static_cast<uint32_t>(20 - i));
        EXPECT_EQ(ConsolePeer::ReadText(entry, 6, 32), "Driver " + std::to_string(19 - i));
        EXPECT_EQ(ConsolePeer::ReadDouble(entry, 72), 4321.0);
        EXPECT_EQ(ConsolePeer::ReadDouble(entry, 80), 100.0 * (19 - i));
    }
    EXPECT_EQ(ConsolePeer::Describe(burst[21]), "RankingEnd session=12");
    EXPECT_DOUBLE_EQ(plugin->lastRankingSend, 1.2);

    // The next period counts from the send at 1.2. Update 11 brings the clock to 2.2, again not
    // more than one second later, and update 12 to 2.4. The two times are equal only in an update
    // that sends.
    for (int update = 7; update <= 12; ++update) {
        step(update);
        EXPECT_EQ(plugin->lastRankingSend == plugin->pluginClock, update == 12)
            << "update " << update;
    }
    EXPECT_EQ(RankingDatagrams(console).size(), 22u) << "one burst in updates 7 to 12";

    // After a long gap one burst goes out and the period starts again from then.
    plugin->UpdateHardware(10.0);
    // The clock jumps from 2.4 to 12.4 and this step makes it 12.6. The missed periods aren't made
    // up for, and steps 14 and 15 reach just 12.8 and 13.0, so one burst arrives.
    step(13);
    EXPECT_DOUBLE_EQ(plugin->lastRankingSend, plugin->pluginClock);
    step(14);
    step(15);
    EXPECT_EQ(RankingDatagrams(console).size(), 22u);
}

// No environment is set, so there is no console. The send time still moves to 1.5, which also
// shows that the period used without an ini file is shorter than 1.5 s.
TEST(ScoringRanking, WithoutAConsoleTheTimerStillRuns) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    script.Car(1, "Anna");
    plugin.UpdateHardware(1.5);
    plugin.UpdateScoring(script.Info());
    EXPECT_EQ(plugin.lastRankingSend, 1.5);
}

// Each row spoils a sound field of three cars and runs it three times, then compares the car count
// and the number of records. A count of 300 is cut to 255 and gives 4 records: the three cars plus
// one for slot 0, shared by all the zeroed entries. Negative counts and a null array come out as 0
// cars.
TEST(ScoringBadInput, NothingCrashesOrStraysOutsideItsTables) {
    struct Row {
        const char* name;
        void (*prepare)(ScoringScript&);
        int32_t numVehicles;
        std::size_t records;
    };
    const Row rows[] = {
        {"count 0", [](ScoringScript& s) { s.NumVehicles(0); }, 0, 0},
        {"count below the cars", [](ScoringScript& s) { s.NumVehicles(2); }, 2, 2},
        // The records past the cars are zeroed: slot 0 without a place.
        {"count 300", [](ScoringScript& s) { s.NumVehicles(300); }, 255, 4},
        {"count -5", [](ScoringScript& s) { s.NumVehicles(-5); }, 0, 0},
        {"null array with a count", [](ScoringScript& s) { s.NullVehicles().NumVehicles(3); }, 0,
         0},
        {"place 0", [](ScoringScript& s) { s.Car(2, "Bert").Place(0); }, 3, 3},
        {"two cars in one place", [](ScoringScript& s) { s.Car(3, "Carl").Place(1); }, 3, 3},
        {"one slot, two drivers", [](ScoringScript& s) { s.Car(3, "Carl").Record().mID = 1; }, 3,
         2},
        {"texts without terminator",
         [](ScoringScript& s) {
             // Each text has exactly the width of its field, so no terminator fits and reading
             // past the width would run into the next field.
             s.Track(std::string(64, 'T'), 4000.0);
             s.Car(1, std::string(32, 'A'))
                 .VehicleName(std::string(64, 'V'))
                 .VehicleClass(std::string(32, 'C'))
                 .PitGroup(std::string(24, 'P'));
         },
         3, 3},
        {"times not finite",
         [](ScoringScript& s) {
             // NaN makes every ordered comparison false and infinity passes any finite limit, so
             // both slip through different range tests.
             s.Time(kNaN).Track("Ring", kInfinity);
             s.Car(1, "Anna")
                 .Best(kNaN, kInfinity, kNaN)
                 .Last(kInfinity, kNaN, kInfinity)
                 .Current(kNaN, kInfinity)
                 .LocalVelocity(kNaN, kInfinity)
                 .Lateral(kInfinity, kNaN)
                 .LapStart(-kInfinity)
                 .LapDist(kNaN);
             // Velocity and lateral values are swapped compared with the first car, so each of
             // these fields meets both NaN and infinity.
             s.Car(2, "Bert")
                 .Best(kInfinity, kInfinity, kInfinity)
                 .LocalVelocity(kInfinity, kNaN)
                 .Lateral(kNaN, kInfinity);
         },
         3, 3},
        {"times 0 and -1",
         [](ScoringScript& s) {
             s.Car(1, "Anna").Best(0.0, 0.0, 0.0).Last(0.0, 0.0, 0.0).Current(0.0, 0.0);
             s.Car(2, "Bert").Best(-1.0, -1.0, -1.0).Last(-1.0, -1.0, -1.0).LapStart(-1.0);
         },
         3, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExampleInternalsPlugin plugin;
        ScoringScript script;
        AddField(script, 3);
        // Runs after the field is built, because the rows change cars that must already exist.
        row.prepare(script);
        // Repeating the input also tests it against records made from the same bad values. Three
        // steps of 0.6 s bring the clock to 1.8, late enough for the ranking timer to fire as
        // well.
        for (int update = 0; update < 3; ++update) {
            plugin.UpdateHardware(0.6);
            plugin.UpdateScoring(script.Info());
        }
        EXPECT_EQ(plugin.numVehicles, row.numVehicles);
        EXPECT_EQ(plugin.driverInfoTable.size(), row.records);
        // The fields right after byPlace are intact.
        EXPECT_EQ(plugin.focusedSlotId, -1);
        EXPECT_EQ(plugin.focusedDriver, nullptr);
        EXPECT_NE(plugin.overallTiming, nullptr);
    }
}

// The record belongs to the driver, the group's best lap to the slot. Carl's record starts with
// -1.0 and takes nothing of Anna's 90.0, while the overall timing keeps 90.0 for slot 3 because
// Carl has no valid lap to beat it.
TEST(ScoringBadInput, SlotReusedByANewDriverStartsAFreshRecord) {
    ExampleInternalsPlugin plugin;
    ScoringScript script;
    script.Car(3, "Anna").Place(2).Laps(8).Best(30.0, 61.0, 90.0);
    script.Car(4, "Bert").Place(1);
    plugin.UpdateScoring(script.Info());
    // Anna leaves; her slot comes back for Carl in the lead.
    script.Car(3, "Carl").Place(1).Laps(0).Best(-1.0, -1.0, -1.0);
    script.Car(4, "Bert").Place(2);
    plugin.UpdateScoring(script.Info());
    const DriverInfo& carl = plugin.driverInfoTable.at(3);
    EXPECT_STREQ(carl.displayName, "Carl");
    EXPECT_EQ(carl.bestLap, -1.0);
    EXPECT_EQ(carl.place, 1);
    EXPECT_EQ(plugin.overallTiming->bestLapSlotId, 3) << "the group keeps the best of the slot";
    EXPECT_EQ(plugin.overallTiming->bestLap, 90.0);
}

// The driver in a slot is told by the name the host gives, read to its terminator or its
// field's width: what the host leaves after the terminator never makes a new driver, and a
// name that differs anywhere before it always does.
TEST(ScoringBadInput, NewDriverIsToldByTheNameAlone) {
    const std::string longName(32, 'N');
    struct Row {
        const char* name;
        std::string first;
        std::string second;
        const char* afterTerminator; // bytes the host leaves after the second name
        bool newDriver;
    };
    const Row rows[] = {
        {"same name", "Anna", "Anna", "", false},
        {"bytes left after the terminator", "Anna", "Anna", "XYZ", false},
        {"32 characters without terminator", longName, longName, "", false},
        {"the last of 32 characters differs", longName, std::string(31, 'N') + "M", "", true},
        {"a longer name", "Anna", "Annabel", "", true},
        {"a shorter name", "Annabel", "Anna", "", true},
        {"a shorter name over the old one's bytes", "Annabel", "Anna", "bel", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExampleInternalsPlugin plugin;
        // Rebuilding a record on a name change is what the rows test, so the setting is switched
        // on explicitly.
        plugin.reinitOnDriverNameChange = true;
        ScoringScript script;
        script.Car(3, row.first).Place(1);
        plugin.UpdateScoring(script.Info());
        // A mark that only a rebuilt record loses.
        plugin.driverInfoTable.at(3).pitStopOffset = 5;

        // Car() writes the second name first, then the leftover bytes are put behind its
        // terminator. For "Anna" the terminator is at index 4, so "bel" fills indexes 5 to 7.
        VehicleScoringInfoV01& vehicle = script.Car(3, row.second).Record();
        const std::size_t length = row.second.size();
        for (std::size_t at = 0; row.afterTerminator[at] != '\0'; ++at) {
            // Keeps the writes inside the name field. The rows with 32 characters have no leftover
            // bytes, so the loop doesn't run for them.
            ASSERT_LT(length + 1 + at, sizeof vehicle.mDriverName);
            vehicle.mDriverName[length + 1 + at] = row.afterTerminator[at];
        }
        plugin.UpdateScoring(script.Info());
        // A rebuilt record has an offset of 0 and a kept one still has 5, so the comparison must
        // match newDriver in both directions.
        EXPECT_EQ(plugin.driverInfoTable.at(3).pitStopOffset == 0, row.newDriver);
    }
}
