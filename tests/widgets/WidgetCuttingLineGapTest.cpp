// The CuttingLineGap board drawn into the Direct3D stand-in's log: its cells column by
// column and page by page, the gap frozen at the first drawn frame, the texts and place
// elements, and the close that waits for the last running car to be drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "StandInWidgetTest.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverTables.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "widgets/standings/WidgetCuttingLineGap.h"

using orvane::ByPlaceTable;
using orvane::CategoryTimingTable;
using orvane::DrawingResources;
using orvane::DriverInfo;
using standin::DrawRecord;

namespace {

// The same size as the 1920 x 1080 that Build passes to Load, so the pixel values in the widget
// file reach the board unscaled.
constexpr const char* kScale1 = "[Resolution]\nwidth=1920\nheight=1080\n";

const char* const kMain = "[CuttingLineGap]\navailable=1\nimage.id=1\n";
const char* const kCell = "[CuttingLineGap.Cell.Background]\navailable=1\nimage.id=2\n";
const char* const kPlace = "[CuttingLineGap.Place]\navailable=1\ntext.left=0\ntext.right=40\n"
                           "text.top=0\ntext.bottom=20\n";
// Every text element is drawn in a font of its own, which is how the tests tell the elements apart
// in the log: FirstAllCat comes out in Courier, FirstInCat in Verdana, and Place, which names no
// font id, in Arial.
const char* const kFirstAllCat = "[CuttingLineGap.FirstAllCat]\navailable=1\ntext.font.id=2\n";
const char* const kFirstInCat = "[CuttingLineGap.FirstInCat]\navailable=1\ntext.font.id=3\n";
const char* const kName = "[CuttingLineGap.DriverName]\navailable=1\ntext.font.id=4\n"
                          "text.left=50\ntext.right=150\ntext.top=0\ntext.bottom=20\n";
const char* const kData = "[CuttingLineGap.Data]\navailable=1\ntext.font.id=5\n"
                          "text.left=160\ntext.right=175\ntext.top=0\ntext.bottom=20\n";
// Has to follow text.left in kName. It holds at scale 1 only; the 800 x 600 test expects 120
// instead.
constexpr long kNameLeft = 50;

// Relies on the driver name being the only element drawn in Tahoma, as Data below relies on
// Georgia.
std::vector<std::string> Names(const std::vector<DrawRecord>& log) {
    return StringsIn(log, "Tahoma");
}

std::vector<std::string> Data(const std::vector<DrawRecord>& log) {
    return StringsIn(log, "Georgia");
}

// Both ends are included, so Cars(1, 8) gives eight names; a last below first gives an empty list.
std::vector<std::string> Cars(int first, int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) {
        names.push_back("Car " + std::to_string(n));
    }
    return names;
}

// Drives the board the way a session would: Build once, then Field, then Cross for the cars at the
// line, then Clock to move the session time, then Render to draw and read the log. The board keeps
// state between these calls, so their order is part of each test. The fixture has the same name as
// the class under test, which is why the latter is always written with its namespace.
class WidgetCuttingLineGap : public StandInWidgetTest {
protected:
    WidgetCuttingLineGap() : byPlace(std::make_unique<ByPlaceTable>()) {}

    void SetUp() override {
        temp.Write("Orvane/main.bmp", Bitmap(200, 30, 200, 0, 0));
        temp.Write("Orvane/cell.bmp", Bitmap(100, 10, 0, 200, 0));
    }

