// The background, UI Info and the replay marker drawn into the Direct3D stand-in's log:
// where and in what colour, in which profiles and frames, and pictures outside the table.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DrawLogQueries.h"
#include "StandInWidgetTest.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "widgets/events/WidgetBackground.h"
#include "widgets/events/WidgetReplay.h"
#include "widgets/events/WidgetUIInfo.h"

using standin::DrawRecord;

namespace {

// Scale 1. Profile 1 (index 0) shifts every widget, profile 2 (index 1) hides every widget,
// the marker too as far as the file says; fonts 1 Arial, 2 Courier; four colours; three pictures.
std::string UiFile() {
    // Pictures, fonts and colours are numbered from 1 here, and the widget files refer to them by
    // these numbers. The last section gives each widget a file of its own, so a test can change
    // one widget's keys through Files and leave this layout as it is.
    return "[Resolution]\nwidth=1920\nheight=1080\n[Profiles]\ncount=2\n"
           "[Profile.1]\nUIBackground.offsetX=7\nUIBackground.offsetY=3\nUIInfo.offsetX=7\n"
           "UIInfo.offsetY=3\nReplay.offsetX=7\nReplay.offsetY=3\n"
           "[Profile.2]\nUIBackground.hide=1\nUIInfo.hide=1\nReplay.hide=1\n"
           "[Font List]\ncount=2\nfont.1.name=Arial\nfont.2.name=Courier\n" +
           ColourList(4) +
           "[Image List]\ncount=3\nimage.1.src=logo.bmp\nimage.2.src=frame.bmp\n"
           "image.3.src=marker.bmp\n"
           "[UI Widgets]\nUIBackground.ini=background.ini\nUIInfo.ini=info.ini\n"
           "Replay.ini=replay.ini\n";
}

// SetUp writes pictures and layout once; Files then loads the resources and builds the three
// widgets, and a test may call it again with other keys. Background, Info and Replay each clear
// the frame, render one widget and hand back the device's log, so a test judges one widget at a
// time.
class BackgroundInfoReplayDrawn : public StandInWidgetTest {
protected:
    void SetUp() override {
        // The pictures differ in size and colour. The 110 by 60 of this one comes back in the test
        // of the background, as the distance from left to right and from top to bottom.
        temp.Write("Orvane/logo.bmp", Bitmap(110, 60, 200, 0, 0));
        temp.Write("Orvane/frame.bmp", Bitmap(300, 60, 0, 200, 0));
        temp.Write("Orvane/marker.bmp", Bitmap(160, 60, 0, 0, 200));
        // The layout and the pictures have to be on disk before Files runs, because Files loads
        // the resources from them.
        temp.Write("Orvane/ui.ini", UiFile());
        Files("[UIBackground]\navailable=1\nimage.left=1780\nimage.top=40\nimage.id=1\n"
              "image.color.id=2\n",
              "[UI Info]\navailable=1\nimage.left=30\nimage.top=940\nimage.id=2\n"
              "[UI Info.Version]\navailable=1\nversion=Orvane 3.0.1\ntext.font.id=2\n"
              "text.font.color.id=3\ntext.left=10\ntext.top=10\ntext.right=290\n"
              "text.bottom=50\ntext.alignment=36\n",
              "[Replay]\navailable=1\nimage.left=1600\nimage.top=40\nimage.id=3\n"
              "image.color.id=4\n");
    }

    // The three widget files; the widgets built and configured from them.
    void Files(const std::string& background, const std::string& info, const std::string& replay) {
        // An empty string leaves that widget a file without a section, which is how later tests
        // set aside the widgets they do not look at.
        temp.Write("Orvane/background.ini", background);
        temp.Write("Orvane/info.ini", info);
        temp.Write("Orvane/replay.ini", replay);
        // The trailing slash matters: the file names in the layout are relative to this folder.
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        // Loading comes before Initialize, which is handed the resources and works out scaled
        // positions from them. The screen size equals the layout's resolution, so the scale is 1
        // and the expected positions are plain sums of the file's numbers.
        resources.Load(device, 1920, 1080, ui.c_str(), base.c_str());
        // Replacing the pointers destroys the widgets of an earlier call, so neither old settings
        // nor a blink cycle already begun carry over into the new ones.
        backgroundWidget = std::make_unique<orvane::WidgetBackground>(base.c_str(), ui.c_str());
        infoWidget = std::make_unique<orvane::WidgetUIInfo>(base.c_str(), ui.c_str());
        replayWidget = std::make_unique<orvane::WidgetReplay>(base.c_str(), ui.c_str());
        backgroundWidget->Initialize(screen, resources);
        infoWidget->Initialize(screen, resources);
        replayWidget->Initialize(screen, resources);
    }

