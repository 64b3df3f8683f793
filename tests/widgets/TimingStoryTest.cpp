// The race's timing story through the plugin: a scripted race fed to UpdateScoring and
// drawn by the render callbacks, the Driver Timing panel of the followed car and the
// CuttingLineGap board read back from the Direct3D stand-in's draw log.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "PluginFolder.h"
#include "ScoringScript.h"
#include "StandingsLayouts.h"
#include "TestPictures.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/DriverTiming.h"
#include "widgets/standings/WidgetCuttingLineGap.h"

using orvane::ExampleInternalsPlugin;
using standin::DrawRecord;

namespace {

constexpr uint8_t kOnTrack = 3;
constexpr int32_t kFocused = 2;
constexpr const char* kNone = "--:--.---";
constexpr long kPanelTop = 550; // the panel's origin
constexpr long kRowPitch = 30;  // one group of the panel per row

// The index is the element's row in the panel, and Panel tells tags from times by the same order,
// so the two must change together. Names outside the table, such as one ending in .Better, are
// variants and give -1.
int GroupOf(const std::string& element) {
    const char* const bases[] = {"S1.Tag",   "S1.Value", "S2.Tag",  "S2.Value", "S3.Tag",
                                 "S3.Value", "Gap",      "Laptime", "SelfBest", "LeaderBest"};
    for (int g = 0; g < 10; ++g) {
        if (element == bases[g]) {
            return g;
        }
    }
    return -1;
}

// Bases get a row; variants inherit it and draw in font 2 (Better, InCat), 3 (Worst,
// AllCat) or 4 (Best).
std::string PanelKeys(const std::string& element) {
    const int group = GroupOf(element);
    if (group >= 0) {
        const std::string top = std::to_string(kRowPitch * group);
        return "text.left=0\ntext.right=200\ntext.top=" + top +
               "\ntext.bottom=" + std::to_string(kRowPitch * group + 20) + "\n";
    }
    // The size test runs first, so the subtraction of the unsigned sizes cannot wrap around for a
    // name shorter than the ending.
    const auto endsWith = [&](const std::string& ending) {
        return element.size() > ending.size() &&
               element.compare(element.size() - ending.size(), ending.size(), ending) == 0;
    };
    if (endsWith(".Better") || endsWith(".IfBestInCat")) {
        return "text.font.id=2\n";
    }
    if (endsWith(".Worst") || endsWith(".IfBestAllCat")) {
        return "text.font.id=3\n";
    }
    return "text.font.id=4\n";
}

// The board: names and data texts of cells 16 px apart, two columns of four.
const char* const kBoard =
    "[CuttingLineGap]\navailable=1\nimage.id=1\ndisplay.starting.at.completed.laps=3\n"
    "display.every.completed.laps=100\n"
    "[CuttingLineGap.DriverName]\navailable=1\ntext.font.id=4\ntext.left=50\ntext.right=150\n"
    "text.top=0\ntext.bottom=20\n"
    "[CuttingLineGap.Data]\navailable=1\ntext.font.id=5\ntext.left=160\ntext.right=175\n"
    "text.top=0\ntext.bottom=20\n";

// What the panel drew, row by row: "text" for a base, "text/Variant" for a variant.
std::vector<std::string> Panel(const std::vector<DrawRecord>& log) {
    // Lines come out in drawing order and are not sorted by row, so the comparisons with the
    // expected lists check the order too.
    std::vector<std::string> drawn;
    for (const DrawRecord& record : log) {
        if (record.kind != DrawRecord::Kind::Text || record.rect.top < kPanelTop) {
            continue;
        }
        // The row tells tags from times, because fonts 2 and 3 serve both: Courier at 550 is row
        // 0, a tag, and means InCat; Courier at 580 is row 1, a split, and means Better.
        const long row = (record.rect.top - kPanelTop) / kRowPitch;
        const bool tag = row == 0 || row == 2 || row == 4;
        std::string variant;
        if (record.fontFace == "Courier") {
            variant = tag ? "/InCat" : "/Better";
        } else if (record.fontFace == "Verdana") {
            variant = tag ? "/AllCat" : "/Worst";
        } else if (record.fontFace == "Tahoma") {
            variant = "/Best";
        }
        drawn.push_back(record.text + variant);
    }
    return drawn;
}

// What the board drew, cell by cell: "name data".
std::vector<std::string> Board(const std::vector<DrawRecord>& log) {
    std::vector<std::string> cells;
    for (const DrawRecord& record : log) {
        if (record.kind != DrawRecord::Kind::Text || record.rect.top >= kPanelTop) {
            continue;
        }
        // A name in Tahoma opens a cell and the Georgia text after it joins that cell, as Bert and
        // then +1.400 become one entry. This relies on the board drawing a name before its data;
        // data with no name ahead of it is left out.
        if (record.fontFace == "Tahoma") {
            cells.push_back(record.text);
        } else if (record.fontFace == "Georgia" && !cells.empty()) {
            cells.back() += " " + record.text;
        }
    }
    return cells;
}

const char* const kNames[] = {"Anna", "Bert", "Carl", "Dora", "Emil"};

using Texts = std::vector<std::string>;

// One moment of the race: what the script does, the scoring update at t, then one drawn
// frame and what it must show (and, where it matters, where).
struct Step {
    // Seconds of race time. Steps must ascend, since the plugin keeps its state from one to the
    // next and an expected text can depend on laps several steps back.
    double t;
    const char* what;
    std::function<void()> script;
    Texts panel;
    Texts board;
    std::function<void(const std::vector<DrawRecord>&)> check = nullptr;
};

// Drives the plugin through its callbacks. The script holds the host's view of the field, At sends
// it, Frame draws it, and Panel and Board turn the draw log into texts. A test changes the script
// and then calls At and Frame; without At the plugin is not told of the change.
class TimingStory : public testing::Test {
protected:
    TimingStory() : device(standin::CreateDevice(1920, 1080)) {
        standin::SetRasterizing(device, false);
    }
    ~TimingStory() override {
        // The plugin was given this device and goes first, so it can release what it made on the
        // device while that still exists.
        plugin.reset();
        device->Release();
    }

