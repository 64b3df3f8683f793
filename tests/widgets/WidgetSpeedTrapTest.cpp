// The SpeedTrap without drawing: the speeds kept per car and per category, the readings
// taken in the zone round the category's top-speed point, how long a reading stays up,
// and the widget as the plugin's scoring update and frames drive it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "ScoringScript.h"
#include "TempFolder.h"
#include "core/model/DriverInfo.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetSpeedTrap.h"

using orvane::DriverInfo;
using orvane::ExampleInternalsPlugin;
using orvane::TimingInfo;

namespace {

// Ordered comparisons with kNaN are false, so a check of the form "below 0 or above 500" lets it
// through, while kInf is caught by the upper limit. The sequences use both to hold the widget to
// ignoring such samples.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kSlot = 7;

// No lap count, duration or font is named here, so the tests using this text run on the widget's
// defaults: two completed laps before display and four seconds on screen.
const char* const kWidgetFile = "[SpeedTrap]\navailable=1\nimage.left=0\nimage.top=0\n"
                                "[SpeedTrap.Speed]\navailable=1\n[SpeedTrap.Best]\navailable=1\n";

// The widget built on its own from a layout and a widget file, configured at scale 1.
class SpeedTrap : public testing::Test {
protected:
    void SetUp() override { Build(kWidgetFile, "[Profiles]\ncount=1\n"); }

    // Both files are written before the widget is made from their paths. A test may call this
    // again after SetUp to replace the widget with one from another text. Of the driver only the
    // slot is set, so readings already taken would stay in it.
    void Build(const std::string& widgetFile, const std::string& profiles = "") {
        temp.Write("Orvane/ui.ini", profiles + "[UI Widgets]\nSpeedTrap.ini=trap.ini\n");
        temp.Write("Orvane/trap.ini", widgetFile);
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        widget = std::make_unique<orvane::WidgetSpeedTrap>(base.c_str(), ui.c_str());
        widget->Initialize(screen, resources);
        driver.slotId = kSlot;
    }

    // One scoring update of the car: its velocity (x sideways, y, z lengthways), where it is.
    void Sample(double x, double y, double z, double lapDistance, bool inPits = false,
                bool focused = true, double clock = 0.0) {
        // The zeroed struct leaves the fields not set below at 0. The id comes from the driver
        // record, so the sample and the record passed to Update always name the same car.
        VehicleScoringInfoV01 vehicle = {};
        vehicle.mID = driver.slotId;
        vehicle.mLocalVel = {x, y, z};
        vehicle.mLapDist = lapDistance;
        vehicle.mInPits = inPits;
        widget->Update(vehicle, driver, focused, category, clock);
    }

    // The fixture's single driver is passed as the followed car, and it is the record whose
    // trapShown flag the tests watch being cleared.
    void Render(double clock, int32_t profile = 0) {
        widget->Render(profile, screen, driver, resources, clock);
    }

    TempFolder temp;
    ScreenInfoV01 screen = {};
    orvane::DrawingResources resources;
    std::unique_ptr<orvane::WidgetSpeedTrap> widget;
    DriverInfo driver;
    TimingInfo category;
};

// The tables fill this by position, so the order of the fields matters: {90, 90, 90, 0, false, 95,
// 1000} is a peak of 90 with no reading yet, beside a category top of 95 reached at 1000 m.
struct Speeds {
    double top;
    double lapTop;
    double peak;
    double reading;
    bool shown;
    double categoryTop;
    double point;
};

// The checks are EXPECTs, so one wrong step reports each field that differs and the sequence goes
// on. The text in when names the sequence and the step.
void ExpectSpeeds(const DriverInfo& driver, const TimingInfo& category, const Speeds& expected,
                  const std::string& when) {
    EXPECT_DOUBLE_EQ(driver.topSpeed, expected.top) << when;
    EXPECT_DOUBLE_EQ(driver.lapTopSpeed, expected.lapTop) << when;
    EXPECT_DOUBLE_EQ(driver.trapZonePeak, expected.peak) << when;
    EXPECT_DOUBLE_EQ(driver.trapSpeed, expected.reading) << when;
    EXPECT_EQ(driver.trapShown, expected.shown) << when;
    EXPECT_DOUBLE_EQ(category.topSpeed, expected.categoryTop) << when;
    EXPECT_DOUBLE_EQ(category.topSpeedLapDistance, expected.point) << when;
}

} // namespace

