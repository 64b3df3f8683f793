// The Overtake banner without drawing: its queue, the display cycle over a clock the test
// advances, the places shown, the moves of the two boxes, and the overtakes the plugin's
// scoring update hands it. Nothing here reads what was drawn, so these cases run on both
// builds.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "PluginFolder.h"
#include "ScoringScript.h"
#include "TempFolder.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/events/WidgetOvertake.h"

using orvane::DriverInfo;
using orvane::ExampleInternalsPlugin;
using orvane::WidgetOvertake;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Two boxes at the origin 0, 0: the overtaker's above the overtaken one's.
const char* const kStackedBoxes = "[Overtake.Winner]\navailable=1\ntext.left=100\ntext.top=0\n"
                                  "text.right=400\ntext.bottom=40\n"
                                  "[Overtake.Looser]\navailable=1\ntext.left=100\ntext.top=50\n"
                                  "text.right=400\ntext.bottom=90\n";

DriverInfo Car(const std::string& name) {
    DriverInfo car;
    orvane::CopyText(car.displayName, name.c_str());
    return car;
}

std::string Numbered(int n) {
    return "Car " + std::to_string(n);
}

class Overtake : public testing::Test {
protected:
    void TearDown() override { orvane::replayActive = false; }

    // mainKeys go into [Overtake]; elements are whole sections of their own.
    void Build(const std::string& mainKeys, const std::string& elements = kStackedBoxes,
               float scaleX = 1.0f) {
        temp.Write("Orvane/ui.ini", "[UI Widgets]\nOvertake.ini=overtake.ini\n");
        temp.Write("Orvane/overtake.ini",
                   "[Overtake]\navailable=1\nimage.left=0\nimage.top=0\n" + mainKeys + elements);
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        widget = std::make_unique<WidgetOvertake>(base.c_str(), ui.c_str());
        resources.scaleX = scaleX;
        widget->Initialize(screen, resources);
        ASSERT_TRUE(widget->common.available);
    }

    void Queue(double clock, const std::string& winner, const std::string& looser, uint8_t oldPlace,
               uint8_t newPlace) {
        widget->OnOvertake(clock, Car(looser), Car(winner), oldPlace, newPlace);
    }

    // Starts the head at clock 1.0 and renders at 1.0 + elapsed.
    void RenderAt(double elapsed) {
        widget->Update(1.0);
        ASSERT_TRUE(widget->displaying);
        widget->Render(0, screen, resources, 1.0 + elapsed);
    }

    std::vector<std::string> Winners() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < widget->QueueCount(); ++i) {
            names.push_back(widget->queue.At(i).overtaker);
        }
        return names;
    }

    TempFolder temp;
    orvane::DrawingResources resources;
    ScreenInfoV01 screen = {};
    std::unique_ptr<WidgetOvertake> widget;
};

TEST_F(Overtake, AtTheDefaultsEachOvertakeShowsTwoSecondsAndTheNextAnUpdateLater) {
    Build("");
    // A car from fifth to third: one entry, then a second one waiting.
    Queue(1.0, "Dora", "Carl", 5, 3);
    Queue(1.0, "Emil", "Dora", 4, 3);
    struct Step {
        double clock;
        bool displaying;
        std::size_t queued;
        const char* front;
        const char* back;
        const char* overtaker; // the head
    };
    const Step steps[] = {
        {1.0, true, 2, "3", "5", "Dora"},   // starts: the old place behind
        {1.25, true, 2, "3", "5", "Dora"},  // before the swap
        {1.5, true, 2, "3", "4", "Dora"},   // the swap begins: the place behind the new one
        {2.5, true, 2, "3", "4", "Dora"},   // the swap ends
        {3.0, true, 2, "3", "4", "Dora"},   // 2.0 s on screen: still there
        {3.25, false, 1, "3", "4", "Emil"}, // the first update after: gone
        {3.5, true, 1, "3", "4", "Emil"},   // the next one starts an update later
        {4.0, true, 1, "3", "4", "Emil"},   {5.75, false, 0, "3", "4", ""},
        {6.0, false, 0, "3", "4", ""},
    };
    for (const Step& step : steps) {
        widget->Update(step.clock);
        const std::string at = "clock " + std::to_string(step.clock);
        EXPECT_EQ(widget->displaying, step.displaying) << at;
        EXPECT_EQ(widget->QueueCount(), step.queued) << at;
        EXPECT_STREQ(widget->frontPlaceText, step.front) << at;
        EXPECT_STREQ(widget->backPlaceText, step.back) << at;
        EXPECT_EQ(step.queued > 0 ? std::string(widget->queue.Front().overtaker) : "",
                  step.overtaker)
            << at;
    }
}