    void SetUp() override {
        // The files form a chain: Orvane.ini names ui.ini, which names the two widget files. They
        // must exist before Start, whose first frame configures the widgets. PanelKeys supplies
        // the keys for the panel's elements.
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n");
        folder.WriteFile("ui.ini", "[Resolution]\nwidth=1920\nheight=1080\n" +
                                       CuttingLineGapResources() +
                                       "[UI Widgets]\nDriverTiming.ini=timing.ini\n"
                                       "CuttingLineGap.ini=cut.ini\n");
        folder.WriteFile("timing.ini", DriverTimingLayout(10, &PanelKeys));
        folder.WriteFile("cut.ini", kBoard);
        folder.WriteFile("main.bmp", Bitmap(20, 20, 200, 0, 0));
        folder.WriteFile("cell.bmp", Bitmap(10, 10, 0, 200, 0));
        Start(5);
    }

    // A new plugin and race of this many cars, configured on its first frame.
    void Start(int cars) {
        script = ScoringScript();
        plugin.reset();
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        // At loops up to this count and reads the host override, so both must be set before the
        // first update below.
        this->cars = cars;
        hostTimeIntoLap.reset();
        plugin->StartSession();
        plugin->InitScreen(Screen());
        // Two categories: P1 at places 1, 2 and 4, GT3 at 3 and 5; Bert is the player.
        for (int slot = 1; slot <= cars; ++slot) {
            script.Car(slot, Name(slot))
                .VehicleClass(slot == 3 || slot == 5 ? "GT3" : "P1")
                .LapStart(10.0);
        }
        Car(kFocused).Player(true);
        At(10.5);
        Frame(); // the first frame configures the widgets, as in the simulation
        ASSERT_TRUE(plugin->driverTiming->common.initialized);
        ASSERT_TRUE(plugin->widgetCuttingLineGap->common.available);
    }

    ScreenInfoV01 Screen() {
        ScreenInfoV01 screen = {};
        screen.mAppWindow = &windowTag;
        screen.mDevice = device;
        screen.mWidth = 1920;
        screen.mHeight = 1080;
        screen.mOptionsLocation = kOnTrack;
        return screen;
    }