    // The profile counts from 0, so the default is [Profile.1] with its shift of 7 and 3. The
    // result refers to the device's own log, not to a copy: finish reading it before drawing the
    // next frame.
    const std::vector<DrawRecord>& Background(int32_t profile = 0) {
        standin::ClearFrame(device, 0xFF000000);
        backgroundWidget->Render(profile, screen, resources);
        return standin::DrawLog(device);
    }
    const std::vector<DrawRecord>& Info(int32_t profile = 0) {
        standin::ClearFrame(device, 0xFF000000);
        infoWidget->Render(profile, screen, resources);
        return standin::DrawLog(device);
    }
    // The clock is in seconds and is passed in by the test, so blinking is checked at exact
    // moments without waiting.
    const std::vector<DrawRecord>& Replay(double clock, int32_t profile = 0) {
        standin::ClearFrame(device, 0xFF000000);
        replayWidget->Render(profile, screen, resources, clock);
        return standin::DrawLog(device);
    }
    // Calling this is a frame like any other: it can begin the marker's cycle or move it on, so
    // the order of calls counts.
    bool ReplayDrawn(double clock, int32_t profile = 0) {
        return SpriteOf(Replay(clock, profile), "marker.bmp") != nullptr;
    }

    std::unique_ptr<orvane::WidgetBackground> backgroundWidget;
    std::unique_ptr<orvane::WidgetUIInfo> infoWidget;
    std::unique_ptr<orvane::WidgetReplay> replayWidget;
};

} // namespace

TEST_F(BackgroundInfoReplayDrawn, BackgroundAtItsPlaceInItsColourShiftedByTheProfile) {
    struct Row {
        const char* label;
        int32_t profile;
        bool replay;
        bool drawn;
        float left;
        float top;
    };
    // The first row adds the profile's offsets to the file's place: 1780 + 7 = 1787 and 40 + 3 =
    // 43. Index 2 is the first past the count of two, and it and index 10 leave the widget where
    // its file puts it.
    const Row rows[] = {
        {"the first profile shifts it", 0, false, true, 1787.0f, 43.0f},
        {"the second hides it", 1, false, false, 0.0f, 0.0f},
        {"a profile past the count", 2, false, true, 1780.0f, 40.0f},
        {"a profile outside the table", 10, false, true, 1780.0f, 40.0f},
        {"a replay hides it", 0, true, false, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        // Set anew for each row, since the flag is global and would otherwise keep the value of
        // the row before.
        orvane::replayActive = row.replay;
        const auto& log = Background(row.profile);
        if (!row.drawn) {
            EXPECT_TRUE(log.empty()) << row.label;
            continue;
        }
        // Stops the test unless the logo is the one sprite, because the lines below read log[0].
        ASSERT_EQ(SpriteFiles(log), std::vector<std::string>{"logo.bmp"}) << row.label;
        EXPECT_FLOAT_EQ(log[0].left, row.left) << row.label;
        EXPECT_FLOAT_EQ(log[0].top, row.top) << row.label;
        EXPECT_FLOAT_EQ(log[0].right, row.left + 110.0f) << row.label;
        EXPECT_FLOAT_EQ(log[0].bottom, row.top + 60.0f) << row.label;
        EXPECT_EQ(log[0].color, ListColour(2)) << row.label;
    }
}

// A picture id from the file that names no picture of the table draws nothing.
TEST_F(BackgroundInfoReplayDrawn, PictureIdsOutsideTheTableDrawNothing) {
    // Valid ids are 1 to 3. The list takes the neighbours on both sides, 0 and 4, then the end of
    // the table and the first id behind it, and the two ends of int32_t, where turning an id into
    // an index by subtracting 1 would overflow for the lowest.
    for (const char* id : {"0", "4", "200", "201", "-3", "2147483647", "-2147483648"}) {
        SCOPED_TRACE(id);
        const std::string keys = std::string("available=1\nimage.id=") + id + "\n";
        Files("[UIBackground]\n" + keys, "[UI Info]\n" + keys, "[Replay]\n" + keys);
        EXPECT_TRUE(Background().empty());
        EXPECT_TRUE(Info().empty());
        // The marker is drawn during a replay only, so without this its empty log would say
        // nothing about the id.
        orvane::replayActive = true;
        EXPECT_TRUE(Replay(10.0).empty());
        // Switched off again for the next id: a replay hides the background and the info, and
        // their logs would then be empty whatever the id.
        orvane::replayActive = false;
    }
    // The image id 200 is the table's last entry, which the layout leaves empty.
    EXPECT_FALSE(resources.images[199].loaded);
}

TEST_F(BackgroundInfoReplayDrawn, UIInfoDrawsItsFrameThenItsCaption) {
    // The frame lands at 30 + 7 = 37 and 940 + 3 = 943. The caption's rectangle counts from the
    // frame's place and takes the same shift: left 30 + 10 + 7 = 47, top 940 + 10 + 3 = 953, right
    // 30 + 290 + 7 = 327, bottom 940 + 50 + 3 = 993.
    const auto& log = Info(0);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, DrawRecord::Kind::Sprite);
    EXPECT_FLOAT_EQ(log[0].left, 37.0f);
    EXPECT_FLOAT_EQ(log[0].top, 943.0f);
    ASSERT_EQ(log[1].kind, DrawRecord::Kind::Text) << "the caption over its frame";
    const DrawRecord* caption = TextOf(log, "Orvane 3.0.1");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->fontFace, "Courier");
    EXPECT_EQ(caption->color, ListColour(3));
    // The alignment from the file reaches the draw call unchanged.
    EXPECT_EQ(caption->format, 36u);
    EXPECT_EQ(caption->rect.left, 47);
    EXPECT_EQ(caption->rect.top, 953);
    EXPECT_EQ(caption->rect.right, 327);
    EXPECT_EQ(caption->rect.bottom, 993);

    EXPECT_TRUE(Info(1).empty()) << "hidden in the second profile";
    orvane::replayActive = true;
    // Index 2 is past the profile count, so no hide key applies and the empty log is due to the
    // replay alone.
    EXPECT_TRUE(Info(2).empty()) << "hidden during a replay";
    orvane::replayActive = false;

    // Without its caption element only the frame is drawn.
    Files("", "[UI Info]\navailable=1\nimage.id=2\n[UI Info.Version]\nversion=Orvane\n", "");
    EXPECT_EQ(SpriteFiles(Info()), std::vector<std::string>{"frame.bmp"});
    // The list of sprite files would not show a text record, so the size of the log is what rules
    // out a caption.
    EXPECT_EQ(Info().size(), 1u);
}

