// The background, UI Info and the replay marker without drawing: what their files
// configure, the caption's text and rectangle, and the marker's blink cycle.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "core/ui/DrawingResources.h"
#include "widgets/events/WidgetBackground.h"
#include "widgets/events/WidgetReplay.h"
#include "widgets/events/WidgetUIInfo.h"

using orvane::DrawingResources;

namespace {

// One widget built from a layout naming its file, configured at the given scale.
class BackgroundInfoReplay : public testing::Test {
protected:
    // Writes a layout with a single entry and the widget's file, then constructs and initializes
    // the widget. No pictures or fonts are loaded: the scale is all that is set in the resources,
    // so configuration is tested without a device. The stem is the key in the layout and may
    // differ from the section's name in the widget file, as with UIInfo and [UI Info].
    template <typename Widget>
    std::unique_ptr<Widget> Build(const char* stem, const std::string& widgetFile,
                                  float scaleX = 1.0f, float scaleY = 1.0f) {
        temp.Write("Orvane/ui.ini", std::string("[UI Widgets]\n") + stem + ".ini=widget.ini\n");
        temp.Write("Orvane/widget.ini", widgetFile);
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        auto widget = std::make_unique<Widget>(base.c_str(), ui.c_str());
        // Set before Initialize, which scales the positions it reads. The resources are shared by
        // all widgets of a test, so both factors are written on each call and none lingers from
        // the row before.
        resources.scaleX = scaleX;
        resources.scaleY = scaleY;
        widget->Initialize(screen, resources);
        return widget;
    }

    // The keys are appended to the [Replay] section, so they are given without a header, each
    // ending in a newline.
    std::unique_ptr<orvane::WidgetReplay> Replay(const std::string& keys = "") {
        return Build<orvane::WidgetReplay>("Replay", "[Replay]\navailable=1\n" + keys);
    }

    TempFolder temp;
    DrawingResources resources;
    ScreenInfoV01 screen = {};
};

} // namespace

TEST_F(BackgroundInfoReplay, ReplayDefaultsShowTheFirstSecondOfEachSecondAndAHalf) {
    auto replay = Replay();
    ASSERT_TRUE(replay->common.available);
    EXPECT_TRUE(replay->blinking);
    // The file gives durations in milliseconds and the widget keeps them in seconds, the unit of
    // the clock.
    EXPECT_DOUBLE_EQ(replay->shownDuration, 1.0);
    EXPECT_DOUBLE_EQ(replay->hiddenDuration, 0.5);
    // Below zero stands for no cycle begun yet; the first call of BlinkShown replaces it with that
    // frame's time.
    EXPECT_DOUBLE_EQ(replay->blinkStart, -1.0);

    // Frames 0.1 s apart from 10.0 (kept off the cycle's edges): ten shown, five hidden,
    // the phase kept over eight cycles.
    EXPECT_TRUE(replay->BlinkShown(10.0));
    for (int k = 1; k < 120; ++k) {
        // The extra 0.05 keeps each frame half a step away from edges such as 11.0 and 11.5, where
        // rounding could tip the result either way.
        const double now = 10.05 + k / 10.0;
        // Fifteen frames make one period of 1.5 s. For k = 10 the time is 11.05, 1.05 s into the
        // cycle and hidden; for k = 15 it is 11.55, 0.05 s into the next and shown.
        EXPECT_EQ(replay->BlinkShown(now), k % 15 < 10) << "at " << now;
        // The integer division counts whole periods. The start moves by exact periods and not to
        // the time of the frame: at 11.55 it becomes 11.5, so the phase does not drift.
        EXPECT_DOUBLE_EQ(replay->blinkStart, 10.0 + 1.5 * (k / 15)) << "at " << now;
    }
}

