// The Driver Timing panel drawn into the Direct3D stand-in's log: which candidate of each
// group is drawn, where a variant lands, and when the panel is on screen at all.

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
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "widgets/standings/DriverTiming.h"

using orvane::DrawingResources;
using standin::DrawRecord;
using Variant = orvane::DriverTiming::Variant;

namespace {

// The same 1920 by 1080 that Build passes to resources.Load, so the pixel positions in the widget
// files can be compared with the logged rectangles unscaled.
constexpr const char* kScale1 = "[Resolution]\nwidth=1920\nheight=1080\n";
// Font n+2 draws candidate n of a group's variants; font 1 the base element.
const char* const kFaces[] = {"Arial", "Courier", "Verdana", "Tahoma"};

// The counts here bound the ids a widget file can use: four fonts, four colours and two pictures,
// numbered from 1. Ids such as 250, 77 or 999 further down lie outside on purpose.
std::string Resources() {
    return std::string("[Font List]\ncount=4\nfont.1.name=Arial\nfont.2.name=Courier\n"
                       "font.3.name=Verdana\nfont.4.name=Tahoma\n") +
           ColourList(4) + "[Image List]\ncount=2\nimage.1.src=main.bmp\nimage.2.src=mark.bmp\n";
}

// The panel with only its main image and no text element, so any text in the log comes from the
// sections a test appends.
const char* const kMain = "[Driver Timing]\navailable=1\nimage.left=0\nimage.top=0\nimage.id=1\n";

// The pointers refer into the log passed in, so they hold only while that log is unchanged.
// Texts(Render()) relies on Render handing out a reference rather than a temporary copy.
std::vector<const DrawRecord*> Texts(const std::vector<DrawRecord>& log) {
    std::vector<const DrawRecord*> texts;
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Text) {
            texts.push_back(&record);
        }
    }
    return texts;
}

// Build must run before Render, because it creates the panel. The tests do not call the panel's
// Update: they set the pin, the active flags and the value texts by hand, so a failure here points
// at drawing and not at the timing logic.
class DriverTimingDraw : public StandInWidgetTest {
protected:
    void SetUp() override {
        temp.Write("Orvane/main.bmp", Bitmap(200, 30, 200, 0, 0));
        temp.Write("Orvane/mark.bmp", Bitmap(10, 10, 0, 200, 0));
    }

    // Both ini files are written before anything reads them, and the resources are loaded before
    // Initialize receives them. Each call replaces the panel, so a test can build once per row
    // without carrying over a pin, an active flag or a text. The profiles text goes directly in
    // front of the [UI Widgets] header and so has to end with a newline.
    void Build(const std::string& widgetFile, const std::string& profiles = "") {
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini", kScale1 + Resources() + profiles +
                                        "[UI Widgets]\nDriverTiming.ini=timing.ini\n");
        temp.Write("Orvane/timing.ini", widgetFile);
        resources.Load(device, 1920, 1080, ui.c_str(), base.c_str());
        timing = std::make_unique<orvane::DriverTiming>(base.c_str(), ui.c_str());
        timing->Initialize(screen, resources);
    }

    // Clears the frame before drawing, because the tests count what the returned log holds. The
    // profile is a zero-based index: 1 selects the section [Profile.2].
    const std::vector<DrawRecord>& Render(int32_t profile = 0) {
        standin::ClearFrame(device, 0xFF000000);
        timing->Render(profile, screen, resources);
        return standin::DrawLog(device);
    }

    std::unique_ptr<orvane::DriverTiming> timing;
};

// One group: its variants in first-wins order, its base, and the text it draws.
struct Group {
    const char* name;
    std::vector<const char*> variants; // section suffixes
    const char* base;
    // One string for the whole group: a variant changes the look, while the text stays that of the
    // base, so only the font tells which candidate was drawn.
    const char* text;
};

