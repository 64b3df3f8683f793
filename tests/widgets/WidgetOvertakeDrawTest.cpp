// The Overtake banner drawn into the Direct3D stand-in's log: what it draws in which
// order, where each box lands as the swap goes, and when nothing is drawn at all.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "StandInWidgetTest.h"
#include "TestPictures.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/StandInDevice.h"
#include "widgets/events/WidgetOvertake.h"

using orvane::DriverInfo;
using standin::DrawRecord;

namespace {

constexpr const char* kScale1 = "[Resolution]\nwidth=1920\nheight=1080\n";

// Fonts by element: 1 FrontPlace (Arial), 2 BackPlace (Courier), 3 Looser (Verdana),
// 4 Winner (Tahoma); pictures main.bmp, looser.bmp, winner.bmp.
std::string Resources() {
    return "[Font List]\ncount=4\nfont.1.name=Arial\nfont.2.name=Courier\n"
           "font.3.name=Verdana\nfont.4.name=Tahoma\n" +
           ColourList(4) +
           "[Image List]\ncount=3\nimage.1.src=main.bmp\nimage.2.src=looser.bmp\n"
           "image.3.src=winner.bmp\n";
}

// Origin 100, 200. The overtaker's box above the overtaken one's, each picture 10 pixels
// left of and above its text.
const char* const kWidgetFile =
    "[Overtake]\navailable=1\nimage.left=100\nimage.top=200\nimage.id=1\n"
    "[Overtake.FrontPlace]\navailable=1\ntext.font.id=1\ntext.left=0\ntext.top=0\n"
    "text.right=40\ntext.bottom=40\n"
    "[Overtake.BackPlace]\navailable=1\ntext.font.id=2\ntext.left=0\ntext.top=50\n"
    "text.right=40\ntext.bottom=90\n"
    "[Overtake.Looser]\navailable=1\ntext.font.id=3\ntext.left=60\ntext.top=50\n"
    "text.right=460\ntext.bottom=90\nimage.id=2\nimage.left=50\nimage.top=40\n"
    "[Overtake.Winner]\navailable=1\ntext.font.id=4\ntext.left=60\ntext.top=0\n"
    "text.right=460\ntext.bottom=40\nimage.id=3\nimage.left=50\nimage.top=-10\n";

DriverInfo Car(const std::string& name) {
    DriverInfo car;
    orvane::CopyText(car.displayName, name.c_str());
    return car;
}

class OvertakeDraw : public StandInWidgetTest {
protected:
    void SetUp() override {
        temp.Write("Orvane/main.bmp", Bitmap(500, 100, 20, 20, 20));
        temp.Write("Orvane/looser.bmp", Bitmap(420, 40, 200, 0, 0));
        temp.Write("Orvane/winner.bmp", Bitmap(420, 40, 0, 200, 0));
    }

    // Profile index 1 moves the banner by 7, 3; index 2 hides it.
    void Build(const std::string& widgetFile = kWidgetFile) {
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        // Profile sections count from 1 but Render takes an index from 0: [Profile.2] is index 1
        // and [Profile.3] index 2.
        temp.Write("Orvane/ui.ini", kScale1 + Resources() +
                                        "[Profiles]\ncount=3\n[Profile.2]\nOvertake.offsetX=7\n"
                                        "Overtake.offsetY=3\n[Profile.3]\nOvertake.hide=1\n"
                                        "[UI Widgets]\nOvertake.ini=overtake.ini\n");
        temp.Write("Orvane/overtake.ini", widgetFile);
        // The size matches the file's [Resolution], so nothing is scaled and the expected corners
        // can be worked out straight from the widget file.
        resources.Load(device, 1920, 1080, ui.c_str(), base.c_str());
        widget = std::make_unique<orvane::WidgetOvertake>(base.c_str(), ui.c_str());
        widget->Initialize(screen, resources);
        ASSERT_TRUE(widget->common.available);
    }

    // Dora from fifth to third past Carl, shown from clock 1.0.
    void Show(const std::string& winner = "Dora", const std::string& looser = "Carl") {
        // OnOvertake takes the overtaken car first, the reverse of this helper's own order.
        widget->OnOvertake(1.0, Car(looser), Car(winner), 5, 3);
        // Queuing alone shows nothing: this Update puts the entry on screen and fixes its start at
        // 1.0.
        widget->Update(1.0);
    }

    const std::vector<DrawRecord>& Render(double clock, int32_t profile = 0) {
        // Without the clear, draws of an earlier call would stay in the log and a hidden banner
        // would not read as empty.
        standin::ClearFrame(device, 0xFF000000);
        widget->Render(profile, screen, resources, clock);
        return standin::DrawLog(device);
    }

    std::unique_ptr<orvane::WidgetOvertake> widget;
};

// Each draw, in order: a sprite's file or a text's face, and where it landed.
struct Drawn {
    std::string what;
    long left;
    long top;
    bool operator==(const Drawn& other) const {
        return what == other.what && left == other.left && top == other.top;
    }
};

std::ostream& operator<<(std::ostream& out, const Drawn& drawn) {
    return out << drawn.what << " at " << drawn.left << "," << drawn.top;
}

std::vector<Drawn> Everything(const std::vector<DrawRecord>& log) {
    std::vector<Drawn> drawn;
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Text) {
            drawn.push_back(
                {record.fontFace + " " + record.text, record.rect.left, record.rect.top});
        } else {
            // Keeps what follows the last slash. With no slash rfind gives npos, and npos + 1
            // wraps to 0, so the whole string is kept.
            const std::string file = record.source.substr(record.source.rfind('/') + 1);
            drawn.push_back({file, static_cast<long>(record.left), static_cast<long>(record.top)});
        }
    }
    return drawn;
}