// Each step gives one sample and the complete state expected after it, so fields that must not
// change are checked as well. In the first sequence the peak climbs to 90, and the fall to 88
// turns it into the reading. At 92 the peak rises while the reading stays 90, until the fall to 91
// makes it 92.
TEST_F(SpeedTrap, SampleSequences) {
    struct Step {
        double x, y, z;
        double lapDistance;
        bool inPits;
        Speeds after;
    };
    // The steps of a sequence build on each other. In the one where the point moves, 97 m/s at
    // 1290 m puts the zone at 990 to 1490 m, so the sample at 950 m is outside and clears the
    // peak. Round the earlier point of 1100 m, 950 m would still have been inside.
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // The category's top speed is 95 m/s, reached at 1000 m, before each sequence.
    const Sequence sequences[] = {
        {"accelerating through the zone, then falling",
         {{0, 0, 80, 900, false, {80, 80, 80, 0, false, 95, 1000}},
          {0, 0, 85, 950, false, {85, 85, 85, 0, false, 95, 1000}},
          {0, 0, 90, 1000, false, {90, 90, 90, 0, false, 95, 1000}},
          {0, 0, 88, 1050, false, {90, 90, 90, 90, true, 95, 1000}},
          {0, 0, 87, 1100, false, {90, 90, 90, 90, true, 95, 1000}},
          // A new, higher peak later in the same pass gives a further reading.
          {0, 0, 92, 1110, false, {92, 92, 92, 90, true, 95, 1000}},
          {0, 0, 91, 1120, false, {92, 92, 92, 92, true, 95, 1000}}}},
        {"steady is no fall",
         {{0, 0, 80, 900, false, {80, 80, 80, 0, false, 95, 1000}},
          {0, 0, 80, 910, false, {80, 80, 80, 0, false, 95, 1000}}}},
        {"the length of the whole velocity",
         {{30, 0, 40, 900, false, {50, 50, 50, 0, false, 95, 1000}},
          {0, 48, 0, 910, false, {50, 50, 50, 50, true, 95, 1000}}}},
        {"a faster car moves the point, and the zone with it",
         {{0, 0, 96, 1100, false, {96, 96, 96, 0, false, 96, 1100}},
          {0, 0, 97, 1290, false, {97, 97, 97, 0, false, 97, 1290}},
          {0, 0, 90, 950, false, {97, 97, 0, 0, false, 97, 1290}}}},
        {"samples outside 0 to 500 change nothing",
         {{0, 0, 80, 900, false, {80, 80, 80, 0, false, 95, 1000}},
          {0, 0, 600, 950, false, {80, 80, 80, 0, false, 95, 1000}},
          {0, 0, -600, 950, false, {80, 80, 80, 0, false, 95, 1000}},
          {0, 0, 1e30, 950, false, {80, 80, 80, 0, false, 95, 1000}},
          {1e200, 0, 1e200, 950, false, {80, 80, 80, 0, false, 95, 1000}},
          // Not a number in any component is outside as well: a range test that let it
          // through reset the zone far from it.
          {kNaN, 0, 0, 950, false, {80, 80, 80, 0, false, 95, 1000}},
          {0, kNaN, 80, 5000, false, {80, 80, 80, 0, false, 95, 1000}},
          {0, 0, kInf, 5000, true, {80, 80, 80, 0, false, 95, 1000}},
          {0, 0, 500, 950, false, {500, 500, 500, 0, false, 500, 950}}}},
        {"a stop in the zone takes the reading",
         {{0, 0, 85, 900, false, {85, 85, 85, 0, false, 95, 1000}},
          {0, 0, 0, 905, false, {85, 85, 85, 85, true, 95, 1000}},
          {0, 0, 0, 905, false, {85, 85, 85, 85, true, 95, 1000}}}},
        {"the pit lane resets, the pending reading stays",
         {{0, 0, 85, 900, false, {85, 85, 85, 0, false, 95, 1000}},
          {0, 0, 84, 910, false, {85, 85, 85, 85, true, 95, 1000}},
          {0, 0, 60, 920, true, {85, 85, 0, 0, true, 95, 1000}}}},
        {"leaving the zone resets",
         {{0, 0, 85, 1150, false, {85, 85, 85, 0, false, 95, 1000}},
          {0, 0, 84, 1199.9, false, {85, 85, 85, 85, true, 95, 1000}},
          {0, 0, 83, 1200, false, {85, 85, 0, 0, true, 95, 1000}}}},
        {"the zone's near edge",
         {{0, 0, 70, 700, false, {70, 70, 0, 0, false, 95, 1000}},
          {0, 0, 71, 700.1, false, {71, 71, 71, 0, false, 95, 1000}},
          {0, 0, 72, 699.9, false, {72, 72, 0, 0, false, 95, 1000}}}},
    };
    for (const Sequence& sequence : sequences) {
        // Driver and category start afresh for each sequence, but not for each step, while the
        // widget itself is kept throughout. A peak or a raised category top must not leak into the
        // next sequence.
        driver = DriverInfo();
        driver.slotId = kSlot;
        category = TimingInfo();
        category.topSpeed = 95.0;
        category.topSpeedLapDistance = 1000.0;
        int stepNumber = 0;
        for (const Step& step : sequence.steps) {
            Sample(step.x, step.y, step.z, step.lapDistance, step.inPits);
            // The counter is raised while the message is built, so steps are numbered from 1.
            ExpectSpeeds(driver, category, step.after,
                         std::string(sequence.name) + ", step " + std::to_string(++stepNumber));
        }
    }
}