TEST_F(Overtake, TheQueueHoldsOneMoreThanTheBufferizedCountAndDropsTheNewOnes) {
    struct Case {
        const char* keys;
        std::size_t held;
    };
    // A count that would wrap when one is added, or would overrun the 51 entries, holds
    // the queue in its room.
    const Case cases[] = {
        {"", 3},
        {"max.overtake.bufferized=0\n", 1},
        {"max.overtake.bufferized=-5\n", 1},
        {"max.overtake.bufferized=-2147483648\n", 1},
        {"max.overtake.bufferized=49\n", 50},
        {"max.overtake.bufferized=50\n", 51},
        {"max.overtake.bufferized=51\n", 51},
        {"max.overtake.bufferized=2147483647\n", 51},
    };
    for (const Case& c : cases) {
        Build(c.keys);
        // More overtakes in one update than any queue holds.
        for (int n = 1; n <= 60; ++n) {
            Queue(1.0, Numbered(n), "Looser", 9, 8);
        }
        EXPECT_EQ(widget->MaxQueued(), c.held) << c.keys;
        ASSERT_EQ(widget->QueueCount(), c.held) << c.keys;
        std::vector<std::string> first;
        for (std::size_t n = 1; n <= c.held; ++n) {
            first.push_back(Numbered(static_cast<int>(n)));
        }
        EXPECT_EQ(Winners(), first) << c.keys << ": the first ones, in the order they came";
    }
}

TEST_F(Overtake, AFullQueueTakesNewOnesAgainOnceTheHeadHasGone) {
    Build("");
    for (int n = 1; n <= 4; ++n) {
        Queue(1.0, Numbered(n), "Looser", 9, 8);
    }
    EXPECT_EQ(Winners(), (std::vector<std::string>{"Car 1", "Car 2", "Car 3"}));
    widget->Update(1.0);
    Queue(1.5, "Car 5", "Looser", 9, 8);
    EXPECT_EQ(Winners().size(), 3u) << "the one on screen still counts";
    widget->Update(3.5);
    Queue(3.5, "Car 6", "Looser", 9, 8);
    EXPECT_EQ(Winners(), (std::vector<std::string>{"Car 2", "Car 3", "Car 6"}));
}

TEST_F(Overtake, OvertakesUntilTheInhibitionHasPassedAreDropped) {
    struct Case {
        const char* keys;
        double clock;
        bool queued;
    };
    const Case cases[] = {
        {"", 0.0, false}, // the default 0: an overtake at 0 exactly is dropped too
        {"", 0.001, true},
        {"inhibition.duration=5\n", 4.9, false},
        {"inhibition.duration=5\n", 5.0, false},
        {"inhibition.duration=5\n", 5.01, true},
        {"inhibition.duration=-3\n", 0.0, true},
        {"", kNaN, false},
    };
    for (const Case& c : cases) {
        Build(c.keys);
        Queue(c.clock, "Dora", "Carl", 4, 3);
        EXPECT_EQ(widget->QueueCount(), c.queued ? 1u : 0u) << c.keys << " at " << c.clock;
    }
}

