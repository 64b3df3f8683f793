// The session panel drawn into the Direct3D stand-in's log: which flag and light picture
// each state draws, in which order and where, the caption, and the safety car.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "StandInWidgetTest.h"
#include "TestPictures.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "widgets/events/WidgetSessionStatus.h"

using orvane::WidgetSessionStatus;
using standin::DrawRecord;

namespace {

// The same size Build passes to resources.Load. The expected coordinates in the tests are plain
// sums of the file's numbers, so a different size here would call for other expectations.
constexpr const char* kScale1 = "[Resolution]\nwidth=1920\nheight=1080\n";
// The order is part of the test data: image.id n in Panel means entry n - 1 here, so id 3 is
// yellow.bmp. A new picture also needs the count and the loop bound in Resources raised.
const char* const kPictures[] = {"main.bmp", "none.bmp",  "yellow.bmp", "finish.bmp",
                                 "red.bmp",  "green.bmp", "safety.bmp"};

std::string Resources() {
    std::string list =
        "[Font List]\ncount=1\nfont.1.name=Arial\n" + ColourList(3) + "[Image List]\ncount=7\n";
    for (int n = 1; n <= 7; ++n) {
        list += "image." + std::to_string(n) + ".src=" + kPictures[n - 1] + "\n";
    }
    return list;
}

// The panel at (100, 40): sector n's NoFlag at x 100 + 40n, the variants in its place,
// the lights at (300, 40), the caption and the safety car.
std::string Panel(const std::string& noFlagAvailable = "1",
                  const std::string& safetyAvailable = "1") {
    // The panel's left and top are the origin that the other positions are added to. The caption's
    // left 10, top 4, right 90 and bottom 30 thus come out as 110, 44, 190 and 70.
    std::string file = "[Session Status]\navailable=1\nimage.left=100\nimage.top=40\nimage.id=1\n"
                       "[Session Status.Info]\navailable=1\ntext.left=10\ntext.top=4\n"
                       "text.right=90\ntext.bottom=30\n"
                       "[Session Status.Safety]\navailable=" +
                       safetyAvailable + "\nimage.id=7\nimage.left=250\n";
    // The NoFlag pictures land at x 140, 180 and 220, all at y 40 + 30 = 70. The yellow and finish
    // sections carry no position on purpose, so they have to take it from NoFlag.
    for (int sector = 1; sector <= 3; ++sector) {
        const std::string s = "[Session Status.S" + std::to_string(sector);
        file += s + ".NoFlag]\navailable=" + noFlagAvailable +
                "\nimage.id=2\nimage.left=" + std::to_string(40 * sector) + "\nimage.top=30\n";
        file += s + ".YellowFlag]\navailable=1\nimage.id=3\n";
        file += s + ".FinishFlag]\navailable=1\nimage.id=4\n";
    }
    // NoLight gives only a place, (300, 42) once the origin is added, and no "available" key, so
    // it never draws a picture itself. Both lights lean on that place.
    file += "[Session Status.NoLight]\nimage.left=200\nimage.top=2\n"
            "[Session Status.RedLight]\navailable=1\nimage.id=5\n"
            "[Session Status.GreenLight]\navailable=1\nimage.id=6\n";
    return file;
}

class SessionStatusDraw : public StandInWidgetTest {
protected:
    // The pictures have to be on disk before Build, whose resources.Load gets this folder as its
    // base.
    void SetUp() override {
        for (const char* picture : kPictures) {
            temp.Write(std::string("Orvane/") + picture, Bitmap(8, 8, 200, 200, 0));
        }
    }

    // Both ini files are written before anything reads them, and the resources are loaded before
    // Initialize receives them. The widget is new on each call, so a test can call this again with
    // another file and start from fresh state.
    void Build(const std::string& widgetFile) {
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini",
                   kScale1 + Resources() + "[UI Widgets]\nSessionStatus.ini=status.ini\n");
        temp.Write("Orvane/status.ini", widgetFile);
        resources.Load(device, 1920, 1080, ui.c_str(), base.c_str());
        status = std::make_unique<WidgetSessionStatus>(base.c_str(), ui.c_str());
        status->Initialize(screen, resources);
    }

    // Clearing first leaves only this frame's records in the log, which the exact comparisons
    // below rely on. The result refers to the device's log and is no copy, so read it before the
    // next Render.
    const std::vector<DrawRecord>& Render() {
        standin::ClearFrame(device, 0xFF000000);
        status->Render(0, screen, resources);
        return standin::DrawLog(device);
    }

    std::unique_ptr<WidgetSessionStatus> status;
};

// Keeps the order of drawing and is empty when the file was not drawn. Comparing the result with a
// one-element vector therefore checks the number of draws and the place together.
std::vector<float> LeftsOf(const std::vector<DrawRecord>& log, const std::string& file) {
    std::vector<float> lefts;
    for (const DrawRecord* sprite : SpritesOf(log, file)) {
        lefts.push_back(sprite->left);
    }
    return lefts;
}

} // namespace