// The order must match Group::variants, because the test applies a row's available and active
// flags to both lists by index. A base name not tested for falls through to the lap time variants,
// so a new group needs its own branch above the last return.
std::vector<Variant*> VariantsOf(orvane::DriverTiming& timing, const std::string& base) {
    if (base == "S1.Tag")
        return {&timing.s1TagIfBestAllCat, &timing.s1TagIfBestInCat};
    if (base == "S2.Tag")
        return {&timing.s2TagIfBestAllCat, &timing.s2TagIfBestInCat};
    if (base == "S3.Tag")
        return {&timing.s3TagIfBestAllCat, &timing.s3TagIfBestInCat};
    if (base == "S1.Value")
        return {&timing.s1ValueBetter, &timing.s1ValueWorst};
    if (base == "S2.Value")
        return {&timing.s2ValueBetter, &timing.s2ValueWorst};
    if (base == "S3.Value")
        return {&timing.s3ValueBetter, &timing.s3ValueWorst};
    if (base == "Gap")
        return {&timing.gapBetter, &timing.gapWorst};
    return {&timing.laptimeBest, &timing.laptimeBetter, &timing.laptimeWorst};
}

} // namespace

// Runs each row against each group. The first variant that is both available and active should
// win, then the base if it is available, then nothing.
TEST_F(DriverTimingDraw, TheFirstCandidateThatAppliesIsDrawn) {
    const Group groups[] = {
        {"S1 tag", {"S1.Tag.IfBestAllCat", "S1.Tag.IfBestInCat"}, "S1.Tag", "S1"},
        {"S2 tag", {"S2.Tag.IfBestAllCat", "S2.Tag.IfBestInCat"}, "S2.Tag", "S2"},
        {"S3 tag", {"S3.Tag.IfBestAllCat", "S3.Tag.IfBestInCat"}, "S3.Tag", "S3"},
        {"S1 value", {"S1.Value.Better", "S1.Value.Worst"}, "S1.Value", "29.500"},
        {"S2 value", {"S2.Value.Better", "S2.Value.Worst"}, "S2.Value", "1:01.000"},
        {"S3 value", {"S3.Value.Better", "S3.Value.Worst"}, "S3.Value", "1:31.000"},
        {"gap", {"Gap.Better", "Gap.Worst"}, "Gap", "-0.500"},
        {"lap time", {"Laptime.Best", "Laptime.Better", "Laptime.Worst"}, "Laptime", "1:30.200"},
    };
    struct Row {
        const char* name;
        // Three flags serve the lap time group; groups with two variants leave the third unread.
        // In "the active ones unavailable" the third is available but inactive, so the base is
        // expected for both sizes of group.
        std::vector<bool> available; // each variant, in order
        std::vector<bool> active;
        bool baseAvailable;
        int drawn; // index of the variant drawn; -1 the base, -2 nothing
    };
    const Row rows[] = {
        {"both variants active", {true, true, true}, {true, true, true}, true, 0},
        {"the first unavailable", {false, true, true}, {true, true, true}, true, 1},
        {"the first inactive", {true, true, true}, {false, true, true}, true, 1},
        {"the active ones unavailable", {false, false, true}, {true, true, false}, true, -1},
        {"none active", {true, true, true}, {false, false, false}, true, -1},
        // A variant is read and drawn whatever its base's "available" says.
        {"no base, a variant active", {true, true, true}, {true, false, false}, false, 0},
        {"no base, none active", {true, true, true}, {false, false, false}, false, -2},
    };
    for (const Group& group : groups) {
        for (const Row& row : rows) {
            const std::string label = std::string(group.name) + ": " + row.name;
            std::string file = kMain;
            // The base gets a rectangle but no font id, and is expected in font 1. The variants
            // get a font id but no rectangle.
            file += std::string("[Driver Timing.") + group.base +
                    "]\navailable=" + (row.baseAvailable ? "1" : "0") +
                    "\ntext.left=10\ntext.top=20\ntext.right=200\ntext.bottom=40\n";
            for (std::size_t i = 0; i < group.variants.size(); ++i) {
                file += std::string("[Driver Timing.") + group.variants[i] +
                        "]\navailable=" + (row.available[i] ? "1" : "0") +
                        "\ntext.font.id=" + std::to_string(i + 2) + "\n";
            }
            Build(file);
            // Without the pin or an open window the panel would draw nothing, and the rows that
            // expect nothing would pass for the wrong reason.
            timing->pinned = true;
            const auto variants = VariantsOf(*timing, group.base);
            for (std::size_t i = 0; i < variants.size(); ++i) {
                variants[i]->active = row.active[i];
            }
            for (char* text :
                 {timing->s1Value.valueText, timing->s2Value.valueText, timing->s3Value.valueText,
                  timing->gap.valueText, timing->laptime.valueText}) {
                text[0] = '\0';
            }
            // All the values are filled whichever group is under test, so the check for exactly
            // one text also shows that groups without a section stay undrawn.
            orvane::CopyText(timing->s1Value.valueText, "29.500");
            orvane::CopyText(timing->s2Value.valueText, "1:01.000");
            orvane::CopyText(timing->s3Value.valueText, "1:31.000");
            orvane::CopyText(timing->gap.valueText, "-0.500");
            orvane::CopyText(timing->laptime.valueText, "1:30.200");

            const auto texts = Texts(Render());
            if (row.drawn == -2) {
                EXPECT_TRUE(texts.empty()) << label;
                continue;
            }
            // An ASSERT, since texts[0] is read next and would be out of bounds on an empty list.
            ASSERT_EQ(texts.size(), 1u) << label;
            EXPECT_EQ(texts[0]->text, group.text) << label;
            // The shift by one puts the base at kFaces[0]: drawn -1 gives Arial, 0 Courier and 1
            // Verdana.
            EXPECT_EQ(texts[0]->fontFace, kFaces[row.drawn + 1]) << label;
        }
    }
}

