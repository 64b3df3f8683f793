// The CuttingLineGap board's openings, fillings and closings, driven through the plugin's
// scoring update (a lap completed in one update reaches the lap hook in the next), and
// its lap hook fed directly where the host's records are malformed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "ScoringScript.h"
#include "TempFolder.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverTables.h"
#include "core/ui/DrawingResources.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/WidgetCuttingLineGap.h"

using orvane::ExampleInternalsPlugin;
using orvane::WidgetCuttingLineGap;

namespace {

const char* const kNames[] = {"Anna", "Bert", "Carl", "Dora", "Emil", "Fay"};
constexpr double kHookDelay = 0.25; // sums of it stay exact

class CuttingLineGapBoard : public testing::Test {
protected:
    // A plugin whose layout has the board, configured with these extra keys.
    void Build(const std::string& keys = "") {
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n");
        folder.WriteFile("ui.ini", "[UI Widgets]\nCuttingLineGap.ini=cut.ini\n");
        folder.WriteFile("cut.ini", "[CuttingLineGap]\navailable=1\n" + keys);
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        ASSERT_TRUE(plugin->widgetCuttingLineGap);
        board = plugin->widgetCuttingLineGap.get();
        ASSERT_TRUE(board->common.available);
        board->Initialize(ScreenInfoV01{}, plugin->resources);
    }

    // Cars in slots 1..count at places 1..count; classes by place (default all GT3).
    void Field(int count, const std::vector<std::string>& classes = {}) {
        for (int slot = 1; slot <= count; ++slot) {
            const std::string vehicleClass =
                static_cast<std::size_t>(slot) <= classes.size() ? classes[slot - 1] : "GT3";
            script.Car(slot, kNames[slot - 1]).VehicleClass(vehicleClass);
        }
        At(0.0);
    }

    void At(double sessionTime) { plugin->UpdateScoring(script.Time(sessionTime).Info()); }

    // The car completes its laps-th lap at t; the hook sees it in the next update.
    void Crossing(int slot, int16_t laps, double t) {
        script.Car(slot, kNames[slot - 1]).Laps(laps);
        At(t);
        At(t + kHookDelay);
    }

    PluginFolder folder;
    ScoringScript script;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
    WidgetCuttingLineGap* board = nullptr;
};

} // namespace