// Each edge of the zone round a point at 1000 m: 700 < d < 1200, both edges outside.
TEST_F(SpeedTrap, ZoneRoundAPointAt1000Metres) {
    // The zone reaches 300 m before the point and 200 m past it. At 700.1 m the fall from 90 to 80
    // keeps the peak and takes a reading; at 700.0 m the same fall clears the peak and takes none.
    // A distance that is not a number counts as outside.
    const struct {
        double lapDistance;
        bool inZone;
    } rows[] = {{699.9, false}, {700.0, false},  {700.1, true},   {1000.0, true},
                {1199.9, true}, {1200.0, false}, {1200.1, false}, {kNaN, false}};
    for (const auto& row : rows) {
        driver = DriverInfo();
        driver.slotId = kSlot;
        category = TimingInfo();
        // The point is set by the car itself at 1000 m; the next samples are slower.
        Sample(0, 0, 90, 1000);
        // Slower than the first sample, so the point stays at 1000 m, and inside the zone the drop
        // is what triggers the reading.
        Sample(0, 0, 80, row.lapDistance);
        EXPECT_DOUBLE_EQ(driver.trapZonePeak, row.inZone ? 90.0 : 0.0) << row.lapDistance;
        EXPECT_EQ(driver.trapShown, row.inZone) << row.lapDistance;
    }
}

TEST_F(SpeedTrap, FollowedCarsReadingIsFormattedOthersAreNot) {
    category.topSpeed = 95.0;
    category.topSpeedLapDistance = 1000.0;
    // The last value is below the one before it, which completes the reading of 90. The texts are
    // in km/h: 90 x 3.6 = 324.0 for the car and 95 x 3.6 = 342.0 for the category.
    for (const double z : {80.0, 85.0, 90.0, 88.0}) {
        Sample(0, 0, z, 1000, false, true, 12.5);
    }
    EXPECT_STREQ(widget->speedText, "324.0 km/h");
    EXPECT_STREQ(widget->bestText, "342.0 km/h");
    // The reading carries the clock of the update that took it; the display time is counted from
    // there.
    EXPECT_DOUBLE_EQ(driver.trapTime, 12.5);

    // A fresh record under another slot plays a second car in the same category and zone. Its fall
    // from 70 to 60 sets its own flag, but with focused false the texts must stay as the first car
    // left them.
    driver = DriverInfo();
    driver.slotId = kSlot + 1;
    for (const double z : {70.0, 60.0}) {
        Sample(0, 0, z, 1000, false, false, 13.0);
    }
    EXPECT_TRUE(driver.trapShown) << "the other car's reading is recorded";
    EXPECT_STREQ(widget->speedText, "324.0 km/h") << "and changes no text";
}