// The position falls back key by key, not as a whole rectangle. With text.left=15 alone the left
// edge moves to 15 and the other three stay at the base's 20, 200 and 40. A negative value counts
// as not given: top=-5 leaves 20, while bottom=90 in the same row is taken.
TEST_F(DriverTimingDraw, AVariantWithoutPositionKeysDrawsAtItsBase) {
    struct Row {
        const char* keys;
        RECT rect;
    };
    const Row rows[] = {
        {"", {10, 20, 200, 40}},
        {"text.left=15\n", {15, 20, 200, 40}},
        {"text.top=-5\ntext.bottom=90\n", {10, 20, 200, 90}},
    };
    for (const Row& row : rows) {
        // The row's keys are appended last so that they land in the S1.Value.Better section; a
        // section added after it would receive them instead.
        Build(std::string(kMain) +
              "[Driver Timing.S1.Value]\navailable=1\ntext.left=10\ntext.top=20\n"
              "text.right=200\ntext.bottom=40\n"
              "[Driver Timing.S1.Value.Better]\navailable=1\ntext.font.id=2\n"
              "text.font.color.id=3\nimage.id=2\n" +
              row.keys);
        timing->pinned = true;
        timing->s1ValueBetter.active = true;
        orvane::CopyText(timing->s1Value.valueText, "29.500");
        const auto& log = Render();
        const auto texts = Texts(log);
        ASSERT_EQ(texts.size(), 1u) << row.keys;
        EXPECT_EQ(texts[0]->fontFace, "Courier") << row.keys;
        EXPECT_EQ(texts[0]->color, ListColour(3)) << row.keys;
        EXPECT_EQ(texts[0]->rect.left, row.rect.left) << row.keys;
        EXPECT_EQ(texts[0]->rect.top, row.rect.top) << row.keys;
        EXPECT_EQ(texts[0]->rect.right, row.rect.right) << row.keys;
        EXPECT_EQ(texts[0]->rect.bottom, row.rect.bottom) << row.keys;
        // The variant's own picture, before its text; the base has none to draw.
        EXPECT_EQ(SpriteFiles(log), (std::vector<std::string>{"main.bmp", "mark.bmp"})) << row.keys;
    }
}

