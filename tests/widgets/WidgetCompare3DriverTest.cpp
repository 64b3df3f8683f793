// Compare3Driver's rows without drawing: which places the window takes round the followed
// car, the lap differences to its times, and the rows fed by the plugin's scoring update,
// whose standings copies lag one update behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CommandDatagram.h"
#include "PluginFolder.h"
#include "ScoringScript.h"
#include "TempFolder.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverTables.h"
#include "core/ui/DrawingResources.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/WidgetCompare3Driver.h"

using orvane::ByPlaceTable;
using orvane::CategoryTimingTable;
using orvane::DrawingResources;
using orvane::ExampleInternalsPlugin;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kNone = "--:--.---";

// Every element of the three rows available at the default rectangle.
std::string WidgetFile() {
    std::string text = "[Compare3Driver]\navailable=1\n";
    for (int row = 1; row <= 3; ++row) {
        for (const char* element :
             {"Number", "Place", "Category", "ClassName", "Name", "BestLaptime", "LastLaptime"}) {
            text +=
                "[Compare3Driver.Driver" + std::to_string(row) + "." + element + "]\navailable=1\n";
        }
    }
    return text;
}

std::string CarName(int place) {
    return "Car " + std::to_string(place);
}

// The widget built on its own from a layout and a widget file, configured at scale 1.
class Compare3Driver : public testing::Test {
protected:
    void SetUp() override {
        temp.Write("Orvane/ui.ini", "[UI Widgets]\nCompare3Driver.ini=compare.ini\n");
        temp.Write("Orvane/compare.ini", WidgetFile());
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        widget = std::make_unique<orvane::WidgetCompare3Driver>(base.c_str(), ui.c_str());
        widget->Initialize(screen, resources);
        ASSERT_TRUE(widget->common.available);
    }

    // cars entries in place order, entry k at place k + 1 named after its place.
    void Field(int cars) {
        byPlace = ByPlaceTable();
        for (int k = 0; k < cars && k < orvane::kPlaceCount; ++k) {
            byPlace[k].place = static_cast<uint8_t>(k + 1);
            orvane::CopyText(byPlace[k].displayName, CarName(k + 1).c_str());
        }
    }

    void Update(int cars, int32_t focusedPlace) {
        ScoringInfoV01 info = {};
        info.mNumVehicles = cars;
        widget->Update(info, byPlace, focusedPlace, categories);
    }

    // "" for a row not drawn, else the name it shows.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int row = 0; row < 3; ++row) {
            rows.push_back(widget->rowShown[row] ? widget->nameText[row] : "");
        }
        return rows;
    }

    TempFolder temp;
    ScreenInfoV01 screen = {};
    DrawingResources resources;
    ByPlaceTable byPlace;
    CategoryTimingTable categories;
    std::unique_ptr<orvane::WidgetCompare3Driver> widget;
};

} // namespace

TEST_F(Compare3Driver, WindowAroundTheFollowedCar) {
    struct Row {
        const char* label;
        int cars;
        int32_t focusedPlace;
        std::vector<std::string> rows; // "" not drawn
        int32_t focusedRow;
    };
    const Row rows[] = {
        {"10 cars, the leader", 10, 1, {"Car 1", "Car 2", "Car 3"}, 0},
        {"10 cars, fifth", 10, 5, {"Car 4", "Car 5", "Car 6"}, 1},
        {"10 cars, last", 10, 10, {"Car 8", "Car 9", "Car 10"}, 2},
        {"3 cars, second", 3, 2, {"Car 1", "Car 2", "Car 3"}, 1},
        {"3 cars, last", 3, 3, {"Car 1", "Car 2", "Car 3"}, 2},
        {"1 car", 1, 1, {"Car 1", "", ""}, 0},
        {"2 cars, the leader", 2, 1, {"Car 1", "Car 2", ""}, 0},
        {"2 cars, second: the window starts at place 0", 2, 2, {"", "Car 1", "Car 2"}, 2},
        {"255 cars, last", 255, 255, {"Car 253", "Car 254", "Car 255"}, 2},
    };
    for (const Row& row : rows) {
        // Every row holds another car first, so a row left unrefreshed shows up.
        Field(orvane::kPlaceCount);
        Update(orvane::kPlaceCount, 100);
        Field(row.cars);
        Update(row.cars, row.focusedPlace);
        EXPECT_EQ(Rows(), row.rows) << row.label;
        EXPECT_EQ(widget->focusedRow, row.focusedRow) << row.label;
        EXPECT_EQ(widget->vehicleCount, row.cars) << row.label;
        for (int r = 0; r < 3; ++r) {
            if (!row.rows[r].empty()) {
                EXPECT_EQ(CarName(widget->rowPlace[r]), row.rows[r]) << row.label;
                EXPECT_EQ(CarName(std::atoi(widget->placeText[r])), row.rows[r]) << row.label;
            }
        }
    }
}

