// The SpeedTrap drawn into the Direct3D stand-in's log: the plate, the reading and the
// category's best where the file puts them, and only ever the followed car's own reading.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "StandInWidgetTest.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "core/model/DriverInfo.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "widgets/events/WidgetSpeedTrap.h"

using orvane::DriverInfo;
using orvane::TimingInfo;
using standin::DrawRecord;

namespace {

// Scale 1; font 1 draws the reading, font 2 the best; the first profile shifts the widget.
const char* const kUiFile = "[Resolution]\nwidth=1920\nheight=1080\n"
                            "[Font List]\ncount=2\nfont.1.name=Arial\nfont.2.name=Courier\n"
                            "[Image List]\ncount=1\nimage.1.src=plate.bmp\n"
                            "[Profiles]\ncount=1\n[Profile.1]\nSpeedTrap.offsetX=10\n"
                            "SpeedTrap.offsetY=-20\n"
                            "[UI Widgets]\nSpeedTrap.ini=trap.ini\n";
const char* const kWidgetFile =
    "[SpeedTrap]\navailable=1\nimage.left=1300\nimage.top=580\nimage.id=1\n"
    "completed.laps.before.display=0\n"
    "[SpeedTrap.Speed]\navailable=1\ntext.left=200\ntext.top=0\ntext.right=400\n"
    "text.bottom=40\ntext.font.color.id=2\n"
    "[SpeedTrap.Best]\navailable=1\ntext.font.id=2\ntext.left=400\ntext.top=40\n"
    "text.right=590\ntext.bottom=80\n";

class SpeedTrapDraw : public StandInWidgetTest {
protected:
    void SetUp() override {
        temp.Write("Orvane/plate.bmp", Bitmap(180, 80, 200, 0, 0));
        temp.Write("Orvane/ui.ini", std::string(kUiFile) + ColourList(2));
        temp.Write("Orvane/trap.ini", kWidgetFile);
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        resources.Load(device, 1920, 1080, ui.c_str(), base.c_str());
        widget = std::make_unique<orvane::WidgetSpeedTrap>(base.c_str(), ui.c_str());
        widget->Initialize(screen, resources);
        category.topSpeedLapDistance = 1000.0;
        category.topSpeed = 95.0;
    }

    // A pass through the zone at the given speeds, the last one lower, at this clock.
    void Pass(DriverInfo& driver, bool focused, std::vector<double> speeds, double clock) {
        for (const double z : speeds) {
            VehicleScoringInfoV01 vehicle = {};
            vehicle.mID = driver.slotId;
            vehicle.mLocalVel = {0.0, 0.0, z};
            vehicle.mLapDist = 1000.0;
            widget->Update(vehicle, driver, focused, category, clock);
        }
    }

    const std::vector<DrawRecord>& Render(DriverInfo& focused, double clock, int32_t profile = 0) {
        standin::ClearFrame(device, 0xFF000000);
        widget->Render(profile, screen, focused, resources, clock);
        return standin::DrawLog(device);
    }

    std::unique_ptr<orvane::WidgetSpeedTrap> widget;
    TimingInfo category;
};

DriverInfo Car(int32_t slot) {
    DriverInfo driver;
    driver.slotId = slot;
    return driver;
}

} // namespace

TEST_F(SpeedTrapDraw, PlateReadingAndBestWhereTheFilePutsThem) {
    DriverInfo car = Car(3);
    Pass(car, true, {80, 85, 90, 88}, 10.0);
    for (const int32_t profile : {0, 1}) {
        const double dx = profile == 0 ? 10 : 0;
        const double dy = profile == 0 ? -20 : 0;
        const auto& log = Render(car, 11.0, profile);
        ASSERT_EQ(log.size(), 3u) << profile;
        EXPECT_EQ(log[0].kind, DrawRecord::Kind::Sprite) << "the plate first";
        const DrawRecord* plate = SpriteOf(log, "plate.bmp");
        ASSERT_NE(plate, nullptr);
        EXPECT_FLOAT_EQ(plate->left, 1300 + dx);
        EXPECT_FLOAT_EQ(plate->top, 580 + dy);
        const DrawRecord* reading = TextOf(log, "324.0 km/h");
        ASSERT_NE(reading, nullptr) << profile;
        EXPECT_EQ(reading->fontFace, "Arial");
        EXPECT_EQ(reading->color, ListColour(2));
        EXPECT_EQ(reading->rect.left, 1500 + dx);
        EXPECT_EQ(reading->rect.top, 580 + dy);
        EXPECT_EQ(reading->rect.right, 1700 + dx);
        EXPECT_EQ(reading->rect.bottom, 620 + dy);
        const DrawRecord* best = TextOf(log, "342.0 km/h");
        ASSERT_NE(best, nullptr) << profile;
        EXPECT_EQ(best->fontFace, "Courier");
        EXPECT_EQ(best->rect.left, 1700 + dx);
        EXPECT_EQ(best->rect.bottom, 660 + dy);
    }
    EXPECT_TRUE(Render(car, 14.0).empty()) << "its time over";
    EXPECT_FALSE(car.trapShown);
    EXPECT_TRUE(Render(car, 11.0).empty()) << "taken down for good";
}

// The texts hold one reading: the followed car's, when it was taken. A car followed after
// its reading was taken under another car must not show that other car's figures.
TEST_F(SpeedTrapDraw, OnlyTheFollowedCarsOwnReadingIsDrawn) {
    DriverInfo first = Car(1);
    DriverInfo second = Car(2);
    Pass(first, true, {90, 88}, 10.0);
    Pass(second, false, {70, 60}, 10.5);
    ASSERT_TRUE(second.trapShown);

    EXPECT_TRUE(Render(second, 11.0).empty()) << "the camera turned to the second car";
    EXPECT_TRUE(second.trapShown) << "its reading keeps its time";
    EXPECT_TRUE(Render(second, 14.5).empty());
    EXPECT_FALSE(second.trapShown) << "and is taken down when its time is over";

    // The first car, followed again, still shows its own reading.
    EXPECT_NE(TextOf(Render(first, 11.0), "324.0 km/h"), nullptr);

    // The second car's next pass while followed is its own.
    Pass(second, true, {0, 75, 74}, 20.0);
    const auto& log = Render(second, 21.0);
    EXPECT_NE(TextOf(log, "270.0 km/h"), nullptr);
    EXPECT_EQ(TextOf(log, "324.0 km/h"), nullptr);
}