    // Makes a new board on each call, so a test that loops over rows starts every row without the
    // previous one's cut, page or frozen gaps. Both ini files are written before anything loads
    // them, and the resources are loaded before Initialize is given them.
    void Build(const std::string& widgetFile, const std::string& resolution = kScale1,
               const std::string& profiles = "") {
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini", resolution + profiles + CuttingLineGapResources() +
                                        "[UI Widgets]\nCuttingLineGap.ini=cut.ini\n");
        temp.Write("Orvane/cut.ini", widgetFile);
        const std::string base = temp.Path() + "/Orvane/";
        resources.Load(device, 1920, 1080, ui.c_str(), base.c_str());
        board = std::make_unique<orvane::WidgetCuttingLineGap>(base.c_str(), ui.c_str());
        board->Initialize(screen, resources);
    }

    // Place p holds slot 100 + p, "Car p", group P1 unless listed as GT3; all on lap 1.
    void Field(int cars, const std::vector<int>& gt3Places = {}) {
        *byPlace = ByPlaceTable();
        // The rows are reset before their entries go: LinkCategory ties each row to an entry of
        // this table, and no row may still refer to one that was erased.
        categories.clear();
        count = cars;
        std::string key;
        for (int p = 1; p <= cars; ++p) {
            DriverInfo& car = Car(p);
            car.slotId = 100 + p;
            car.place = static_cast<uint8_t>(p);
            car.totalLaps = 1;
            orvane::CopyText(car.displayName, ("Car " + std::to_string(p)).c_str());
            bool gt3 = false;
            for (int place : gt3Places) {
                gt3 = gt3 || place == p;
            }
            orvane::CopyText(car.categoryGroup, gt3 ? "GT3" : "P1");
            // A leader slot of -1 marks an entry nobody leads yet. Places are filled in rising
            // order, so the first car of a group becomes its leader: Field(5, {3, 5}) gives P1 to
            // slot 101 and GT3 to slot 103.
            auto& leader = orvane::LinkCategory(categories, key, car);
            if (leader.leaderSlotId == -1) {
                leader.leaderSlotId = car.slotId;
            }
        }
        // Gives the board one scoring update with the new field before any car crosses.
        Clock(0.0);
    }

    // Places count from 1 and the table from 0, so the place must be at least 1; place 0 would
    // turn into a huge index.
    DriverInfo& Car(int place) { return (*byPlace)[static_cast<std::size_t>(place - 1)]; }

    // The scoring update's Update at session time t.
    void Clock(double t) {
        ScoringInfoV01 info = {};
        info.mNumVehicles = count;
        info.mCurrentET = t;
        board->Update(info, *byPlace);
    }

    // The car at this place crosses the line (the lap hook) at t.
    void Cross(int place, double t, int32_t categoryIndex = 0) {
        ScoringInfoV01 info = {};
        info.mCurrentET = t;
        // The hook takes the row's index, not its place. The category index must be the one later
        // given to Render, with 0 for all cars.
        board->OnLapCompleted(place - 1, info, *byPlace, categories, categoryIndex);
    }

    // Clears the frame first, so the log holds the records of this one frame. The result refers to
    // the device's own log, so records and the pointers TextsIn takes from it are to be read
    // before the next Render.
    const std::vector<DrawRecord>& Render(int32_t categoryIndex = 0, bool isRace = true,
                                          int32_t profile = 0) {
        standin::ClearFrame(device, 0xFF000000);
        board->Render(profile, screen, isRace, resources, categories, categoryIndex);
        return standin::DrawLog(device);
    }

    std::unique_ptr<ByPlaceTable> byPlace;
    CategoryTimingTable categories;
    int32_t count = 0;
    // Declared last and therefore destroyed first, while the tables it was fed from still exist.
    std::unique_ptr<orvane::WidgetCuttingLineGap> board;
};

} // namespace