TEST_F(Overtake, ThePlacesShownAreTheNewOneAndTheOneBehindIt) {
    struct Case {
        uint8_t oldPlace;
        uint8_t newPlace;
        const char* front;
        const char* backBefore;
        const char* backAfter;
    };
    const Case cases[] = {
        {5, 3, "3", "5", "4"}, // two places gained at once
        {2, 1, "1", "2", "2"},
        {255, 254, "254", "255", "255"},
        // The place behind 255 is worked out in int, not in the place's own byte.
        {255, 255, "255", "255", "256"},
    };
    for (const Case& c : cases) {
        Build("");
        Queue(1.0, "Dora", "Carl", c.oldPlace, c.newPlace);
        const std::string label = std::to_string(c.oldPlace) + " -> " + std::to_string(c.newPlace);
        widget->Update(1.0);
        EXPECT_STREQ(widget->frontPlaceText, c.front) << label;
        EXPECT_STREQ(widget->backPlaceText, c.backBefore) << label;
        widget->Update(2.0);
        EXPECT_STREQ(widget->frontPlaceText, c.front) << label;
        EXPECT_STREQ(widget->backPlaceText, c.backAfter) << label;
        widget->Update(2.75);
        EXPECT_STREQ(widget->backPlaceText, c.backAfter) << label << ", in the hold";
    }
}

TEST_F(Overtake, TheProgressRunsFromNoneToAllOverTheSwap) {
    struct Case {
        const char* keys;
        double elapsed;
        double progress;
    };
    const Case cases[] = {
        {"", -1.0, 0.0},
        {"", 0.0, 0.0},
        {"", 0.5, 0.0},
        {"", 1.0, 0.5},
        {"", 1.5, 1.0},
        {"", 10.0, 1.0},
        {"", kNaN, 0.0},
        // A swap of no length jumps at its start: no 0 / 0.
        {"millisecond.for.animation=0\n", 0.4999, 0.0},
        {"millisecond.for.animation=0\n", 0.5, 1.0},
        {"millisecond.for.animation=0\n", 0.6, 1.0},
        {"millisecond.for.animation=0\nmillisecond.before.animation=0\n", 0.0, 1.0},
        {"millisecond.for.animation=-1000\n", 0.5, 1.0},
    };
    for (const Case& c : cases) {
        Build(c.keys);
        Queue(1.0, "Dora", "Carl", 4, 3);
        widget->Update(1.0);
        EXPECT_EQ(widget->Progress(1.0 + c.elapsed), c.progress) << c.keys << " at " << c.elapsed;
    }
}

TEST_F(Overtake, DurationsOfNoneOrLessShowTheOvertakeForOneUpdate) {
    // A file value that is no number reads as 0 milliseconds; a negative one counts as 0,
    // so the banner always leaves and never divides by its swap.
    for (const char* value : {"0", "-500", "-2147483648", "NaN"}) {
        const std::string v = value;
        Build("millisecond.before.animation=" + v + "\nmillisecond.for.animation=" + v +
              "\nmillisecond.after.animation=" + v + "\n");
        EXPECT_EQ(widget->timeBeforeAnimation, 0.0) << value;
        EXPECT_EQ(widget->timeForAnimation, 0.0) << value;
        EXPECT_EQ(widget->timeAfterAnimation, 0.0) << value;
        Queue(1.0, "Dora", "Carl", 4, 3);
        widget->Update(1.0);
        EXPECT_EQ(widget->Progress(1.0), 1.0) << value;
        widget->Update(1.0); // a frozen clock: on screen, the swap done
        EXPECT_TRUE(widget->displaying) << value;
        EXPECT_STREQ(widget->backPlaceText, "4") << value;
        widget->Update(1.2);
        EXPECT_FALSE(widget->displaying) << value;
        EXPECT_EQ(widget->QueueCount(), 0u) << value;
    }
}

TEST_F(Overtake, BeforeAnyOvertakeTheDisplayHasItsStartingValues) {
    Build("");
    EXPECT_EQ(widget->displayStart, 0.0);
    EXPECT_FALSE(widget->displaying);
    EXPECT_EQ(widget->Progress(0.0), 0.0);
    widget->Update(5.0);
    widget->Render(0, screen, resources, 5.0);
    EXPECT_FALSE(widget->displaying);
    EXPECT_EQ(widget->winner.moveX, 0);
}