// A category top speed that no car reaches (a record written elsewhere) never runs past
// the text field: it is cut to 19 characters.
TEST_F(SpeedTrap, TextsStayInTheirFields) {
    const struct {
        double categoryTop;
        const char* best;          // null: only cut to the field
    } rows[] = {{0.0, "1.8 km/h"}, // the car's own speed becomes the top
                {500.0, "1800.0 km/h"},
                {1e30, nullptr}};
    for (const auto& row : rows) {
        driver = DriverInfo();
        driver.slotId = kSlot;
        category = TimingInfo();
        category.topSpeed = row.categoryTop;
        category.topSpeedLapDistance = 1000.0;
        // At 0.5 m/s the car is slower than the tops of 500 and 1e30, which therefore stay. With a
        // top of 0 it becomes the top itself, and 0.5 x 3.6 gives 1.8 in both texts.
        Sample(0, 0, 0.5, 1000);
        // Standing still is the fall that completes the reading, and without it no text would be
        // written.
        Sample(0, 0, 0.0, 1000);
        ASSERT_TRUE(driver.trapShown) << row.categoryTop;
        EXPECT_STREQ(widget->speedText, "1.8 km/h") << row.categoryTop;
        if (row.best != nullptr) {
            EXPECT_STREQ(widget->bestText, row.best) << row.categoryTop;
        } else {
            // 1e30 m/s in km/h has 31 digits before the decimal point, so the text has to be cut.
            // Only its length is checked, not its digits.
            EXPECT_EQ(std::strlen(widget->bestText), 19u) << row.categoryTop;
        }
    }
}

TEST_F(SpeedTrap, ReadingStaysUpForTheDisplayDuration) {
    // Two completed laps meet the default lapsBeforeDisplay of 2. With fewer the reading would
    // wait and its flag would never be cleared.
    driver.totalLaps = 2;
    category.topSpeedLapDistance = 1000.0;
    Sample(0, 0, 90, 1000, false, true, 10.0);
    Sample(0, 0, 88, 1000, false, true, 10.0);
    ASSERT_TRUE(driver.trapShown);
    // The frame times below rest on this default: a reading taken at 10.0 ends at 14.0, the end
    // itself being already over.
    ASSERT_EQ(widget->displayDuration, 4);
    const struct {
        double clock;
        bool shown;
    } frames[] = {{10.0, true}, {12.0, true}, {13.999, true}, {14.0, false}, {14.1, false}};
    // The frames share one driver and run in rising time. The flag cleared at 14.0 stays cleared,
    // which the frame at 14.1 confirms.
    for (const auto& frame : frames) {
        Render(frame.clock);
        EXPECT_EQ(driver.trapShown, frame.shown) << frame.clock;
    }
}

// A reading waits while it cannot be shown: too early in the race, hidden, or in a replay.
TEST_F(SpeedTrap, ReadingThatCannotBeShownKeepsItsFlag) {
    Build(kWidgetFile, "[Profiles]\ncount=2\n[Profile.2]\nSpeedTrap.hide=1\n");
    ASSERT_EQ(widget->lapsBeforeDisplay, 2);
    category.topSpeedLapDistance = 1000.0;
    Sample(0, 0, 90, 1000, false, true, 10.0);
    Sample(0, 0, 88, 1000, false, true, 10.0);
    ASSERT_TRUE(driver.trapShown);

    // The reading taken at 10.0 runs out at 14.0, so a frame at 20.0 would clear the flag if the
    // widget were on show. That the flag survives these frames proves that each obstacle is
    // checked before the time.
    driver.totalLaps = 1;
    Render(20.0);
    EXPECT_TRUE(driver.trapShown) << "one lap of two completed";
    driver.totalLaps = 2;
    // Render counts profiles from 0, so index 1 is [Profile.2], the hidden one.
    Render(20.0, 1);
    EXPECT_TRUE(driver.trapShown) << "hidden in the profile";
    // The flag is shared by the whole program. It is set back before the next check, so that later
    // frames and later tests don't run as a replay.
    orvane::replayActive = true;
    Render(20.0);
    orvane::replayActive = false;
    EXPECT_TRUE(driver.trapShown) << "in a replay";
    Render(13.0);
    EXPECT_TRUE(driver.trapShown) << "two laps completed, its time not over";
    // The same clock that left the flag alone three times now clears it, because nothing hinders
    // the display any more. This has to be the last frame, since the reading is gone afterwards.
    Render(20.0);
    EXPECT_FALSE(driver.trapShown) << "two laps completed, its time over";
}

TEST_F(SpeedTrap, KeysOfTheWidgetFile) {
    Build("[SpeedTrap]\navailable=1\ncompleted.laps.before.display=0\n"
          "display.duration.second=10\n");
    EXPECT_EQ(widget->lapsBeforeDisplay, 0);
    EXPECT_EQ(widget->displayDuration, 10);
    // The file has neither [SpeedTrap.Speed] nor [SpeedTrap.Best], and a missing section leaves
    // its element unavailable.
    EXPECT_FALSE(widget->speed.available);
    EXPECT_FALSE(widget->best.available);
}