// With no counts in the file the board has two columns of four rows, eight cells a page. Ten cars
// therefore leave two for page 2.
TEST_F(WidgetCuttingLineGap, CellsFillColumnsThenPagesAtScale1) {
    Build(std::string(kMain) + kName);
    EXPECT_EQ(board->columnStep, 180);
    EXPECT_EQ(board->rowPitch, 16);
    Field(10);
    Cross(1, 100.0);
    // Only the two ends cross. The crossing of place 10 also takes in places 2 to 9, which is why
    // the cut stands at 10 and all ten rows can be drawn.
    Cross(10, 100.0);
    ASSERT_EQ(board->cutPlace, 10);
    Clock(100.0);

    auto names = TextsIn(Render(), "Tahoma");
    ASSERT_EQ(names.size(), 8u) << "cell 9 waits for page 2";
    for (int cell = 0; cell < 8; ++cell) {
        EXPECT_EQ(names[cell]->text, "Car " + std::to_string(cell + 1));
        // Cells run down a column before moving right: cell 5 is the second of column two, at left
        // 50 + 180 = 230 and top 16 * (5 % 4) = 16.
        EXPECT_EQ(names[cell]->rect.left, kNameLeft + (cell < 4 ? 0 : 180)) << "cell " << cell;
        EXPECT_EQ(names[cell]->rect.top, 16 * (cell % 4)) << "cell " << cell;
    }
    EXPECT_EQ(board->pageFullTime, 100.0);

    // The page was full at 100.0, so 102.9 is 2.9 s later and still short of the minimum of 3 s.
    Clock(102.9);
    EXPECT_EQ(Names(Render()), Cars(1, 8)) << "page 2 never before 3 s";
    EXPECT_EQ(board->page, 0);

    Clock(103.0);
    // In the frame of the switch the new page's cars follow the old page's cells.
    names = TextsIn(Render(), "Tahoma");
    ASSERT_EQ(names.size(), 10u);
    // The eight old cells fill columns 0 and 1, so car 9 lands in a third column at 50 + 2 * 180 =
    // 410 for this one frame.
    EXPECT_EQ(names[8]->rect.left, kNameLeft + 360);
    EXPECT_EQ(names[8]->rect.top, 0);
    EXPECT_EQ(names[9]->rect.left, kNameLeft + 360);
    EXPECT_EQ(names[9]->rect.top, 16);
    EXPECT_EQ(board->page, 1);
    EXPECT_EQ(board->lastChangeTime, 103.0);

    // The frame after the switch starts again from cell 0, with only the new page's cars.
    Clock(103.1);
    names = TextsIn(Render(), "Tahoma");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0]->text, "Car 9");
    EXPECT_EQ(names[0]->rect.left, kNameLeft) << "page 2 starts at the first column's top";
    EXPECT_EQ(names[0]->rect.top, 0);
    EXPECT_EQ(names[1]->rect.top, 16);
}

TEST_F(WidgetCuttingLineGap, OnlyRowsTakenAtTheLineAreDrawn) {
    Build(std::string(kMain) + kCell + kName);
    Field(20);
    Cross(1, 10.0);
    // Places 2 to 4 come in with this crossing, while 6 to 20 are on track but have no row. Each
    // row brings its own cell sprite and the background is drawn once.
    Cross(5, 12.0);
    Clock(12.0);
    const auto& log = Render();
    EXPECT_EQ(Names(log), Cars(1, 5)) << "five cars crossed, twenty on track";
    EXPECT_EQ(SpritesOf(log, "cell.bmp").size(), 5u);
    EXPECT_EQ(SpritesOf(log, "main.bmp").size(), 1u);
}

TEST_F(WidgetCuttingLineGap, TheGapIsFrozenAtTheFirstDrawnFrame) {
    struct Row {
        bool gapToLeaderAtFirstFrame;
        std::vector<std::string> texts;
    };
    // The same two gaps give both results: to the leader the third car reads 1.234 + 0.5 = 1.734,
    // as an interval only its own 0.500.
    const Row rows[] = {
        {true, {"Lap 1", "+1.234", "+1.734"}},
        {false, {"Lap 1", "+1.234", "+0.500"}},
    };
    for (const Row& row : rows) {
        const std::string label = row.gapToLeaderAtFirstFrame ? "to the leader" : "intervals";
        Build(std::string(kMain) + kName + kData);
        Field(3);
        Car(2).timeBehindNext = 1.234;
        Car(3).timeBehindNext = 0.5;
        Cross(1, 10.0);
        Cross(2, 11.234);
        Cross(3, 11.734);
        Clock(12.0);
        // The mode is deliberately the wrong one here. A frame outside a race draws nothing, and
        // it must not freeze the gaps either, or the texts below would follow this mode.
        board->gapToLeader = !row.gapToLeaderAtFirstFrame;
        EXPECT_TRUE(Render(0, false).empty()) << label << ": not a race";
        board->gapToLeader = row.gapToLeaderAtFirstFrame;
        EXPECT_EQ(Data(Render()), row.texts) << label;

        // The mode switched by the console and the cars moving on track change nothing.
        board->gapToLeader = !row.gapToLeaderAtFirstFrame;
        // Gaps read afresh from the cars would now show +4.000 for the second car.
        Car(2).timeBehindNext = 4.0;
        Car(3).timeBehindNext = 0.1;
        for (int frame = 0; frame < 5; ++frame) {
            EXPECT_EQ(Data(Render()), row.texts) << label << ", frame " << frame;
        }
    }
}