TEST_F(BackgroundInfoReplayDrawn, ReplayMarkerOnlyDuringAReplayInEveryProfileUnshifted) {
    // Index 0 has offsets for the marker, 1 asks to hide it, 2 is past the count, and 10 and -1
    // are outside the table. The clock stays at 10.0, the start of the cycle, so blinking cannot
    // hide the marker in any round.
    for (int32_t profile : {0, 1, 2, 10, -1}) {
        SCOPED_TRACE(profile);
        orvane::replayActive = false;
        EXPECT_TRUE(Replay(10.0, profile).empty()) << "no replay, no marker";
        orvane::replayActive = true;
        const auto& log = Replay(10.0, profile);
        ASSERT_EQ(SpriteFiles(log), std::vector<std::string>{"marker.bmp"});
        // No profile moves or hides it.
        EXPECT_FLOAT_EQ(log[0].left, 1600.0f);
        EXPECT_FLOAT_EQ(log[0].top, 40.0f);
        EXPECT_EQ(log[0].color, ListColour(4));
    }

    // Not available: nothing, replay or not.
    Files("", "", "[Replay]\navailable=0\nimage.id=3\n");
    // The loop leaves the replay switched on, so it is the available key that keeps the marker
    // away here.
    EXPECT_TRUE(Replay(10.0).empty());
}

TEST_F(BackgroundInfoReplayDrawn, ReplayMarkerBlinksOrStaysPerItsFile) {
    struct Row {
        const char* label;
        std::string keys;
        // Frames, in order, and whether each draws the marker.
        std::vector<std::pair<double, bool>> frames;
    };
    // With the defaults a period is 1.5 s. At 11.6 the second cycle, begun at 11.5, is 0.1 s old
    // and shown; at 12.6 it is 1.1 s old and hidden. The steady rows use moments or durations at
    // which a blinking marker would be hidden.
    const Row rows[] = {
        {"defaults: shown 1 s, hidden 0.5 s",
         "",
         {{10.0, true}, {10.9, true}, {11.1, false}, {11.4, false}, {11.6, true}, {12.6, false}}},
        {"a pause under two periods keeps the cycle", "", {{10.0, true}, {12.9, false}}},
        {"a pause of two periods starts a new one, shown",
         "",
         {{10.0, true}, {13.1, true}, {14.2, false}}},
        {"blinking 2 is steady", "blinking=2\n", {{10.0, true}, {11.2, true}, {11.4, true}}},
        {"steady ignores the durations",
         "blinking=0\nshown.duration.millisecond=0\n",
         {{10.0, true}, {10.5, true}}},
        {"both durations 0: never drawn",
         "shown.duration.millisecond=0\nhidden.duration.millisecond=0\n",
         {{10.0, false}, {10.1, false}, {11.0, false}, {20.0, false}}},
    };
    for (const Row& row : rows) {
        // New widgets for each row, so its first frame begins a cycle of its own.
        Files("", "", "[Replay]\navailable=1\nimage.id=3\n" + row.keys);
        orvane::replayActive = true;
        for (const auto& [clock, drawn] : row.frames) {
            EXPECT_EQ(ReplayDrawn(clock), drawn) << row.label << " at " << clock;
        }
    }

    // Frames without a replay do not move the cycle on.
    Files("", "", "[Replay]\navailable=1\nimage.id=3\n");
    orvane::replayActive = true;
    EXPECT_TRUE(ReplayDrawn(10.0));
    orvane::replayActive = false;
    // At 11.6 the first cycle is over, so a frame that counted would have moved blinkStart to
    // 11.5; it stays at 10.0.
    EXPECT_FALSE(ReplayDrawn(11.6));
    EXPECT_DOUBLE_EQ(replayWidget->blinkStart, 10.0);
    orvane::replayActive = true;
    EXPECT_TRUE(ReplayDrawn(11.6)) << "the next cycle, begun at 11.5";
    EXPECT_DOUBLE_EQ(replayWidget->blinkStart, 11.5);
}