// Pinned or window decides whether the panel shows; a hiding profile or a replay overrides both.
// Profile index 42 has no settings to hide the panel, so the pin still shows it.
TEST_F(DriverTimingDraw, OnScreenOnlyPinnedOrInTheWindowAndNeverHidden) {
    struct Row {
        const char* name;
        bool pinned;
        bool window;
        bool replay;
        int32_t profile; // profile 2 (index 1) hides the panel
        bool drawn;
    };
    const Row rows[] = {
        {"unpinned, outside the window", false, false, false, 0, false},
        {"unpinned, in the window", false, true, false, 0, true},
        {"pinned", true, false, false, 0, true},
        {"pinned and in the window", true, true, false, 0, true},
        {"pinned, hidden in the profile", true, false, false, 1, false},
        {"pinned, in a replay", true, false, true, 0, false},
        {"in the window, in a replay", false, true, true, 0, false},
        {"pinned, a profile outside the ten", true, false, false, 42, true},
    };
    for (const Row& row : rows) {
        // One fixed text and one value text, so a visible row proves that both kinds of element
        // follow the main image onto the screen.
        Build(std::string(kMain) +
                  "[Driver Timing.S1.Tag]\navailable=1\n[Driver Timing.SelfBest]\navailable=1\n"
                  "text.left=300\n",
              "[Profiles]\ncount=2\n[Profile.2]\nDriverTiming.hide=1\n");
        timing->pinned = row.pinned;
        timing->lapCompleteShown = row.window;
        orvane::CopyText(timing->selfBest.valueText, "1:30.200");
        // A variable of the namespace, not of the panel, so it outlives the row. Each row writes
        // it, and the last one leaves it false.
        orvane::replayActive = row.replay;
        const auto& log = Render(row.profile);
        if (!row.drawn) {
            EXPECT_TRUE(log.empty()) << row.name << ": not even the main image";
            continue;
        }
        EXPECT_EQ(SpriteFiles(log), std::vector<std::string>{"main.bmp"}) << row.name;
        ASSERT_NE(TextOf(log, "S1"), nullptr) << row.name;
        ASSERT_NE(TextOf(log, "1:30.200"), nullptr) << row.name;
    }
}

TEST_F(DriverTimingDraw, BestTextsHaveNoPictureAndIdsOutsideTheTablesDrawNothing) {
    Build(std::string(kMain) +
          // The best texts read no picture keys.
          "[Driver Timing.SelfBest]\navailable=1\ntext.left=300\nimage.id=2\n"
          "[Driver Timing.LeaderBest]\navailable=1\ntext.left=400\nimage.id=2\n"
          // A font outside the list: the element draws nothing; the others still draw.
          "[Driver Timing.S1.Tag]\navailable=1\ntext.font.id=250\nimage.id=2\n"
          // A picture outside the table and a colour outside the list: no picture, the
          // text in opaque white.
          "[Driver Timing.S2.Tag]\navailable=1\ntext.left=100\nimage.id=999\n"
          "text.font.color.id=77\n"
          "[Driver Timing.S3.Tag]\navailable=1\ntext.left=200\ntext.font.id=-3\n");
    timing->pinned = true;
    orvane::CopyText(timing->selfBest.valueText, "1:30.200");
    orvane::CopyText(timing->leaderBest.valueText, "1:29.900");
    const auto& log = Render();
    // Three elements besides S2 and S3 name picture 2, yet mark.bmp is expected once. The best
    // texts ignore the key, and S1's picture is drawn even though its font id yields no text.
    EXPECT_EQ(SpriteFiles(log), (std::vector<std::string>{"main.bmp", "mark.bmp"}))
        << "only S1's own picture beside the main image";
    EXPECT_EQ(TextOf(log, "S1"), nullptr);
    ASSERT_NE(TextOf(log, "S2"), nullptr);
    EXPECT_EQ(TextOf(log, "S2")->color, 0xFFFFFFFFu);
    EXPECT_EQ(TextOf(log, "S3"), nullptr);
    ASSERT_NE(TextOf(log, "1:30.200"), nullptr);
    EXPECT_EQ(TextOf(log, "1:30.200")->rect.left, 300);
    ASSERT_NE(TextOf(log, "1:29.900"), nullptr);
}

// The key that counts is the one spelled "unpined": with 5 under it and 7 under "unpinned", 5 is
// expected. The second build gives neither key and gets the default of 10, not the 5 read before.
TEST_F(DriverTimingDraw, TheWindowsLengthIsReadByItsOwnKeyAtEveryLoad) {
    Build(std::string("[Driver Timing]\navailable=1\ndisplay.duration.unpined=5\n"
                      "display.duration.unpinned=7\n"));
    EXPECT_EQ(timing->displayDurationUnpinned, 5);
    Build(std::string("[Driver Timing]\navailable=1\n"));
    EXPECT_EQ(timing->displayDurationUnpinned, 10);
}