    static std::string Name(int slot) {
        return slot <= 5 ? kNames[slot - 1] : "Car " + std::to_string(slot);
    }
    ScoringScript::Vehicle& Car(int slot) { return script.Car(slot, Name(slot)); }

    // A scoring update at t: every car's time into its lap follows its lap start, unless
    // the host sends the followed car's own.
    void At(double t) {
        // The time is worked out anew for the whole field on each update: a lap started at 100
        // gives 10 at 110. A script step therefore sets LapStart and leaves mTimeIntoLap alone.
        for (int slot = 1; slot <= cars; ++slot) {
            VehicleScoringInfoV01& record = Car(slot).Record();
            record.mTimeIntoLap = t - record.mLapStartET;
        }
        // Comes after the loop, which would otherwise overwrite the host's value.
        if (hostTimeIntoLap) {
            Car(kFocused).Record().mTimeIntoLap = *hostTimeIntoLap;
        }
        plugin->UpdateScoring(script.Time(t).Info());
    }

    // The car completes a lap at t with these splits; its best when faster.
    ScoringScript::Vehicle& Line(int slot, int16_t laps, double t, double s1, double s2,
                                 double lap) {
        ScoringScript::Vehicle& car = Car(slot);
        const double best = car.Record().mBestLapTime;
        // The current splits go back to -1 for the new lap while the finished lap moves to Last.
        // Splits are cumulative: 30.0, 61.0, 90.0 means a second sector of 31.0 and a third of
        // 29.0.
        car.Laps(laps).LapStart(t).Current(-1.0, -1.0).Last(s1, s2, lap);
        // A best of 0 or less means none yet, so the first lap is taken as it is. An equal lap
        // leaves the best alone, as Anna's second 89.0 does.
        if (best <= 0.0 || lap < best) {
            car.Best(s1, s2, lap);
        }
        return car;
    }

    // Draws one frame from the state of the last update. It may be called again without a new At,
    // which shows what a change such as Pin does on its own. The reference is to the device's log,
    // so read it before the next Frame.
    const std::vector<DrawRecord>& Frame() {
        standin::ClearFrame(device, 0xFF000000);
        plugin->RenderScreenBeforeOverlays(Screen());
        return standin::DrawLog(device);
    }

    void Run(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.script) {
                step.script();
            }
            At(step.t);
            const auto& log = Frame();
            EXPECT_EQ(Panel(log), step.panel) << step.t << ": " << step.what;
            EXPECT_EQ(Board(log), step.board) << step.t << ": " << step.what;
            if (step.check) {
                step.check(log);
            }
        }
    }

    void Pin(bool pinned) { plugin->driverTiming->pinned = pinned; }

    int windowTag = 0;
    int cars = 0;
    // When set, At sends this as the followed car's time into its lap in place of t minus the lap
    // start. It stays set until a test or Start clears it.
    std::optional<double> hostTimeIntoLap;
    PluginFolder folder;
    ScoringScript script;
    IDirect3DDevice9* device;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