// Sets the widget's public state directly instead of calling Update, so values that no update
// yields can be drawn too. In the last row flags 7 and -1 fall back to none.bmp, while light 9
// adds no picture because NoLight is not available.
TEST_F(SessionStatusDraw, EachStateDrawsItsPictureInOrder) {
    struct Row {
        const char* name;
        std::array<int32_t, 3> flags;
        int32_t light;
        bool safety;
        std::vector<std::string> drawn;
    };
    const Row rows[] = {
        {"all clear, no light",
         {0, 0, 0},
         0,
         false,
         {"main.bmp", "none.bmp", "none.bmp", "none.bmp"}},
        {"yellow in sector 2, red light",
         {0, 1, 0},
         1,
         false,
         {"main.bmp", "none.bmp", "yellow.bmp", "none.bmp", "red.bmp"}},
        {"finish, green light, safety car",
         {2, 2, 2},
         2,
         true,
         {"main.bmp", "finish.bmp", "finish.bmp", "finish.bmp", "green.bmp", "safety.bmp"}},
        {"a state outside the three draws the base",
         {7, -1, 1},
         9,
         false,
         {"main.bmp", "none.bmp", "none.bmp", "yellow.bmp"}},
    };
    // One widget serves all rows, because each row overwrites the flags, the light, the safety car
    // and the caption.
    Build(Panel());
    for (const Row& row : rows) {
        for (int sector = 0; sector < 3; ++sector) {
            status->sectorFlagState[sector] = row.flags[static_cast<std::size_t>(sector)];
        }
        status->lightState = row.light;
        status->safetyShown = row.safety;
        orvane::CopyText(status->infoText, "8 / 20");
        const auto& log = Render();
        // Comparing the whole list catches a missing, a doubled and a misplaced picture alike.
        EXPECT_EQ(SpriteFiles(log), row.drawn) << row.name;
        // The caption between the lights and the safety car.
        const DrawRecord* caption = TextOf(log, "8 / 20");
        ASSERT_NE(caption, nullptr) << row.name;
        EXPECT_EQ(caption->rect.left, 110) << row.name;
        EXPECT_EQ(caption->rect.top, 44) << row.name;
        EXPECT_EQ(caption->rect.right, 190) << row.name;
        EXPECT_EQ(caption->rect.bottom, 70) << row.name;
        // SpriteFiles leaves out the text, so the list above cannot tell whether the caption came
        // before the safety car. The last record of the whole log can.
        if (row.safety) {
            EXPECT_NE(log.back().source.find("safety.bmp"), std::string::npos) << row.name;
        }
    }
}

TEST_F(SessionStatusDraw, AVariantWithoutPositionDrawsAtNoFlagsPlaceEvenWhenNoFlagIsOff) {
    for (const char* noFlagAvailable : {"1", "0"}) {
        Build(Panel(noFlagAvailable));
        // Sectors 1 and 3 show variants and only sector 2 shows the base. So none.bmp is expected
        // once when NoFlag is available and not at all otherwise, while the variants stay at 140
        // and 220 in both passes.
        status->sectorFlagState[0] = WidgetSessionStatus::kYellowFlag;
        status->sectorFlagState[1] = WidgetSessionStatus::kNoFlag;
        status->sectorFlagState[2] = WidgetSessionStatus::kFinishFlag;
        status->lightState = WidgetSessionStatus::kRedLight;
        const auto& log = Render();
        const std::string label = std::string("NoFlag available=") + noFlagAvailable;
        EXPECT_EQ(LeftsOf(log, "yellow.bmp"), std::vector<float>{140.0f}) << label;
        EXPECT_EQ(LeftsOf(log, "finish.bmp"), std::vector<float>{220.0f}) << label;
        ASSERT_NE(SpriteOf(log, "yellow.bmp"), nullptr) << label;
        EXPECT_EQ(SpriteOf(log, "yellow.bmp")->top, 70.0f) << label;
        // NoFlag itself draws only when available.
        EXPECT_EQ(LeftsOf(log, "none.bmp").size(), noFlagAvailable[0] == '1' ? 1u : 0u) << label;
        // The light at NoLight's place, which is never available here.
        const DrawRecord* red = SpriteOf(log, "red.bmp");
        ASSERT_NE(red, nullptr) << label;
        EXPECT_EQ(red->left, 300.0f) << label;
        EXPECT_EQ(red->top, 42.0f) << label;
    }
}

// Runs the full path from Update to Render. The closing step back to phase 5 proves that the state
// is worked out anew on each update and does not stick after phase 6.
TEST_F(SessionStatusDraw, TheSafetyCarComesWithThePhaseAndGoesAtTheNextUpdate) {
    const auto byPlace = std::make_unique<orvane::ByPlaceTable>();
    orvane::DriverInfo focused;
    ScoringInfoV01 scoring = {};
    scoring.mSession = 10;
    scoring.mMaxLaps = 20;
    struct Step {
        uint8_t gamePhase;
        bool drawn;
    };
    for (const char* available : {"1", "0"}) {
        Build(Panel("1", available));
        for (const Step& step : {Step{5, false}, Step{6, true}, Step{5, false}}) {
            scoring.mGamePhase = step.gamePhase;
            status->Update(true, scoring, focused, *byPlace);
            // Two conditions must meet: the phase sets the state, and the file's "available" lets
            // the picture be drawn. With "0" in the file, phase 6 draws nothing either.
            const bool expected = step.drawn && available[0] == '1';
            EXPECT_EQ(SpriteOf(Render(), "safety.bmp") != nullptr, expected)
                << "phase " << int(step.gamePhase) << ", safety available=" << available;
        }
    }
}