// Many frames are drawn because an offset added to stored positions, or scaled again in each
// frame, would drift only a little at first and be plain after 200.
TEST_F(WidgetCuttingLineGap, TheProfileOffsetsSurviveAnyNumberOfFrames) {
    // 800 x 600 on 1920 x 1080: offsets 3 become 7.2 and 5.4, the pitch 16 becomes 28.
    Build(std::string(kMain) + kName, "",
          "[Profiles]\ncount=1\n[Profile.1]\nCuttingLineGap.offsetX=3\n"
          "CuttingLineGap.offsetY=3\n");
    // The scale is 1920 / 800 = 2.4 across and 1080 / 600 = 1.8 down, giving 3 * 2.4 = 7.2 and 3 *
    // 1.8 = 5.4. The default pitch of 16 gives 28.8, cut to 28.
    const double offsetX = board->common.profiles[0].offsetX;
    const double offsetY = board->common.profiles[0].offsetY;
    ASSERT_NEAR(offsetX, 7.2, 1e-6);
    ASSERT_NEAR(offsetY, 5.4, 1e-6);
    Field(6);
    Cross(1, 10.0);
    Cross(6, 11.0);
    Clock(11.0);
    for (int frame = 0; frame < 200; ++frame) {
        const auto names = TextsIn(Render(), "Tahoma");
        ASSERT_EQ(names.size(), 6u) << "frame " << frame;
        EXPECT_EQ(names[0]->rect.left, 120 + 7) << "frame " << frame;
        EXPECT_EQ(names[0]->rect.top, 5) << "frame " << frame;
        EXPECT_EQ(names[3]->rect.top, 5 + 3 * 28) << "frame " << frame;
        // The left edge is 50 * 2.4 = 120, plus the offset 7.2 cut to 7, plus a column step of 180
        // * 2.4 = 432.
        EXPECT_EQ(names[4]->rect.left, 120 + 7 + 432) << "frame " << frame;
        EXPECT_EQ(names[4]->rect.top, 5) << "frame " << frame;
    }
    EXPECT_EQ(board->common.profiles[0].offsetX, offsetX);
    EXPECT_EQ(board->common.profiles[0].offsetY, offsetY);
}

TEST_F(WidgetCuttingLineGap, TheBoardClosesOnceItsLastRunningCarWasDrawnAndStood) {
    struct Row {
        const char* label;
        bool fourthRetired;
        bool drawn;
        double updateAt;
        bool open;
    };
    // The last cut is at 101.0, so the minimum of 3 s ends at 104.0 and that moment already closes
    // the board. Without a drawn frame it waits much longer: 104.0 is too early, while 146.0, 45 s
    // after the cut, is late enough. A fourth car still running keeps it open even though the
    // three rows were drawn.
    const Row rows[] = {
        {"drawn, before the minimum", true, true, 103.9, true},
        {"drawn, at the minimum", true, true, 104.0, false},
        {"not drawn: only the long wait", true, false, 104.0, true},
        {"not drawn, 45 s", true, false, 146.0, false},
        {"a running car still to cross", false, true, 104.0, true},
    };
    for (const Row& row : rows) {
        Build(std::string(kMain) + kName);
        Field(4);
        // Status 2 takes the car out of those the board waits for; with 0 it is still expected at
        // the line.
        Car(4).finishStatus = row.fourthRetired ? 2 : 0;
        Cross(1, 100.0);
        Cross(3, 101.0);
        Clock(101.0);
        if (row.drawn) {
            Render();
        }
        // The board closes in Update, so the state is read after a scoring update and not after a
        // frame.
        Clock(row.updateAt);
        EXPECT_EQ(board->boardActive, row.open) << row.label;
    }
}

// Place 2 never crosses, yet the crossing of place 3 takes it in. Its row reads DNF, but its 1.0 s
// still counts in the sum: place 3 gets 1.0 + 2.0 = 3.0.
TEST_F(WidgetCuttingLineGap, ACarThatRetiredBetweenCrossingsIsTakenInWithAGap) {
    Build(std::string(kMain) + kName + kData);
    Field(4);
    Cross(1, 10.0);
    Car(2).finishStatus = 2;
    Car(2).timeBehindNext = 1.0;
    Car(3).timeBehindNext = 2.0;
    Cross(3, 13.0);
    Clock(13.0);
    EXPECT_EQ(Data(Render()), (std::vector<std::string>{"Lap 1", "DNF", "+3.000"}));
    EXPECT_EQ(board->snapshot[1].lineGap, 1.0);
    EXPECT_EQ(board->snapshot[2].lineGap, 3.0);
}