TEST_F(CuttingLineGapBoard, TheReferenceOpensABoardOnTheChosenLaps) {
    struct Row {
        const char* label;
        std::string keys;
        int32_t session;
        std::vector<int> openings; // laps 1..13 of the leader
    };
    const std::string start = "display.starting.at.completed.laps=";
    const std::string every = "display.every.completed.laps=";
    const Row rows[] = {
        {"defaults 1 and 4", "", 10, {1, 5, 9, 13}},
        {"defaults, practice: boards open outside races too", "", 1, {1, 5, 9, 13}},
        {"from lap 3, every lap",
         start + "3\n" + every + "1\n",
         10,
         {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"start 0 counts from lap 0", start + "0\n", 10, {4, 8, 12}},
        {"negative start", start + "-3\n", 10, {1, 5, 9, 13}},
        {"start at the lowest number does not overflow", start + "-2147483648\n", 10, {4, 8, 12}},
        {"start beyond any lap", start + "2147483647\n", 10, {}},
        // An interval of 0 or less was a division by zero: it now repeats nothing.
        {"every 0: only the starting lap", every + "0\n", 10, {1}},
        {"every negative: only the starting lap", start + "6\n" + every + "-2\n", 10, {6}},
        {"start 0 and every 0: lap 0 is never completed", start + "0\n" + every + "0\n", 10, {}},
    };
    for (const Row& row : rows) {
        script = ScoringScript();
        script.Session(row.session);
        Build(row.keys);
        Field(3);
        std::vector<int> openings;
        for (int lap = 1; lap <= 13; ++lap) {
            const double t = 100.0 * lap;
            Crossing(1, static_cast<int16_t>(lap), t);
            if (board->boardActive) {
                openings.push_back(lap);
                EXPECT_EQ(board->cutPlace, 1) << row.label << ", lap " << lap;
            }
            EXPECT_EQ(board->snapshot[0].totalLaps, lap)
                << row.label << ": every crossing refreshes the leader's row";
            At(t + 50.0);
            EXPECT_FALSE(board->boardActive) << row.label << ": 45 s without a crossing";
        }
        EXPECT_EQ(openings, row.openings) << row.label;
    }
}

TEST_F(CuttingLineGapBoard, TheSelectedCategorysBestCarDecidesAndOnlyItsCrossingsCount) {
    Build();
    // P1 at places 1, 2 and 4; GT3 at 3 and 5: the second category is GT3.
    Field(5, {"P1", "P1", "GT3", "P1", "GT3"});
    plugin->activeCategoryIndex = 2;

    Crossing(1, 1, 100.0);
    EXPECT_FALSE(board->boardActive) << "the overall leader is not in the shown set";
    EXPECT_EQ(board->snapshot[0].totalLaps, 1) << "but its row is refreshed";

    Crossing(3, 1, 110.0);
    EXPECT_TRUE(board->boardActive) << "GT3's best car opens";
    EXPECT_EQ(board->cutPlace, 3);
    EXPECT_EQ(board->selectedCategoryKey, "C_GT3");

    Crossing(4, 1, 111.0);
    EXPECT_EQ(board->cutPlace, 3) << "a P1 car does not fill";
    EXPECT_EQ(board->snapshot[3].totalLaps, 1);

    Crossing(5, 1, 112.0);
    EXPECT_EQ(board->cutPlace, 5);
    EXPECT_EQ(board->snapshot[3].slotId, 4) << "the car between the cuts is taken in";
    EXPECT_EQ(board->snapshot[3].lineGap, -1.0) << "its gap waits for the next frame";

    // Crossings of P1 cars keep no GT3 board open: 45 s after GT3's last crossing it goes.
    Crossing(1, 2, 130.0);
    Crossing(2, 1, 150.0);
    EXPECT_TRUE(board->boardActive);
    Crossing(1, 3, 157.0);
    EXPECT_FALSE(board->boardActive);

    Crossing(3, 2, 200.0);
    EXPECT_FALSE(board->boardActive) << "lap 2 is not a chosen lap";
    Crossing(3, 5, 300.0);
    EXPECT_TRUE(board->boardActive);
    EXPECT_EQ(board->cutPlace, 3);

    // The first category: the overall leader decides, GT3's crossings do not.
    plugin->activeCategoryIndex = 1;
    At(400.0);
    EXPECT_FALSE(board->boardActive);
    Crossing(3, 9, 410.0);
    EXPECT_FALSE(board->boardActive);
    Crossing(1, 5, 420.0);
    EXPECT_TRUE(board->boardActive);
    EXPECT_EQ(board->cutPlace, 1);
}

TEST_F(CuttingLineGapBoard, ASelectedCategoryWithNoCarShowsNobody) {
    Build();
    Field(4, {"P1", "GT3", "P1", "GT3"});
    plugin->activeCategoryIndex = 2;
    Crossing(2, 1, 100.0);
    ASSERT_TRUE(board->boardActive);
    ASSERT_EQ(board->selectedCategoryKey, "C_GT3");
    At(150.0);
    ASSERT_FALSE(board->boardActive);

    // A third category does not exist: the key kept from the last selection must not
    // let GT3's cars open or fill a board.
    for (const int32_t index : {3, 40, INT32_MAX}) {
        plugin->activeCategoryIndex = index;
        const double before = board->lastCrossingTime;
        Crossing(2, 5, 200.0);
        Crossing(4, 5, 201.0);
        EXPECT_FALSE(board->boardActive) << "category " << index;
        EXPECT_EQ(board->lastCrossingTime, before) << "category " << index;
        EXPECT_EQ(board->cutPlace, 2) << "category " << index;
        script.Car(2, "Bert").Laps(0);
        script.Car(4, "Dora").Laps(0);
        At(202.0);
        At(203.0);
    }
}

TEST_F(CuttingLineGapBoard, TheBoardClosesAfterTheLongestWaitWithoutACrossing) {
    struct Row {
        double updateAt; // after the last crossing (the hook's update)
        bool open;
    };
    const Row rows[] = {{10.0, true}, {44.9, true}, {45.0, false}, {100.0, false}};
    for (const Row& row : rows) {
        Build("maximum.second.without.cut.before.hiding.widget=45\n");
        script = ScoringScript();
        Field(3);
        Crossing(1, 1, 100.0);
        Crossing(2, 1, 102.0);
        ASSERT_TRUE(board->boardActive);
        At(102.0 + kHookDelay + row.updateAt);
        EXPECT_EQ(board->boardActive, row.open) << row.updateAt << " s after the crossing";
    }
}

TEST_F(CuttingLineGapBoard, ABoardLeftOpenDoesNotStandIntoTheNextSession) {
    for (const bool startSession : {true, false}) {
        const std::string label = startSession ? "new session" : "laps and clock restart";
        script = ScoringScript();
        Build();
        Field(3);
        Crossing(1, 9, 5000.0);
        ASSERT_TRUE(board->boardActive) << label;
        if (startSession) {
            plugin->StartSession();
        }
        // The clock restarts near 0: the old board closes at once instead of standing
        // until the new clock passes 5045 s.
        for (int slot = 1; slot <= 3; ++slot) {
            script.Car(slot, kNames[slot - 1]).Laps(0);
        }
        At(0.5);
        EXPECT_FALSE(board->boardActive) << label;
        At(1.0);
        Crossing(1, 1, 60.0);
        EXPECT_TRUE(board->boardActive) << label << ": the lap count that went back counts again";
        EXPECT_EQ(board->cutPlace, 1) << label;
        EXPECT_EQ(board->lastCrossingTime, 60.0 + kHookDelay) << label;
    }
}

TEST_F(CuttingLineGapBoard, TheCrossingCarsRowIsItsPlaceInTheStandingsNow) {
    Build();
    Field(4);
    Crossing(1, 1, 100.0);
    ASSERT_TRUE(board->boardActive);
    // Carl completes the lap third and is second in the next update: its record still
    // says place 3, but byPlace holds it at index 1.
    script.Car(3, "Carl").Laps(1);
    At(110.0);
    script.Car(3, "Carl").Place(2);
    script.Car(2, "Bert").Place(3);
    At(110.25);
    ASSERT_EQ(plugin->byPlace[1].slotId, 3);
    ASSERT_EQ(plugin->byPlace[1].place, 3);
    EXPECT_EQ(board->snapshot[1].slotId, 3) << "the crossing car's row";
    EXPECT_EQ(board->snapshot[2].slotId, 2) << "no duplicate of it one row down";
    EXPECT_EQ(board->cutPlace, 2);
}

TEST_F(CuttingLineGapBoard, AReferenceThatRetiresHandsTheBoardToTheCarsBehind) {
    Build();
    Field(4);
    Crossing(1, 1, 100.0);
    ASSERT_TRUE(board->boardActive);
    EXPECT_EQ(board->lastRunningRow, 4);

    // Anna retires and drops to the back; Bert leads and completes lap 1.
    script.Car(1, "Anna").Finish(2).Place(4);
    script.Car(2, "Bert").Place(1);
    script.Car(3, "Carl").Place(2);
    script.Car(4, "Dora").Place(3);
    At(101.0);
    Crossing(2, 1, 103.0);
    EXPECT_TRUE(board->boardActive) << "the new leader on the chosen lap opens again";
    EXPECT_EQ(board->cutPlace, 1);
    Crossing(3, 1, 104.0);
    Crossing(4, 1, 105.0);
    EXPECT_EQ(board->cutPlace, 3);
    EXPECT_EQ(board->lastRunningRow, 3) << "the retired car does not hold the board open";
    EXPECT_EQ(board->snapshot[0].slotId, 2);

    // A leader that goes into the pits stays the reference of its board.
    Crossing(2, 2, 130.0);
    script.Car(2, "Bert").InPits(true);
    Crossing(2, 5, 200.0);
    EXPECT_TRUE(board->boardActive);
    EXPECT_TRUE(board->snapshot[0].inPits);
}

namespace {

// The widget alone, handed byPlace and the category table directly.
class CuttingLineGapHook : public testing::Test {
protected:
    void SetUp() override {
        temp.Write("Orvane/ui.ini", "[UI Widgets]\nCuttingLineGap.ini=cut.ini\n");
        temp.Write("Orvane/cut.ini", "[CuttingLineGap]\navailable=1\n");
        const std::string ui = temp.File("Orvane/ui.ini");
        board =
            std::make_unique<WidgetCuttingLineGap>((temp.Path() + "/Orvane/").c_str(), ui.c_str());
        ASSERT_TRUE(board->common.available);
        byPlace = std::make_unique<orvane::ByPlaceTable>();
        for (int i = 0; i < orvane::kPlaceCount; ++i) {
            orvane::DriverInfo& row = (*byPlace)[static_cast<std::size_t>(i)];
            row.slotId = 1000 + i;
            row.place = static_cast<uint8_t>(i + 1);
            row.totalLaps = 1;
            orvane::CopyText(row.categoryGroup, i % 2 == 0 ? "P1" : "GT3");
        }
    }

    void Vehicles(int32_t count, double t) {
        ScoringInfoV01 info = {};
        info.mNumVehicles = count;
        info.mCurrentET = t;
        board->Update(info, *byPlace);
    }

    void Hook(int32_t index, double t, int32_t category = 0) {
        ScoringInfoV01 info = {};
        info.mCurrentET = t;
        board->OnLapCompleted(index, info, *byPlace, categories, category);
    }

    TempFolder temp;
    std::unique_ptr<WidgetCuttingLineGap> board;
    std::unique_ptr<orvane::ByPlaceTable> byPlace;
    orvane::CategoryTimingTable categories;
};

} // namespace

TEST_F(CuttingLineGapHook, PlacesAndIndicesOutsideTheTableAreHeldToIt) {
    (*byPlace)[0].place = 0;
    (*byPlace)[254].place = 255;
    Vehicles(1000, 1.0);
    for (const int32_t index : {-1, 255, INT32_MAX, INT32_MIN}) {
        Hook(index, 2.0);
        EXPECT_FALSE(board->boardActive) << "index " << index;
        EXPECT_EQ(board->lastCrossingTime, 0.0) << "index " << index;
    }
    Hook(0, 3.0);
    EXPECT_TRUE(board->boardActive) << "a row holding place 0 is still row 0";
    EXPECT_EQ(board->cutPlace, 1);
    Hook(254, 4.0);
    EXPECT_EQ(board->cutPlace, 255);
    EXPECT_EQ(board->snapshot[254].slotId, 1254);
    EXPECT_EQ(board->snapshot[253].slotId, 1253);
    EXPECT_EQ(board->lastRunningRow, 255) << "a count above the table walks 255 rows";
}

TEST_F(CuttingLineGapHook, AnOpeningForgetsTheCellsDrawnOnTheLastBoard) {
    Vehicles(3, 1.0);
    // As left by an earlier board drawn to its end.
    board->shownRows = 9;
    Hook(0, 10.0);
    ASSERT_TRUE(board->boardActive);
    EXPECT_EQ(board->shownRows, 0);
    Vehicles(3, 20.0);
    EXPECT_TRUE(board->boardActive) << "no car of this board has been drawn yet";
}

TEST_F(CuttingLineGapHook, RowsWhoseCategoryHasNoEntryHaveNoLeader) {
    // The table is empty, as right after a session change.
    Vehicles(6, 1.0);
    Hook(0, 2.0);
    EXPECT_TRUE(board->boardActive);
    EXPECT_TRUE((*byPlace)[0].firstInCategoryAtLine) << "place 1 leads the field";
    Hook(1, 3.0);
    EXPECT_FALSE((*byPlace)[1].firstInCategoryAtLine);
    EXPECT_TRUE(categories.empty()) << "looked up, never inserted";

    // A category selected: only the first row leads, so only the first category exists.
    Hook(0, 4.0, 1);
    EXPECT_EQ(board->selectedCategoryKey, "C_P1");
    EXPECT_EQ(board->cutPlace, 1);
    EXPECT_EQ(board->lastRunningRow, 5) << "P1 rows at indices 0, 2, 4";
    const double before = board->lastCrossingTime;
    Hook(3, 5.0, 2);
    EXPECT_EQ(board->lastCrossingTime, before) << "no second category without leaders";
    EXPECT_TRUE(categories.empty());
}