TEST_F(SpeedTrap, NotAvailableMeasuresNothing) {
    Build("[SpeedTrap]\navailable=0\n");
    Sample(0, 0, 90, 1000);
    // These two samples would give a reading of 90 with an available widget. Here even the top
    // speeds must remain 0.
    Sample(0, 0, 80, 1000);
    EXPECT_DOUBLE_EQ(driver.topSpeed, 0.0);
    EXPECT_DOUBLE_EQ(category.topSpeed, 0.0);
    EXPECT_FALSE(driver.trapShown);
}

namespace {

// The plugin with the SpeedTrap available, fed by the scoring update as the host feeds it.
class SpeedTrapScoring : public testing::Test {
protected:
    // The files and the environment must be in place before WidgetsExist is asked, and the widget
    // has to exist before it is initialised. The ASSERTs stop the setup where a later line would
    // use a null pointer.
    void SetUp() override {
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n");
        folder.WriteFile("ui.ini", "[UI Widgets]\nSpeedTrap.ini=trap.ini\n"
                                   "DriverPanel.ini=panel.ini\n");
        folder.WriteFile("trap.ini", kWidgetFile);
        folder.WriteFile("panel.ini", "[Driver Panel]\navailable=1\n");
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        ASSERT_TRUE(plugin->WidgetsExist());
        ASSERT_NE(plugin->widgetSpeedTrap, nullptr);
        ScreenInfoV01 screen = {};
        plugin->widgetSpeedTrap->Initialize(screen, plugin->resources);
        // An unavailable widget measures nothing, so the tests below would fail for a reason that
        // has nothing to do with scoring.
        ASSERT_TRUE(plugin->widgetSpeedTrap->common.available);
        // Two cars of one category on a straight, the player second.
        script.Car(1, "Car 1").Place(1).LapDist(900);
        script.Car(2, "Car 2").Place(2).LapDist(800).Player(true);
    }

    // The speeds change from call to call while both cars keep their lap distances of 900 and 800
    // m. The plugin's clock gets the time before the step and the scoring data the time after it:
    // 10.0 and 10.2 on the first call.
    void Update(double speed1, double speed2) {
        script.Car(1, "Car 1").LocalVelocity(0, speed1);
        script.Car(2, "Car 2").LocalVelocity(0, speed2);
        plugin->pluginClock = time;
        plugin->UpdateScoring(script.Time(time += 0.2).Info());
    }

    const DriverInfo& Record(int32_t slot) { return plugin->driverInfoTable.at(slot); }

    PluginFolder folder;
    ScoringScript script;
    double time = 10.0;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

// Car 1 peaks at 90 and sets the category's point at 900 m, which puts the zone at 600 to 1100 m.
// Car 2 at 800 m is therefore inside, and its fall from 75 to 74 gives a reading as well. The
// texts show the player's 75 x 3.6 = 270.0 beside the category's 90 x 3.6 = 324.0.
TEST_F(SpeedTrapScoring, EveryCarIsMeasuredOnlyTheCategoryKeepsTheTopSpeed) {
    Update(80, 70);
    Update(90, 75);
    Update(85, 74);
    EXPECT_DOUBLE_EQ(Record(1).topSpeed, 90.0);
    EXPECT_DOUBLE_EQ(Record(2).topSpeed, 75.0);
    // Both cars must share one category entry, or begin() below could pick the entry of either
    // car.
    ASSERT_EQ(plugin->categoryTimingTable.size(), 1u);
    const TimingInfo& category = plugin->categoryTimingTable.begin()->second;
    EXPECT_DOUBLE_EQ(category.topSpeed, 90.0);
    EXPECT_DOUBLE_EQ(category.topSpeedLapDistance, 900.0);
    EXPECT_DOUBLE_EQ(plugin->overallTiming->topSpeed, 0.0) << "the field's record is not written";

    EXPECT_TRUE(Record(1).trapShown);
    EXPECT_TRUE(Record(2).trapShown);
    EXPECT_STREQ(plugin->widgetSpeedTrap->speedText, "270.0 km/h") << "the followed car's";
    EXPECT_STREQ(plugin->widgetSpeedTrap->bestText, "324.0 km/h");
}

TEST_F(SpeedTrapScoring, ConsoleNumberNineIsTheSpeedTrap) {
    // Comparing addresses shows that number 9 reaches this very widget's settings, not merely
    // settings with equal values.
    EXPECT_EQ(plugin->RemoteWidget(9), &plugin->widgetSpeedTrap->common);
}