TEST_F(WidgetCuttingLineGap, TextsAndPlaceElementsPerRow) {
    // The values index faces, so both lists must keep the same order.
    enum Font { kPlaceFont, kAllCat, kInCat };
    const char* const faces[] = {"Arial", "Courier", "Verdana"};
    struct Row {
        const char* label;
        int32_t categoryIndex;
        bool emptyTable;
        std::vector<Font> fonts;
        std::vector<std::string> texts;
    };
    // P1 at places 1, 2 and 4, GT3 at 3 and 5, all on lap 5; the leader is in the pits,
    // place 4 has finished, place 5 is on lap 4 behind place 2 on the track.
    const Row rows[] = {
        {"all cars",
         0,
         false,
         {kAllCat, kPlaceFont, kInCat, kPlaceFont, kPlaceFont},
         {"IN PIT", "Lap 5", "+1.500", "FINISH", "+1 Lap"}},
        {"GT3 selected: its best car reads the lap, numbered 1",
         2,
         false,
         {kInCat, kPlaceFont},
         {"Lap 5", "+1.500"}},
        // Rows whose category has no entry have no leader: only the first row leads.
        {"no category entries",
         0,
         true,
         {kAllCat, kPlaceFont, kPlaceFont, kPlaceFont, kPlaceFont},
         {"IN PIT", "Lap 5", "+1.500", "FINISH", "+1 Lap"}},
    };
    for (const Row& row : rows) {
        Build(std::string(kMain) + kPlace + kFirstAllCat + kFirstInCat + kData);
        Field(5, {3, 5});
        for (int p = 1; p <= 5; ++p) {
            Car(p).totalLaps = 5;
            Car(p).timeBehindNext = 0.5;
        }
        Car(1).inPits = true;
        // Place 1 reads IN PIT, so place 2 reads the lap. Place 5 has one lap fewer and, at 100
        // against 500, is also behind on the track, hence +1 Lap. In the GT3 view it is compared
        // with place 3 and reads the time 0.5 + 1.0 = 1.500.
        Car(2).lapDistance = 500.0;
        Car(3).timeBehindNext = 1.0;
        Car(4).finishStatus = 1;
        Car(5).timeBehindNext = 1.0;
        Car(5).totalLaps = 4;
        Car(5).lapDistance = 100.0;
        if (row.categoryIndex == 0) {
            Cross(1, 10.0);
        } else {
            // The board of a category opens with that category's first car, which is place 3 for
            // GT3.
            Cross(3, 10.0, row.categoryIndex);
        }
        Cross(5, 11.0, row.categoryIndex);
        ASSERT_TRUE(board->boardActive) << row.label;
        if (row.emptyTable) {
            // As the plugin empties it: the rows and the board's copies forget their entries.
            orvane::UnlinkCategories(*byPlace);
            orvane::UnlinkCategories(board->snapshot);
            categories.clear();
        }
        Clock(11.0);
        const auto& log = Render(row.categoryIndex);
        EXPECT_EQ(Data(log), row.texts) << row.label;
        std::vector<const DrawRecord*> places;
        for (const DrawRecord& record : log) {
            // This board has no name element, so whatever is not in the data font must be a place
            // element.
            if (record.kind == DrawRecord::Kind::Text && record.fontFace != "Georgia") {
                places.push_back(&record);
            }
        }
        ASSERT_EQ(places.size(), row.fonts.size()) << row.label;
        for (std::size_t n = 0; n < places.size(); ++n) {
            EXPECT_EQ(places[n]->fontFace, faces[row.fonts[n]]) << row.label << ", cell " << n;
            // Rows are numbered within the selection: place 3 reads 1 when only GT3 is shown.
            EXPECT_EQ(places[n]->text, std::to_string(n + 1)) << row.label << ", cell " << n;
        }
    }
}