TEST_F(OvertakeDraw, TheBoxesTradePlacesTheOvertakersDrawnLast) {
    Build();
    Show();
    struct Case {
        const char* name;
        double clock;
        int32_t profile;
        std::vector<Drawn> drawn;
    };
    // Corners are the origin plus the element's own offsets: Carl's text starts at 100 + 60, 200 +
    // 50 = 160, 250 and his picture at 100 + 50, 200 + 40 = 150, 240. The swap runs from 1.5 to
    // 2.5, so at 2.0 his text has risen by half of the 50 pixels between the boxes, to 225, while
    // Dora's has come down from 200 to 225.
    const Case cases[] = {
        {"before the swap",
         1.25,
         0,
         {{"main.bmp", 100, 200},
          {"Arial 3", 100, 200},
          {"Courier 5", 100, 250},
          {"looser.bmp", 150, 240},
          {"Verdana Carl", 160, 250},
          {"winner.bmp", 150, 190},
          {"Tahoma Dora", 160, 200}}},
        // Half way: 25 pixels each, the overtaker's box 9 pixels to the side.
        {"half way",
         2.0,
         0,
         {{"main.bmp", 100, 200},
          {"Arial 3", 100, 200},
          {"Courier 5", 100, 250},
          {"looser.bmp", 150, 215},
          {"Verdana Carl", 160, 225},
          {"winner.bmp", 159, 215},
          {"Tahoma Dora", 169, 225}}},
        // At the end each box stands exactly where the other was configured; the back
        // place reads the old one until the next update inside the swap.
        {"at the end",
         2.5,
         0,
         {{"main.bmp", 100, 200},
          {"Arial 3", 100, 200},
          {"Courier 5", 100, 250},
          {"looser.bmp", 150, 190},
          {"Verdana Carl", 160, 200},
          {"winner.bmp", 150, 240},
          {"Tahoma Dora", 160, 250}}},
        {"at the end, with the profile's offsets",
         2.5,
         1,
         {{"main.bmp", 107, 203},
          {"Arial 3", 107, 203},
          {"Courier 5", 107, 253},
          {"looser.bmp", 157, 193},
          {"Verdana Carl", 167, 203},
          {"winner.bmp", 157, 243},
          {"Tahoma Dora", 167, 253}}},
    };
    for (const Case& c : cases) {
        // No Update runs between the cases, so the place texts stay as Show left them and only the
        // clock given to Render moves the boxes.
        EXPECT_EQ(Everything(Render(c.clock, c.profile)), c.drawn) << c.name;
    }
}

TEST_F(OvertakeDraw, AFullLengthNameIsDrawnWholeAndAlone) {
    Build();
    const std::string winner(32, 'W');
    // The last letter differs so that a name cut by one character would be noticed; a lost
    // terminator would show up as extra text behind it.
    const std::string looser = std::string(31, 'L') + "X";
    Show(winner, looser);
    const std::vector<DrawRecord>& log = Render(1.25);
    EXPECT_EQ(StringsIn(log, "Tahoma"), std::vector<std::string>{winner});
    EXPECT_EQ(StringsIn(log, "Verdana"), std::vector<std::string>{looser});
}

TEST_F(OvertakeDraw, TheBackPlaceTurnsIntoThePlaceBehindOnceTheSwapHasBegun) {
    Build();
    Show();
    // The place texts change in Update, not in Render. 1.5 is 0.5 s after the start, where the
    // swap begins, so the back place goes from the old 5 to 3 + 1 = 4.
    widget->Update(1.5);
    EXPECT_EQ(StringsIn(Render(1.5), "Courier"), std::vector<std::string>{"4"});
    EXPECT_EQ(StringsIn(Render(1.5), "Arial"), std::vector<std::string>{"3"});
}

TEST_F(OvertakeDraw, NothingIsDrawnOffScreenHiddenInAReplayOrWithoutAnOvertake) {
    Build();
    EXPECT_TRUE(Render(1.0).empty()) << "nothing queued";
    Show();
    EXPECT_FALSE(Render(1.25).empty());
    EXPECT_TRUE(Render(1.25, 2).empty()) << "hidden in the profile";
    // The flag is global and has to go back to false before the later steps, or they would be
    // empty for the wrong reason.
    orvane::replayActive = true;
    EXPECT_TRUE(Render(1.25).empty()) << "during a replay";
    orvane::replayActive = false;
    // 2.25 s after the start is past the 2.0 s an overtake stays up, so this Update removes the
    // entry.
    widget->Update(3.25);
    EXPECT_TRUE(Render(3.25).empty()) << "the overtake has gone";
    // Shown again from 1.0, the banner would be visible at 1.25; only StartSession keeps that
    // frame empty.
    Show();
    widget->StartSession();
    EXPECT_TRUE(Render(1.25).empty()) << "a new session";
}

TEST_F(OvertakeDraw, ElementsThatAreNotAvailableAreSkipped) {
    // Covers three ways to be left out: no section at all for the two places, available=0 for
    // Looser, and no image.id for the main and Winner pictures.
    Build("[Overtake]\navailable=1\nimage.left=100\nimage.top=200\n"
          "[Overtake.Winner]\navailable=1\ntext.font.id=4\ntext.left=60\ntext.top=0\n"
          "text.right=460\ntext.bottom=40\n"
          "[Overtake.Looser]\navailable=0\ntext.font.id=3\nimage.id=2\n");
    Show();
    EXPECT_EQ(Everything(Render(1.25)), (std::vector<Drawn>{{"Tahoma Dora", 160, 200}}));
}

} // namespace