// A row the update did not reach kept the car an earlier update put there, and with no
// followed car every row kept the field as it was: those cars may have left.
TEST_F(Compare3Driver, RowsTheUpdateDidNotReachAreNotDrawn) {
    struct Row {
        const char* label;
        int cars;
        int32_t focusedPlace;
        int focusedEntryPlace; // the place the followed car's entry holds; -1: as the field has it
        std::vector<std::string> rows;
    };
    const Row rows[] = {
        {"no followed car", 10, 0, -1, {"", "", ""}},
        {"a focused place below 0", 10, -3, -1, {"", "", ""}},
        {"a focused place past the table", 10, 256, -1, {"", "", ""}},
        {"a focused place past the cars, its entry as it was", 10, 12, -1, {"", "", ""}},
        {"the entry's place above the cars: nothing refreshed", 5, 5, 8, {"", "", ""}},
        {"the entry's place 0: the followed car's row not refreshed", 10, 3, 0, {"", "", ""}},
    };
    for (const Row& row : rows) {
        Field(10);
        Update(10, 5);
        ASSERT_EQ(Rows(), (std::vector<std::string>{"Car 4", "Car 5", "Car 6"})) << row.label;
        Field(orvane::kPlaceCount);
        if (row.focusedEntryPlace >= 0) {
            byPlace[row.focusedPlace - 1].place = static_cast<uint8_t>(row.focusedEntryPlace);
        }
        Update(row.cars, row.focusedPlace);
        EXPECT_EQ(Rows(), row.rows) << row.label;
    }

    // The next update that reaches them draws them again.
    Field(10);
    Update(10, 10);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Car 8", "Car 9", "Car 10"}));
}

TEST_F(Compare3Driver, LapsAreDifferencesToTheFollowedCar) {
    struct Row {
        const char* label;
        double neighbour;
        double focused;
        const char* neighbourText;
        const char* focusedText;
    };
    const Row rows[] = {
        {"slower", 90.5, 90.0, "+0.500", "1:30.000"},
        {"quicker", 89.75, 90.0, "-0.250", "1:30.000"},
        {"equal", 90.0, 90.0, "0.000", "1:30.000"},
        {"a minute slower", 150.0, 90.0, "+1:00.000", "1:30.000"},
        {"no neighbour time", -1.0, 90.0, kNone, "1:30.000"},
        {"a neighbour time of 0", 0.0, 90.0, kNone, "1:30.000"},
        {"a neighbour time not a number", kNaN, 90.0, kNone, "1:30.000"},
        {"no focused time: the neighbour's own", 90.5, -1.0, "1:30.500", kNone},
        {"a focused time not a number: the neighbour's own", 90.5, kNaN, "1:30.500", kNone},
        {"neither has a time", -1.0, -1.0, kNone, kNone},
        // The longest texts the formatter writes fit their fields whole.
        {"the longest difference", 9999999999.0, 1.0, "+2777777:46:38.000", "1.000"},
        {"the longest negative difference", 1.0, 9999999999.0, "-2777777:46:38.000",
         "2777777:46:39.000"},
    };
    for (const Row& row : rows) {
        Field(3);
        // The followed car in the middle, its neighbours above and below.
        for (int k = 0; k < 3; ++k) {
            const double time = k == 1 ? row.focused : row.neighbour;
            byPlace[k].bestLap = time;
            byPlace[k].lastLap = time;
        }
        Update(3, 2);
        ASSERT_EQ(widget->focusedRow, 1) << row.label;
        for (const auto* texts : {widget->bestLapText, widget->lastLapText}) {
            EXPECT_STREQ(texts[0], row.neighbourText) << row.label;
            EXPECT_STREQ(texts[1], row.focusedText) << row.label;
            EXPECT_STREQ(texts[2], row.neighbourText) << row.label;
        }
    }
}