// A frame writes out only the texts of the page's cells, yet every row before them still
// counts: the first car is the reference of every page, and without gaps to the leader a
// row's laps down count from the row before it, on the page before or not.
TEST_F(WidgetCuttingLineGap, LaterPagesCountFromTheRowsOfTheEarlierOnes) {
    struct Row {
        bool gapToLeader;
        std::vector<std::vector<std::string>> pages;
    };
    // Two cells a page split five cars into three pages. Place 3 is on lap 3, two behind both
    // place 1 and place 2, so it reads +2 Laps either way. Place 4 then reads 3 * 0.5 = 1.500 to
    // the leader, or its own 0.500.
    const Row rows[] = {
        {true, {{"Lap 5", "+0.500"}, {"+2 Laps", "+1.500"}, {"+2.000"}}},
        {false, {{"Lap 5", "+0.500"}, {"+2 Laps", "+0.500"}, {"+0.500"}}},
    };
    for (const Row& row : rows) {
        Build(std::string(kMain) + "columns.count=1\nrows.count=2\n" + kPlace + kData);
        board->gapToLeader = row.gapToLeader;
        Field(5);
        for (int p = 1; p <= 5; ++p) {
            Car(p).totalLaps = 5;
            Car(p).timeBehindNext = 0.5;
        }
        Car(3).totalLaps = 3;
        Cross(1, 10.0);
        Cross(5, 11.0);
        ASSERT_TRUE(board->boardActive);
        Clock(11.0);
        EXPECT_EQ(Data(Render()), row.pages[0]) << row.gapToLeader;
        for (std::size_t page = 1; page < row.pages.size(); ++page) {
            // The frame that turns the page draws both; the next one only the new page.
            const double turn = 11.0 + 3.0 * static_cast<double>(page);
            Clock(turn);
            // Drawn for its effect alone: the page turns inside Render, so without this frame the
            // next one would still be the turning frame.
            Render();
            Clock(turn + 0.1);
            EXPECT_EQ(Data(Render()), row.pages[page]) << row.gapToLeader << ", page " << page;
        }
    }
}

TEST_F(WidgetCuttingLineGap, NothingIsDrawnOffTheBoardAndNoCellWithoutRoom) {
    struct Row {
        const char* label;
        std::string keys;
        bool isRace;
        bool replay;
        bool closed;
        std::size_t mains;
        std::size_t cells;
    };
    const Row rows[] = {
        {"open board in a race", "", true, false, false, 1, 3},
        {"not a race", "", false, false, false, 0, 0},
        {"a replay on screen", "", true, true, false, 0, 0},
        {"board closed", "", true, false, true, 0, 0},
        {"rows 0", "rows.count=0\n", true, false, false, 1, 0},
        {"columns 0", "columns.count=0\n", true, false, false, 1, 0},
        {"both negative", "rows.count=-2\ncolumns.count=-2\n", true, false, false, 1, 0},
    };
    for (const Row& row : rows) {
        Build(std::string(kMain) + row.keys + kCell + kName);
        Field(3);
        Cross(1, 10.0);
        Cross(3, 11.0);
        Clock(11.0);
        // Set after Clock, because Update may change the flag itself.
        board->boardActive = !row.closed;
        orvane::replayActive = row.replay;
        // Several frames, so that a page turning by mistake on an empty grid would show in the
        // page number.
        for (int frame = 0; frame < 3; ++frame) {
            const auto& log = Render(0, row.isRace);
            EXPECT_EQ(SpritesOf(log, "main.bmp").size(), row.mains) << row.label;
            EXPECT_EQ(SpritesOf(log, "cell.bmp").size(), row.cells) << row.label;
        }
        EXPECT_EQ(board->page, 0) << row.label << ": no page turns without cells";
        // The flag is global to the program; left on, it would blank the boards of the rows and
        // tests that follow.
        orvane::replayActive = false;
    }
}

TEST_F(WidgetCuttingLineGap, ConfigurationKeys) {
    // The keys follow kMain directly and so belong to its section. At scale 1 the offsets 200 and
    // 20 arrive unchanged.
    Build(std::string(kMain) +
          "new.column.offsetX=200\nnew.row.offsetY=20\ncolumns.count=3\nrows.count=5\n"
          "minimum.second.before.switching.page=7\n"
          "maximum.second.without.cut.before.hiding.widget=30\n"
          "display.starting.at.completed.laps=2\ndisplay.every.completed.laps=3\n");
    EXPECT_EQ(board->columnStep, 200);
    EXPECT_EQ(board->rowPitch, 20);
    EXPECT_EQ(board->columns, 3);
    EXPECT_EQ(board->rowsPerColumn, 5);
    EXPECT_EQ(board->minSecondsBeforePageSwitch, 7.0);
    EXPECT_EQ(board->maxSecondsWithoutCut, 30.0);
    EXPECT_EQ(board->startLaps, 2);
    EXPECT_EQ(board->everyLaps, 3);
}