// Each row draws one frame to begin a cycle and a second one to be judged. Together they fix when
// a cycle goes on, when it moves by one period, and when the second frame begins a new one.
TEST_F(BackgroundInfoReplay, ReplayCycleAfterAPauseOrWithOddDurations) {
    struct Row {
        const char* label;
        std::string keys;
        double cycleStart; // the first frame drawn
        double frame;
        bool shown;
        double blinkStart; // after the frame
    };
    // In the first row 2.9 s have passed, less than two periods of 1.5 s: the start moves to 11.5
    // and the frame, 1.4 s in, is hidden. With a shown part of -1 s the period is -0.5 s, so each
    // frame begins a cycle, and an age of 0 is not below -1. With a hidden part of -5 s the period
    // is -4 s, but an age of 0 is below the shown 1 s.
    const Row rows[] = {
        {"less than two periods on: the cycle begun at 11.5, hidden", "", 10.0, 12.9, false, 11.5},
        {"two periods and more on: a new cycle, shown", "", 10.0, 13.1, true, 13.1},
        {"the same frame again", "", 10.0, 10.0, true, 10.0},
        {"a clock gone back starts a new cycle", "", 10.0, 4.0, true, 4.0},
        {"a clock at 0 is no cycle: each frame starts one", "", 0.0, 0.7, true, 0.7},
        {"shown 2 s, hidden 1 s",
         "shown.duration.millisecond=2000\nhidden.duration.millisecond="
         "1000\n",
         10.0, 11.9, true, 10.0},
        {"shown 2 s, hidden 1 s, hidden part",
         "shown.duration.millisecond=2000\n"
         "hidden.duration.millisecond=1000\n",
         10.0, 12.5, false, 10.0},
        // A period of 0: no division, every frame starts a cycle with nothing shown.
        {"both durations 0", "shown.duration.millisecond=0\nhidden.duration.millisecond=0\n", 10.0,
         10.0, false, 10.0},
        {"both durations 0, later", "shown.duration.millisecond=0\nhidden.duration.millisecond=0\n",
         10.0, 10.4, false, 10.4},
        {"no shown part", "shown.duration.millisecond=0\n", 10.0, 10.2, false, 10.0},
        // Texts that are no number read as 0.
        {"durations that are no number",
         "shown.duration.millisecond=nan\n"
         "hidden.duration.millisecond=NaN\n",
         10.0, 10.3, false, 10.3},
        {"a negative shown part is never shown", "shown.duration.millisecond=-1000\n", 10.0, 10.2,
         false, 10.2},
        {"a negative period starts a cycle every frame", "hidden.duration.millisecond=-5000\n",
         10.0, 10.2, true, 10.2},
    };
    for (const Row& row : rows) {
        // A new widget for each row, because blinkStart is kept in the widget.
        auto replay = Replay(row.keys);
        // The result is left unchecked, as some rows show nothing even in their first frame; the
        // call is here to set blinkStart.
        replay->BlinkShown(row.cycleStart);
        EXPECT_EQ(replay->BlinkShown(row.frame), row.shown) << row.label;
        EXPECT_DOUBLE_EQ(replay->blinkStart, row.blinkStart) << row.label;
    }
}

TEST_F(BackgroundInfoReplay, ReplayKeysAndDefaults) {
    struct Row {
        const char* label;
        std::string keys;
        float scale;
        bool blinking;
        int32_t left;
        int32_t top;
    };
    // Without keys the place is 40, 550 before scaling, so scale 2 gives 80, 1100: defaults are
    // scaled like values from the file. Blinking is on when the key is missing, and both 0 and 2
    // turn it off.
    const Row rows[] = {
        {"defaults", "image.id=1\n", 1.0f, true, 40, 550},
        {"defaults at scale 2", "image.id=1\n", 2.0f, true, 80, 1100},
        {"blinking 2 is steady", "image.id=1\nblinking=2\n", 1.0f, false, 40, 550},
        {"blinking 0 is steady", "image.id=1\nblinking=0\n", 1.0f, false, 40, 550},
        {"placed", "image.id=1\nimage.left=1600\nimage.top=40\n", 1.0f, true, 1600, 40},
    };
    for (const Row& row : rows) {
        auto replay = Build<orvane::WidgetReplay>("Replay", "[Replay]\navailable=1\n" + row.keys,
                                                  row.scale, row.scale);
        EXPECT_EQ(replay->blinking, row.blinking) << row.label;
        // Ids count from 1 in the file and from 0 in the widget, so image.id=1 is kept as 0.
        EXPECT_EQ(replay->image.imageId, 0) << row.label;
        EXPECT_EQ(replay->image.left, row.left) << row.label;
        EXPECT_EQ(replay->image.top, row.top) << row.label;
        EXPECT_TRUE(replay->common.initialized) << row.label;
    }

    // Not available: configured as such and nothing more is read.
    auto off = Build<orvane::WidgetReplay>("Replay", "[Replay]\navailable=0\nimage.id=1\n"
                                                     "blinking=1\n");
    // An unavailable widget still counts as initialized, so this flag alone does not tell whether
    // there is anything to draw.
    EXPECT_TRUE(off->common.initialized);
    // Had the file's image.id=1 been read, this would be 0; -1 stands for no picture.
    EXPECT_EQ(off->image.imageId, -1);
    // The file says blinking=1, so false shows that the key was passed over. The duration of 0
    // likewise differs from the default of 1 s.
    EXPECT_FALSE(off->blinking);
    EXPECT_DOUBLE_EQ(off->shownDuration, 0.0);
}