TEST_F(Compare3Driver, BestAndLastLapsAreComparedColumnByColumn) {
    Field(3);
    byPlace[0].bestLap = 91.0;
    byPlace[0].lastLap = 95.0;
    byPlace[1].bestLap = 90.0;
    byPlace[1].lastLap = 96.5;
    byPlace[2].bestLap = -1.0;
    byPlace[2].lastLap = 96.0;
    Update(3, 1);
    ASSERT_EQ(widget->focusedRow, 0);
    // Car 1 is followed: the others compare with its best and its last lap.
    EXPECT_STREQ(widget->bestLapText[0], "1:31.000");
    EXPECT_STREQ(widget->lastLapText[0], "1:35.000");
    EXPECT_STREQ(widget->bestLapText[1], "-1.000");
    EXPECT_STREQ(widget->lastLapText[1], "+1.500");
    EXPECT_STREQ(widget->bestLapText[2], kNone);
    EXPECT_STREQ(widget->lastLapText[2], "+1.000");
}

TEST_F(Compare3Driver, TextsAreCopiedWholeAndBounded) {
    Field(3);
    const std::string name32(32, 'N');
    orvane::CopyText(byPlace[0].displayName, name32.c_str());
    orvane::CopyText(byPlace[0].className, std::string(32, 'C').c_str());
    orvane::CopyText(byPlace[0].categoryName, std::string(32, 'G').c_str());
    orvane::CopyText(byPlace[0].carNumber, "9999");
    Update(3, 1);
    EXPECT_EQ(std::string(widget->nameText[0]), name32);
    EXPECT_EQ(std::string(widget->classText[0]), std::string(32, 'C'));
    EXPECT_EQ(std::string(widget->categoryText[0]), std::string(32, 'G'));
    EXPECT_STREQ(widget->numberText[0], "9999");
}

TEST_F(Compare3Driver, NotAvailableNeverChanges) {
    temp.Write("Orvane/compare.ini", "[Compare3Driver]\navailable=0\n");
    const std::string base = temp.Path() + "/Orvane/";
    const std::string ui = temp.File("Orvane/ui.ini");
    widget = std::make_unique<orvane::WidgetCompare3Driver>(base.c_str(), ui.c_str());
    widget->Initialize(screen, resources);
    EXPECT_TRUE(widget->common.initialized);
    Field(10);
    Update(10, 5);
    EXPECT_EQ(widget->vehicleCount, 0);
    EXPECT_STREQ(widget->placeText[1], "");
}

namespace {

// The rows as the widget would draw them.
struct Shown {
    std::vector<std::string> names; // "" not drawn
    std::vector<std::string> places;
    int32_t focusedRow;
};

// The plugin with Compare3Driver available, configured as on its first frame, and fed by
// the scoring update as the host feeds it.
class Compare3DriverScoring : public testing::Test {
protected:
    void SetUp() override {
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n");
        folder.WriteFile("ui.ini", "[UI Widgets]\nCompare3Driver.ini=compare.ini\n"
                                   "DriverPanel.ini=panel.ini\n");
        folder.WriteFile("compare.ini", WidgetFile());
        folder.WriteFile("panel.ini", "[Driver Panel]\navailable=1\n");
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        ASSERT_TRUE(plugin->WidgetsExist());
        ASSERT_NE(plugin->widgetCompare3Driver, nullptr);
        ScreenInfoV01 screen = {};
        plugin->widgetCompare3Driver->Initialize(screen, plugin->resources);
        ASSERT_TRUE(plugin->widgetCompare3Driver->common.available);
    }

    // Slots 1 to cars, named Car <slot>, in places 1 to cars; the player in slot player.
    void AddField(int cars, int player) {
        for (int slot = 1; slot <= cars; ++slot) {
            script.Car(slot, CarName(slot))
                .Place(static_cast<uint8_t>(slot))
                .Player(slot == player);
        }
    }

    void Update() { plugin->UpdateScoring(script.Time(time += 0.2).Info()); }

    // The cars of the script at these array indices only.
    void UpdateWith(const std::vector<int>& indices) {
        ScoringInfoV01 info = script.Time(time += 0.2).Info();
        std::vector<VehicleScoringInfoV01> cars;
        for (int index : indices) {
            cars.push_back(info.mVehicle[index]);
        }
        info.mVehicle = cars.data();
        info.mNumVehicles = static_cast<int32_t>(cars.size());
        plugin->UpdateScoring(info);
    }

    Shown Rows() const {
        const orvane::WidgetCompare3Driver& widget = *plugin->widgetCompare3Driver;
        Shown shown{{}, {}, widget.focusedRow};
        for (int row = 0; row < 3; ++row) {
            shown.names.push_back(widget.rowShown[row] ? widget.nameText[row] : "");
            shown.places.push_back(widget.rowShown[row] ? widget.placeText[row] : "");
        }
        return shown;
    }