TEST_F(Overtake, TheBoxesTradePlacesTheOvertakerBulgingSideways) {
    struct Case {
        const char* name;
        const char* mainKeys;
        std::string elements;
        float scaleX;
        double elapsed;
        int32_t winnerX, winnerY, looserX, looserY;
    };
    // The overtaker's box right of the overtaken one's, 200 pixels apart, on one line.
    const std::string sideBySide =
        "[Overtake.Winner]\navailable=1\ntext.left=300\ntext.right=500\ntext.bottom=40\n"
        "[Overtake.Looser]\navailable=1\ntext.left=100\ntext.right=300\ntext.bottom=40\n";
    const char* const noSwapTime = "millisecond.for.animation=0\n";
    const Case cases[] = {
        {"stacked, before the swap", "", kStackedBoxes, 1.0f, 0.25, 0, 0, 0, 0},
        {"stacked, at its start", "", kStackedBoxes, 1.0f, 0.5, 0, 0, 0, 0},
        // sin(3.14159 x 0.5) x 10 lies just below 10.
        {"stacked, half way", "", kStackedBoxes, 1.0f, 1.0, 9, 25, 0, -25},
        {"stacked, at its end", "", kStackedBoxes, 1.0f, 1.5, 0, 50, 0, -50},
        {"stacked, in the hold", "", kStackedBoxes, 1.0f, 1.9, 0, 50, 0, -50},
        // An amplitude of 10 x 1.58 truncated to 15, not rounded to 16; just below it.
        {"stacked, half way at scale 1.58", "", kStackedBoxes, 1.58f, 1.0, 14, 25, 0, -25},
        // The overtaker travels left: its bulge must not leave it a pixel short.
        {"side by side, at its end", "", sideBySide, 1.0f, 1.5, -200, 0, 200, 0},
        {"side by side, half way", "", sideBySide, 1.0f, 1.0, -91, 0, 100, 0},
        // No swap time: a jump at its start, no movement.
        {"no swap time, before", noSwapTime, kStackedBoxes, 1.0f, 0.49, 0, 0, 0, 0},
        {"no swap time, at the start", noSwapTime, kStackedBoxes, 1.0f, 0.5, 0, 50, 0, -50},
    };
    for (const Case& c : cases) {
        Build(c.mainKeys, c.elements, c.scaleX);
        Queue(1.0, "Dora", "Carl", 4, 3);
        RenderAt(c.elapsed);
        EXPECT_EQ(widget->bulgeAmplitude, c.scaleX == 1.0f ? 10 : 15) << c.name;
        EXPECT_EQ(widget->winner.moveX, c.winnerX) << c.name;
        EXPECT_EQ(widget->winner.moveY, c.winnerY) << c.name;
        EXPECT_EQ(widget->looser.moveX, c.looserX) << c.name;
        EXPECT_EQ(widget->looser.moveY, c.looserY) << c.name;
    }
}

TEST_F(Overtake, EachEntryKeepsItsOwnCopiesOfTheNames) {
    Build("");
    DriverInfo overtaker = Car("Dora");
    DriverInfo overtaken = Car("Carl");
    // A name of the full 32 characters keeps its terminator.
    const std::string longName(32, 'W');
    orvane::CopyText(overtaker.displayName, longName.c_str());
    widget->OnOvertake(1.0, overtaken, overtaker, 4, 3);
    orvane::CopyText(overtaker.displayName, "Someone else");
    orvane::CopyText(overtaken.displayName, "Someone else");
    EXPECT_EQ(std::string(widget->queue.Front().overtaker), longName);
    EXPECT_STREQ(widget->queue.Front().overtaken, "Carl");
    EXPECT_EQ(widget->queue.Front().oldPlace, 4);
    EXPECT_EQ(widget->queue.Front().newPlace, 3);
}