TEST_F(BackgroundInfoReplay, UIInfoKeepsTheFirst48CharactersOfItsCaption) {
    const std::string sixty = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
    // Guards the literal: the rows cut their 47 and 48 characters from it, and the first row needs
    // more than 48 to be cut at all.
    ASSERT_EQ(sixty.size(), 60u);
    struct Row {
        const char* label;
        std::string version;
        std::string shown;
    };
    // The lengths sit on both sides of the limit: 60 is cut, 48 just fits, 47 leaves one to spare.
    // An empty version still leaves the caption available, with no text.
    const Row rows[] = {
        {"60 characters", sixty, sixty.substr(0, 48)},
        {"48 characters", sixty.substr(0, 48), sixty.substr(0, 48)},
        {"47 characters", sixty.substr(0, 47), sixty.substr(0, 47)},
        {"short", "Orvane 3.0.1", "Orvane 3.0.1"},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        auto info = Build<orvane::WidgetUIInfo>(
            "UIInfo", "[UI Info]\navailable=1\n[UI Info.Version]\navailable=1\nversion=" +
                          row.version + "\n");
        EXPECT_TRUE(info->versionAvailable) << row.label;
        // The conversion reads up to the terminating zero, so the comparison also requires one
        // directly behind the 48th character.
        EXPECT_EQ(std::string(info->versionText), row.shown) << row.label;
    }

    // The version is given but the available key is missing from its section, which counts as not
    // available.
    auto without = Build<orvane::WidgetUIInfo>(
        "UIInfo", "[UI Info]\navailable=1\n[UI Info.Version]\nversion=" + sixty + "\n");
    EXPECT_FALSE(without->versionAvailable);
    EXPECT_STREQ(without->versionText, "") << "read only when the element is available";
}

TEST_F(BackgroundInfoReplay, UIInfoCaptionIsScaledFromTheOrigin) {
    struct Row {
        const char* label;
        std::string keys;
        float scaleX;
        float scaleY;
        int32_t left, top, right, bottom;
        int32_t fontId, colorId, alignment;
    };
    // These are distances from the frame's left and top, not places on the screen.
    const std::string placed = "text.left=10\ntext.top=10\ntext.right=100\ntext.bottom=30\n";
    // The first row uses different factors for x and y, so mixing up the axes would show: the left
    // edge is 150 + 10 * 1.5 = 165 and the right one 150 + 100 * 1.5 = 300. Without keys the
    // rectangle is 100 by 100 at the frame's corner. Font and colour ids are kept one lower than
    // in the file, while the alignment is kept as written.
    const Row rows[] = {
        // Origin (150, 100): text.top 10 and text.bottom 30 are 20 and 60 below it.
        {"scale 1.5 and 2", placed, 1.5f, 2.0f, 165, 120, 300, 160, 0, 0, 1},
        {"scale 1", placed, 1.0f, 1.0f, 110, 60, 200, 80, 0, 0, 1},
        {"defaults", "", 1.0f, 1.0f, 100, 50, 200, 150, 0, 0, 1},
        {"font, colour and alignment",
         placed + "text.font.id=3\ntext.font.color.id=4\ntext.alignment=37\n", 1.0f, 1.0f, 110, 60,
         200, 80, 2, 3, 37},
    };
    for (const Row& row : rows) {
        auto info = Build<orvane::WidgetUIInfo>("UIInfo",
                                                "[UI Info]\navailable=1\nimage.left=100\n"
                                                "image.top=50\n[UI Info.Version]\navailable=1\n" +
                                                    row.keys,
                                                row.scaleX, row.scaleY);
        // Refers into the widget, so it is valid only as long as info lives, to the end of this
        // round.
        const orvane::TextElement& text = info->version;
        EXPECT_EQ(text.left, row.left) << row.label;
        EXPECT_EQ(text.top, row.top) << row.label;
        EXPECT_EQ(text.right, row.right) << row.label;
        EXPECT_EQ(text.bottom, row.bottom) << row.label;
        EXPECT_EQ(text.fontId, row.fontId) << row.label;
        EXPECT_EQ(text.fontColorId, row.colorId) << row.label;
        EXPECT_EQ(text.alignment, row.alignment) << row.label;
    }
}

TEST_F(BackgroundInfoReplay, BackgroundTakesItsPlaceFromItsOwnSection) {
    auto background = Build<orvane::WidgetBackground>(
        "UIBackground",
        "[UIBackground]\navailable=1\nimage.left=1780\nimage.top=40\nimage.id=2\n"
        "image.width=110\nimage.height=60\nimage.color.id=3\n",
        0.5f, 0.5f);
    // Ids become indices, 2 to 1 here and 3 to 2 for the colour, and are not scaled. Place and
    // size are halved: 1780 to 890, 40 to 20, 110 to 55 and 60 to 30.
    EXPECT_EQ(background->mainImage.imageId, 1);
    EXPECT_EQ(background->mainImage.left, 890);
    EXPECT_EQ(background->mainImage.top, 20);
    EXPECT_EQ(background->mainImage.width, 55);
    EXPECT_EQ(background->mainImage.height, 30);
    EXPECT_EQ(background->mainImage.colorId, 2);
    EXPECT_TRUE(background->common.initialized);

    // Built without factors, so Build sets the scale back to 1 and the default place appears
    // unscaled.
    auto defaults = Build<orvane::WidgetBackground>("UIBackground",
                                                    "[UIBackground]\navailable=1\nimage.id=1\n");
    EXPECT_EQ(defaults->mainImage.left, 40);
    EXPECT_EQ(defaults->mainImage.top, 550);
}