    PluginFolder folder;
    ScoringScript script;
    double time = 10.0;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

void ExpectRows(const Shown& shown, const std::vector<std::string>& names,
                const std::vector<std::string>& places, int32_t focusedRow,
                const std::string& when) {
    EXPECT_EQ(shown.names, names) << when;
    EXPECT_EQ(shown.places, places) << when;
    EXPECT_EQ(shown.focusedRow, focusedRow) << when;
}

} // namespace

// The standings copies are taken before the cars are refreshed: in the update in which the
// followed car gains a place, its copy still holds the place it had.
TEST_F(Compare3DriverScoring, WindowFollowsThePreviousPlaceForOneUpdate) {
    AddField(5, 3);
    Update();
    ExpectRows(Rows(), {"Car 2", "Car 3", "Car 4"}, {"2", "3", "4"}, 1, "third");

    script.Car(3, "Car 3").Place(2);
    script.Car(2, "Car 2").Place(3);
    Update();
    ExpectRows(Rows(), {"Car 3", "Car 2", "Car 4"}, {"3", "2", "4"}, 1,
               "the update of the overtake: places of the previous update");

    Update();
    ExpectRows(Rows(), {"Car 1", "Car 3", "Car 2"}, {"1", "2", "3"}, 1, "the next update");

    script.Car(3, "Car 3").Place(1);
    script.Car(1, "Car 1").Place(2);
    Update();
    Update();
    ExpectRows(Rows(), {"Car 3", "Car 1", "Car 2"}, {"1", "2", "3"}, 0, "in the lead");
}

TEST_F(Compare3DriverScoring, FieldThatShrinksLeavesNoCarThatIsGone) {
    AddField(5, 5);
    Update();
    ExpectRows(Rows(), {"Car 3", "Car 4", "Car 5"}, {"3", "4", "5"}, 2, "fifth of five");

    // Cars 3 and 4 leave; the followed car is third of three, its copy still fifth.
    script.Car(5, "Car 5").Place(3);
    UpdateWith({0, 1, 4});
    ExpectRows(Rows(), {"", "", ""}, {"", "", ""}, 1, "the update in which they left");
    UpdateWith({0, 1, 4});
    ExpectRows(Rows(), {"Car 1", "Car 2", "Car 5"}, {"1", "2", "3"}, 2, "the next update");

    // Car 2 leaves too and the followed car takes the lead: two cars, focus on the first.
    script.Car(5, "Car 5").Place(1);
    script.Car(1, "Car 1").Place(2);
    UpdateWith({4, 0});
    UpdateWith({4, 0});
    ExpectRows(Rows(), {"Car 5", "Car 1", ""}, {"1", "2", ""}, 0, "two cars, leading");
    UpdateWith({4});
    UpdateWith({4});
    ExpectRows(Rows(), {"Car 5", "", ""}, {"1", "", ""}, 0, "alone");
}

TEST_F(Compare3DriverScoring, FollowedCarMissingFromTheUpdateShowsNoRows) {
    AddField(4, 4);
    Update();
    ExpectRows(Rows(), {"Car 2", "Car 3", "Car 4"}, {"2", "3", "4"}, 2, "fourth of four");
    UpdateWith({0, 1, 2});
    ExpectRows(Rows(), {"", "", ""}, {"", "", ""}, 2, "the followed car is gone");
    EXPECT_NE(plugin->focusedDriver, nullptr) << "the followed car's record is kept";
    UpdateWith({0, 1, 2, 3});
    ExpectRows(Rows(), {"Car 2", "Car 3", "Car 4"}, {"2", "3", "4"}, 2, "back");
}

TEST_F(Compare3DriverScoring, ConsoleNumberSevenShowsAndHidesIt) {
    ASSERT_EQ(plugin->RemoteWidget(7), &plugin->widgetCompare3Driver->common);
    const orvane::WidgetProfile* profiles = plugin->widgetCompare3Driver->common.profiles;
    plugin->activeProfile = 1;
    for (const uint8_t visible : {0, 1, 0}) {
        const std::vector<uint8_t> datagram = command::SetWidgetVisible(7, visible);
        plugin->ExecuteConsoleDatagram(datagram.data(), datagram.size());
        EXPECT_EQ(profiles[1].hide, visible == 0) << "visible " << int{visible};
        EXPECT_FALSE(profiles[0].hide) << "another profile";
        EXPECT_FALSE(plugin->driverDetail->common.profiles[1].hide) << "another widget";
    }
}