// Lap starts and lap times add up throughout: Bert crosses at 10 + 90 = 100, then at 100 + 89.5 =
// 189.5 and at 189.5 + 88.9 = 278.4. Moving one crossing therefore means moving the later ones,
// and the running times expected between them.
TEST_F(TimingStory, LapsSplitsTheBoardAPitStopARetirementAndTheFlag) {
    const orvane::WidgetCuttingLineGap& board = *plugin->widgetCuttingLineGap;
    auto with = [](Texts panel, const Texts& bests) {
        panel.insert(panel.end(), bests.begin(), bests.end());
        return panel;
    };
    const Texts opened = {"Anna Lap 3", "Bert +1.400"};
    const Texts filled = {"Anna Lap 3", "Bert +1.400", "Carl DNF", "Dora IN PIT"};
    // Gaps add up from car to car: Bert 1.4, Carl 2.0 more, Dora 1.0, Emil 0.5, together 4.9.
    // Bert's part is the 1.4 frozen at his crossing, not the 0.3 he has closed to since.
    const Texts full = {"Anna Lap 3", "Bert +1.400", "Carl DNF", "Dora IN PIT", "Emil +4.900"};
    // Bert's 88.9 beats his own 89.5 by 0.6 and also Anna's 89.0, which makes it Best and sets the
    // leader's best to 1:28.900 as well.
    const Texts lap3 = {"S1/AllCat", "29.500/Better",   "S2/AllCat",     "1:00.200/Better",
                        "S3/AllCat", "1:28.900/Better", "-0.600/Better", "1:28.900/Best",
                        "1:28.900",  "1:28.900"};
    const std::vector<Step> steps = {
        {15.0, "5 s into the first lap the camera has just joined: no window", nullptr, {}, {}},
        {25.0,
         "pinned, live: the running time, no split yet",
         [&] { Pin(true); },
         with({"S1", "15.000", "S2", kNone, "S3", kNone, "", "15.000"}, {kNone, kNone}),
         {}},
        {40.0,
         "the first split, no best lap to compare: better, no gap",
         [&] { Car(kFocused).Current(30.0, -1.0); },
         with({"S1", "30.000/Better", "S2", "30.000", "S3", kNone, "0.000", "30.000"},
              {kNone, kNone}),
         {}},
        {71.0,
         "the second split",
         [&] { Car(kFocused).Current(30.0, 61.0); },
         with({"S1", "30.000/Better", "S2", "1:01.000/Better", "S3", "1:01.000", "0.000",
               "1:01.000"},
              {kNone, kNone}),
         {}},
        {100.0,
         "unpinned, the line of the first timed lap: the window, no gap",
         [&] {
             Pin(false);
             Line(1, 1, 99.0, 29.6, 60.4, 89.0);
             Line(kFocused, 1, 100.0, 30.0, 61.0, 90.0);
         },
         with({"S1", "30.000/Better", "S2", "1:01.000/Better", "S3", "1:30.000/Better", "0.000",
               "1:30.000"},
              {"1:30.000", "1:29.000"}),
         {}},
        {109.9,
         "9.9 s into the lap: still the window",
         nullptr,
         with({"S1", "30.000/Better", "S2", "1:01.000/Better", "S3", "1:30.000/Better", "0.000",
               "1:30.000"},
              {"1:30.000", "1:29.000"}),
         {}},
        {110.0, "10 s into the lap: the window has closed", nullptr, {}, {}},
        {129.8,
         "pinned, lap 2's first split against the best lap's",
         [&] {
             Pin(true);
             // The gap is 29.8 - 30.0 = -0.2 against the first split of the best lap. While the
             // second split is missing, S2 shows the running time, here also 29.8.
             Car(kFocused).Current(29.8, -1.0);
         },
         with({"S1", "29.800/Better", "S2", "29.800", "S3", kNone, "-0.200/Better", "29.800"},
              {"1:30.000", "1:29.000"}),
         {}},
        {161.5,
         "the second split slower: its gap replaces the first's",
         [&] { Car(kFocused).Current(29.8, 61.5); },
         with({"S1", "29.800/Better", "S2", "1:01.500/Worst", "S3", "1:01.500", "+0.500/Worst",
               "1:01.500"},
              {"1:30.000", "1:29.000"}),
         {}},
        {189.5,
         "unpinned, a new best that is not the field's: Better",
         [&] {
             Pin(false);
             Line(1, 2, 188.0, 29.6, 60.4, 89.0);
             Line(kFocused, 2, 189.5, 29.8, 61.5, 89.5);
         },
         with({"S1", "29.800/Better", "S2", "1:01.500/Worst", "S3", "1:29.500/Better",
               "-0.500/Better", "1:29.500/Better"},
              {"1:29.500", "1:29.000"}),
         {}},
        {199.5, "the window's 10 s are over", nullptr, {}, {}},
        {277.0,
         "the leader completes lap 3",
         [&] {
             // Line clears the current splits and the window keeps the last live texts of S1 and
             // S2, so these splits are sent in an update before Bert's line at 278.4; otherwise
             // the window would lack them.
             Car(kFocused).Current(29.5, 60.2);
             Line(1, 3, 277.0, 29.6, 60.4, 89.0);
         },
         {},
         {}},
        {277.25, "the lap hook one update later opens the board", nullptr, {}, {"Anna Lap 3"}},
        {278.4,
         "the followed car's best lap, the field's best: Best and every record tag",
         [&] { Line(kFocused, 3, 278.4, 29.5, 60.2, 88.9).TimeBehindNext(1.4); },
         lap3,
         {"Anna Lap 3"}},
        {278.65, "its crossing fills the board, the gap frozen at this frame", nullptr, lap3,
         opened},
        {279.0, "the car closes up: the drawn gap stays",
         [&] { Car(kFocused).TimeBehindNext(0.3); }, lap3, opened},
        {280.0, "the third car retires before its line",
         [&] { Car(3).Finish(2).TimeBehindNext(2.0); }, lap3, opened},
        {281.0, "the fourth car crosses in the pit lane",
         [&] { Line(4, 3, 281.0, 31.0, 63.0, 93.0).InPits(true).TimeBehindNext(1.0); }, lap3,
         opened},
        {281.25, "the retired car between the cuts is taken in with a gap", nullptr, lap3, filled,
         [&](const std::vector<DrawRecord>&) {
             // Index 2 is place 3. The gap is 1.4 + 2.0 = 3.4 and is kept in the snapshot although
             // the board draws DNF in its place.
             EXPECT_DOUBLE_EQ(board.snapshot[2].lineGap, 3.4);
             EXPECT_EQ(board.snapshot[2].finishStatus, 2);
         }},
        {283.5, "the last car crosses",
         [&] { Line(5, 3, 283.5, 31.5, 64.0, 94.0).TimeBehindNext(0.5); }, lap3, filled},
        {283.75, "it fills the fifth cell, the second column's first", nullptr, lap3, full,
         [&](const std::vector<DrawRecord>& log) {
             // Cells fill downwards, four to a column, with the next column 180 further right.
             // Dora in the fourth cell is three 16-pixel steps down, at 48; Emil is back at the
             // top.
             const DrawRecord* emil = TextOf(log, "Emil");
             ASSERT_NE(emil, nullptr);
             EXPECT_EQ(emil->rect.left, 50 + 180);
             EXPECT_EQ(emil->rect.top, 0);
             const DrawRecord* dora = TextOf(log, "Dora");
             ASSERT_NE(dora, nullptr);
             EXPECT_EQ(dora->rect.left, 50);
             EXPECT_EQ(dora->rect.top, 3 * 16);
         }},
        {286.7, "every running car drawn: the board stands 3 s", nullptr, lap3, full},
        {286.75, "and then closes", nullptr, lap3, {}},
        {288.5, "the window has closed 10 s into the lap", nullptr, {}, {}},
        {300.0,
         "pinned, in the pits before the first split: no times",
         [&] {
             Pin(true);
             Car(4).InPits(false);
             Car(kFocused).InPits(true).Current(-1.0, -1.0);
         },
         with({"S1/AllCat", kNone, "S2/AllCat", kNone, "S3/AllCat", kNone, "", kNone},
              {"1:28.900", "1:28.900"}),
         {}},
        {330.0,
         "out of the pits, a slow first split",
         [&] { Car(kFocused).InPits(false).Current(31.0, -1.0); },
         with({"S1/AllCat", "31.000/Worst", "S2/AllCat", "51.600", "S3/AllCat", kNone,
               "+1.500/Worst", "51.600"},
              {"1:28.900", "1:28.900"}),
         {}},
        {350.0,
         "a slow second split",
         [&] { Car(kFocused).Current(31.0, 62.5); },
         with({"S1/AllCat", "31.000/Worst", "S2/AllCat", "1:02.500/Worst", "S3/AllCat", "1:11.600",
               "+2.300/Worst", "1:11.600"},
              {"1:28.900", "1:28.900"}),
         {}},
        {369.3,
         "unpinned, a lap 2 s slower than the best: Worst",
         [&] {
             Pin(false);
             Line(kFocused, 4, 369.3, 31.0, 62.5, 90.9);
         },
         with({"S1/AllCat", "31.000/Worst", "S2/AllCat", "1:02.500/Worst", "S3/AllCat",
               "1:30.900/Worst", "+2.000/Worst", "1:30.900/Worst"},
              {"1:28.900", "1:28.900"}),
         {}},
        {459.0,
         "the chequered flag at the next line: unpinned, no window",
         [&] { Line(kFocused, 5, 459.0, 30.0, 61.0, 89.7).Finish(1); },
         {},
         {}},
        {459.5,
         "pinned, finished: no times, the records still tagged",
         [&] { Pin(true); },
         with({"S1/AllCat", kNone, "S2/AllCat", kNone, "S3/AllCat", kNone, "", kNone},
              {"1:28.900", "1:28.900"}),
         {}},
    };
    Run(steps);
}