TEST_F(Overtake, ANewSessionTakesTheBannerDownAndEmptiesTheQueue) {
    Build("");
    Queue(1.0, "Dora", "Carl", 4, 3);
    Queue(1.0, "Emil", "Dora", 5, 4);
    widget->Update(1.0);
    ASSERT_TRUE(widget->displaying);
    widget->StartSession();
    EXPECT_FALSE(widget->displaying);
    EXPECT_EQ(widget->QueueCount(), 0u);
    widget->Update(0.2);
    EXPECT_FALSE(widget->displaying) << "nothing left to show";
    Queue(0.4, "Fritz", "Emil", 2, 1);
    widget->Update(0.4);
    EXPECT_TRUE(widget->displaying);
    EXPECT_EQ(widget->displayStart, 0.4);
    EXPECT_STREQ(widget->queue.Front().overtaker, "Fritz");
    EXPECT_STREQ(widget->frontPlaceText, "1");
    EXPECT_STREQ(widget->backPlaceText, "2");
}

// The banner fed by the plugin's scoring update, as the host drives it.
class OvertakeScoring : public testing::Test {
protected:
    void SetUp() override {
        folder.WriteFile("Orvane.ini", "[UI]\nini=ui.ini\n");
        folder.WriteFile("ui.ini", "[UI Widgets]\nOvertake.ini=overtake.ini\n"
                                   "DriverPanel.ini=panel.ini\n");
        folder.WriteFile("overtake.ini", std::string("[Overtake]\navailable=1\n") + kStackedBoxes);
        folder.WriteFile("panel.ini", "[Driver Panel]\navailable=1\n");
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        ASSERT_TRUE(plugin->WidgetsExist());
        ASSERT_NE(plugin->widgetOvertake, nullptr);
        ScreenInfoV01 screen = {};
        plugin->widgetOvertake->Initialize(screen, plugin->resources);
        ASSERT_TRUE(plugin->widgetOvertake->common.available);
        plugin->StartSession();
        for (int slot = 1; slot <= 5; ++slot) {
            script.Car(slot, "Car " + std::to_string(slot)).Place(static_cast<uint8_t>(slot));
        }
    }

    // A scoring update 0.25 s of the plugin's clock after the last.
    void Update() {
        plugin->UpdateHardware(0.25);
        plugin->UpdateScoring(script.Time(time += 0.25).Info());
    }

    PluginFolder folder;
    ScoringScript script;
    double time = 10.0;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

TEST_F(OvertakeScoring, AnOvertakeInTheScoringUpdateQueuesABannerWithBothNames) {
    Update();
    Update();
    const WidgetOvertake& widget = *plugin->widgetOvertake;
    EXPECT_EQ(widget.QueueCount(), 0u) << "cars first seen overtake nobody";
    // Car 5 from fifth to third: one overtake, against the car that held third.
    script.Car(5, "Car 5").Place(3);
    script.Car(3, "Car 3").Place(4);
    script.Car(4, "Car 4").Place(5);
    Update();
    ASSERT_EQ(widget.QueueCount(), 1u);
    EXPECT_STREQ(widget.queue.Front().overtaker, "Car 5");
    EXPECT_STREQ(widget.queue.Front().overtaken, "Car 3") << "not the overtaker twice";
    EXPECT_EQ(widget.queue.Front().oldPlace, 5);
    EXPECT_EQ(widget.queue.Front().newPlace, 3);
    EXPECT_TRUE(widget.displaying) << "the update after the passes starts it";
    EXPECT_STREQ(widget.frontPlaceText, "3");
    EXPECT_STREQ(widget.backPlaceText, "5");
    Update();
    Update();
    EXPECT_STREQ(widget.backPlaceText, "4");
}

TEST_F(OvertakeScoring, ASessionRestartWhileABannerShowsStartsEmpty) {
    Update();
    script.Car(2, "Car 2").Place(1);
    script.Car(1, "Car 1").Place(2);
    Update();
    ASSERT_TRUE(plugin->widgetOvertake->displaying);
    plugin->StartSession();
    EXPECT_FALSE(plugin->widgetOvertake->displaying);
    EXPECT_EQ(plugin->widgetOvertake->QueueCount(), 0u);
    Update();
    EXPECT_FALSE(plugin->widgetOvertake->displaying)
        << "the new session's first update brings nothing back";
}

} // namespace