TEST_F(TimingStory, HostTimesOutOfRangeAtTheLine) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // The line of lap 1 with no best lap: S1 and S2 keep the last live texts.
    const Texts window = {"S1",    "15.000",   "S2",  kNone, "S3", "1:30.000/Better",
                          "0.000", "1:30.000", kNone, kNone};
    const Texts live = {"S1", "0.000", "S2", kNone, "S3", kNone, "", "0.000", kNone, kNone};
    struct Row {
        const char* what;
        double timeIntoLap; // the host's, for the followed car
        double lastLap;
        Texts unpinned;
        Texts pinned;
    };
    // Negative times count as the start of the lap, so the window of the 90.0 lap opens and
    // pinning changes nothing. NaN and huge times open no window, and the pinned live view then
    // shows 0.000. A last lap of 0 or -1 opens none either, even at a sound time of 0.
    const Row rows[] = {
        {"a negative time into the lap", -5.0, 90.0, window, window},
        {"a time into the lap far below zero", -1e300, 90.0, window, window},
        {"a time into the lap that is no number", kNaN, 90.0, {}, live},
        {"a huge time into the lap", 1e300, 90.0, {}, live},
        {"the largest time into the lap", std::numeric_limits<double>::max(), 90.0, {}, live},
        {"a last lap of 0", 0.0, 0.0, {}, live},
        {"a last lap of -1", 0.0, -1.0, {}, live},
    };
    for (const Row& row : rows) {
        Start(5);
        At(25.0); // 15 s into the lap: the focus change is behind
        // Written out instead of calling Line, which would also set a best lap; the expected texts
        // need none.
        Car(kFocused).Laps(1).LapStart(100.0).Current(-1.0, -1.0).Last(30.0, 61.0, row.lastLap);
        hostTimeIntoLap = row.timeIntoLap;
        At(100.0);
        // This frame and the next draw the same update; the difference between them is the pin
        // alone.
        EXPECT_EQ(Panel(Frame()), row.unpinned) << row.what;
        Pin(true);
        EXPECT_EQ(Panel(Frame()), row.pinned) << row.what;
        Pin(false);
        // The host's next time into the lap is sound again.
        hostTimeIntoLap.reset();
        At(101.0);
        // At 101 the time into the lap is 1.0 again, and the window of the 90.0 lap appears even
        // after a NaN or huge time. With a last lap of 0 or -1 the panel stays empty.
        EXPECT_EQ(Panel(Frame()).empty(), row.lastLap <= 0.0) << row.what << ", 1 s later";
    }
}

TEST_F(TimingStory, TheFullFieldCrossesInOneUpdate) {
    struct Row {
        const char* what;
        int32_t hostCount; // mNumVehicles; 0 for the cars given
    };
    const Row rows[] = {{"255 cars", 0}, {"255 cars and a count of 1024", 1024}};
    for (const Row& row : rows) {
        Start(255);
        if (row.hostCount != 0) {
            script.NumVehicles(row.hostCount);
        }
        At(20.0);
        for (int slot = 1; slot <= 255; ++slot) {
            // The gaps add up by 0.1 per car, so Car 8, seven places behind Anna, is expected at
            // +0.700.
            Car(slot).Laps(3).LapStart(300.0).TimeBehindNext(0.1);
        }
        At(300.0);
        At(300.25); // the lap hook for all 255 at once
        const orvane::WidgetCuttingLineGap& board = *plugin->widgetCuttingLineGap;
        ASSERT_TRUE(board.boardActive) << row.what;
        EXPECT_EQ(board.cutPlace, 255) << row.what;
        EXPECT_EQ(board.snapshot[254].slotId, 255) << row.what;
        EXPECT_EQ(plugin->numVehicles, 255) << row.what;

        // Eight cells a page, a page every 3 s (the frame of a switch also draws the cells
        // of the page it leaves), until 45 s without a crossing close the board.
        int page = 0;
        // The times and the 3 s step are exact in binary, so the loop ends precisely at 345.25,
        // after 45 / 3 = 15 pages. They cover places 1 to 120; the board closes before it reaches
        // the rest of the field.
        for (double t = 300.25; t < 345.25; t += 3.0, ++page) {
            At(t);
            // This frame makes the switch and its log is not read; the next one holds the new
            // page's eight cells alone.
            Frame();
            const Texts cells = Board(Frame());
            ASSERT_EQ(cells.size(), 8u) << row.what << ", page " << page;
            for (int k = 0; k < 8; ++k) {
                // The trailing space keeps Car 9 from matching Car 90. Page 3 starts at 8 * 3 + 1
                // = 25.
                const std::string name = Name(8 * page + k + 1) + " ";
                EXPECT_EQ(cells[k].substr(0, name.size()), name) << row.what << ", page " << page;
            }
            if (page == 0) {
                EXPECT_EQ(cells[1], "Bert +0.100") << row.what;
                EXPECT_EQ(cells[7], "Car 8 +0.700") << row.what;
            }
        }
        EXPECT_EQ(page, 15) << row.what;
        At(345.25);
        EXPECT_TRUE(Board(Frame()).empty()) << row.what;
    }
}

TEST_F(TimingStory, TheFollowedCarLeavesTheFieldDuringItsWindow) {
    // Regression: the window of a car the host no longer sent stayed open, and the panel
    // went on drawing that car's lap until it was sent again.
    struct Row {
        const char* what;
        // Changes what the host sends and not the car's record, so the car can return later with
        // its lap intact.
        std::function<void(ScoringScript&)> leave;
    };
    const Row rows[] = {
        {"dropped from the array", [](ScoringScript& field) { field.NumVehicles(4); }},
        {"a field of no cars", [](ScoringScript& field) { field.NumVehicles(0); }},
        {"no array at all", [](ScoringScript& field) { field.NullVehicles(); }},
    };
    for (const Row& row : rows) {
        Start(5);
        // The camera follows the last car.
        plugin->focusedSlotId = 5;
        // Slot 5 is the last in the array, so a count of 4 drops exactly this car. The update at
        // 25 leaves 15.000 as the last live S1 text.
        At(25.0);
        // The first timed lap of the field, hence the best of car, category and race at once: the
        // three tags are AllCat and both best times read 1:30.000.
        Line(5, 1, 100.0, 31.0, 63.0, 90.0);
        At(100.5);
        const Texts window = {"S1/AllCat",       "15.000", "S2/AllCat", kNone,      "S3/AllCat",
                              "1:30.000/Better", "0.000",  "1:30.000",  "1:30.000", "1:30.000"};
        ASSERT_EQ(Panel(Frame()), window) << row.what;

        row.leave(script);
        // One second into the lap, well inside the window, so it is the car's absence and not the
        // 10 s that empties the panel.
        At(101.0);
        EXPECT_TRUE(Panel(Frame()).empty()) << row.what << ": a car no longer in the field";
        At(102.0);
        EXPECT_TRUE(Panel(Frame()).empty()) << row.what;
        Pin(true);
        EXPECT_TRUE(Panel(Frame()).empty()) << row.what << ", pinned: nobody to show";

        // Back in the field 3 s into its lap: the window of that lap again.
        Pin(false);
        script.NullVehicles(false).NumVehicles(5);
        At(103.0);
        EXPECT_EQ(Panel(Frame()), window) << row.what;
    }
}
