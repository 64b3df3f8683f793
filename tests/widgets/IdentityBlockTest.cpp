// The identity block as the three widgets that share it draw it: the Driver Panel, the
// fastest-lap banner and the winner's banner, each given the same car and the same
// element sections under its own name, must draw the same place variant, pictures and
// colours; the banners then add their own texts after it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "StandInWidgetTest.h"
#include "TestPictures.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "widgets/events/WidgetFastestLap.h"
#include "widgets/events/WidgetWinner.h"
#include "widgets/standings/DriverDetail.h"

using orvane::DriverInfo;
using standin::DrawRecord;

namespace {

// The car's slot. The category leader is slot 7 when the car leads and slot 8, which belongs to no
// car here, when it does not.
constexpr int32_t kSlot = 7;
// These repeat the text.left values written by IdentitySections. TextAt finds a text by its left
// edge alone, and the background sits at 0, so a value changed in one place must change in the
// other, and no other text may use the same edge.
constexpr long kNameLeft = 100;
constexpr long kNumberLeft = 400;
constexpr long kCategoryLeft = 300;

// Fonts: 1 Place, 2 FirstAllCat, 3 FirstInCat, 4 the other texts, 5 the banners' own.
std::string Resources() {
    return "[Resolution]\nwidth=1920\nheight=1080\n"
           "[Font List]\ncount=5\nfont.1.name=Arial\nfont.2.name=Courier\n"
           "font.3.name=Verdana\nfont.4.name=Tahoma\nfont.5.name=Georgia\n" +
           ColourList(6) +
           "[Image List]\ncount=4\nimage.1.src=main.bmp\nimage.2.src=allcat.bmp\n"
           "image.3.src=incat.bmp\nimage.4.src=stripe.bmp\n"
           "[Avatar List]\ncount=2\navatar.1.src=face1.bmp\navatar.2.src=face2.bmp\n"
           "[Logo List]\ncount=2\nlogo.1.src=logo1.bmp\nlogo.2.src=logo2.bmp\n";
}

// The identity sections of one widget; the keys in brackets vary by case.
struct Layout {
    bool allCat = true;
    bool inCat = true;
    bool avatar = true; // Name and ClassName configure a picture
    bool numberOption = false;
    bool category = true;
};

// Writes the same elements under whichever section name the widget uses, so a difference in the
// draw log comes from the widget and not from its settings. A case turns an element off by leaving
// its section or keys out, not by writing available=0.
std::string IdentitySections(const std::string& s, const Layout& layout) {
    std::string text = "[" + s + "]\navailable=1\nimage.left=0\nimage.top=0\nimage.id=1\n";
    if (layout.numberOption) {
        text += "use.category.font.color.for.car.number.field=1\n";
    }
    // No font id is given, and the tests expect the plain place in Arial, which is font 1. The
    // variants name fonts 2 and 3 and the remaining texts 4 and 5, so the face identifies the
    // place text.
    text += "[" + s + ".Place]\navailable=1\ntext.left=10\ntext.top=20\n";
    if (layout.allCat) {
        text += "[" + s + ".FirstAllCat]\navailable=1\ntext.font.id=2\nimage.id=2\n";
    }
    if (layout.inCat) {
        text += "[" + s + ".FirstInCat]\navailable=1\ntext.font.id=3\nimage.id=3\n";
    }
    text += "[" + s + ".Name]\navailable=1\ntext.font.id=4\ntext.left=100\n";
    if (layout.avatar) {
        // Picture 1 is 40 pixels wide. A driver's own picture 2, only 20 wide, must still be drawn
        // at left 5 and 40 wide.
        text += "avatar.id=1\navatar.left=5\navatar.top=6\n";
    }
    text += "[" + s + ".Team]\navailable=1\ntext.font.id=4\ntext.left=200\n";
    if (layout.category) {
        text += "[" + s +
                ".Category]\navailable=1\ntext.font.id=4\ntext.left=300\n"
                "text.font.color.id=4\nimage.id=4\nimage.color.id=5\n";
    }
    text += "[" + s + ".ClassName]\navailable=1\ntext.font.id=4\ntext.left=500\n";
    if (layout.avatar) {
        text += "logo.id=1\nlogo.left=50\n";
    }
    text += "[" + s +
            ".Number]\navailable=1\ntext.font.id=4\ntext.font.color.id=6\n"
            "text.left=400\n";
    // The banners' own texts, in font 5.
    for (const char* own : {"Laptime", "Time", "Distance", "MaxSpeed"}) {
        // The four sections go to the three widgets alike. The fastest-lap banner is expected to
        // draw one text from them and the winner's banner three, so a banner must ignore the
        // sections that are not its own.
        text += "[" + s + "." + own + "]\navailable=1\ntext.font.id=5\ntext.left=600\n";
    }
    return text;
}

// One of the three widgets, built, shown for a car and drawn.
struct Subject {
    std::string label;
    std::string stem;
    std::string section;
    // Takes the stem and the text of the widget file. It must run before show and render, since it
    // creates the widget they call; each run replaces the earlier widget, so no widget state
    // carries over between cases.
    std::function<void(const std::string&, const std::string&)> build;
    // The car at this place, leading its category or not, handed to the widget.
    std::function<void(const DriverInfo&, bool)> show;
    std::function<void()> render;
};

// Holds one driver record and at most one widget of each kind. Subjects wraps the three differing
// interfaces in build, show and render, so that a test can loop over them with one body. The
// closures capture this and must not outlive the fixture.
class IdentityBlock : public StandInWidgetTest {
protected:
    void SetUp() override {
        temp.Write("Orvane/main.bmp", Bitmap(200, 30, 200, 0, 0));
        temp.Write("Orvane/allcat.bmp", Bitmap(10, 10, 0, 200, 0));
        temp.Write("Orvane/incat.bmp", Bitmap(12, 12, 0, 0, 200));
        temp.Write("Orvane/stripe.bmp", Bitmap(4, 10, 9, 9, 9));
        temp.Write("Orvane/face1.bmp", Bitmap(40, 40, 90, 90, 90));
        temp.Write("Orvane/face2.bmp", Bitmap(20, 10, 30, 30, 30));
        temp.Write("Orvane/logo1.bmp", Bitmap(30, 15, 60, 60, 60));
        temp.Write("Orvane/logo2.bmp", Bitmap(8, 4, 70, 70, 70));
        driver.slotId = kSlot;
        // The lap is in seconds: 83.456 is 60 + 23.456, which the fastest-lap banner draws as
        // 1:23.456.
        driver.bestLap = 83.456;
        orvane::CopyText(driver.displayName, "Lena Marsh");
        orvane::CopyText(driver.carNumber, "17");
        orvane::CopyText(driver.team, "Marsh Racing");
        orvane::CopyText(driver.categoryName, "GT3");
        orvane::CopyText(driver.categoryGroup, "GT3");
        orvane::CopyText(driver.className, "GT3 Pro");
    }

    // Writes the resource list and the widget's own file, then reloads the resources. The files
    // must be in place before the widget is constructed, because its constructor is given the path
    // of ui.ini.
    void Write(const std::string& stem, const std::string& widgetFile) {
        temp.Write("Orvane/ui.ini", Resources() + "[UI Widgets]\n" + stem + ".ini=widget.ini\n");
        temp.Write("Orvane/widget.ini", widgetFile);
        resources.Load(device, 1920, 1080, Ui().c_str(), Base().c_str());
    }
    std::string Base() const { return temp.Path() + "/Orvane/"; }
    std::string Ui() const { return temp.File("Orvane/ui.ini"); }

    orvane::CategoryTimingTable Categories(bool leads) const {
        orvane::CategoryTimingTable categories;
        categories["C_GT3"].leaderSlotId = leads ? kSlot : kSlot + 1;
        return categories;
    }

    // The three differ in how they learn of the car: the panel takes it on Update with a single
    // category record, the fastest-lap banner takes an event and then an Update with the category
    // table, and the winner's banner takes everything in the one event.
    std::vector<Subject> Subjects() {
        return {
            {"Driver Panel", "DriverPanel", "Driver Panel",
             [this](const std::string& stem, const std::string& file) {
                 Write(stem, file);
                 panel = std::make_unique<orvane::DriverDetail>(Base().c_str(), Ui().c_str());
                 panel->Initialize(screen, resources);
             },
             [this](const DriverInfo& car, bool leads) {
                 VehicleScoringInfoV01 vehicle = {};
                 vehicle.mID = kSlot;
                 vehicle.mPlace = car.place;
                 orvane::TimingInfo category;
                 category.leaderSlotId = leads ? kSlot : kSlot + 1;
                 panel->Update(vehicle, car, category);
             },
             [this] { panel->Render(0, screen, resources); }},
            {"FastestLap", "FastestLap", "FastestLap",
             [this](const std::string& stem, const std::string& file) {
                 Write(stem, file);
                 fastest = std::make_unique<orvane::WidgetFastestLap>(Base().c_str(), Ui().c_str());
                 fastest->Initialize(screen, resources);
             },
             [this](const DriverInfo& car, bool leads) {
                 // The session starts first and the event follows. The category table arrives with
                 // Update, so the banner must have had that call before its frame is drawn.
                 fastest->StartSession();
                 fastest->OnFastestLap(car);
                 ScoringInfoV01 info = {};
                 fastest->Update(info, Categories(leads));
             },
             [this] { fastest->Render(0, screen, resources); }},
            {"Winner", "Winner", "Winner",
             [this](const std::string& stem, const std::string& file) {
                 Write(stem, file);
                 winner = std::make_unique<orvane::WidgetWinner>(Base().c_str(), Ui().c_str());
                 winner->Initialize(screen, resources);
             },
             [this](const DriverInfo& car, bool leads) {
                 ScoringInfoV01 info = {};
                 info.mSession = 10;
                 winner->OnWinner(info, car, Categories(leads));
             },
             [this] { winner->Render(0, screen, resources); }},
        };
    }

    // Returns a reference to the log held by the device, not a copy, and TextAt's pointers lead
    // into it as well; read them before the next Draw.
    const std::vector<DrawRecord>& Draw(const Subject& subject) {
        standin::ClearFrame(device, 0xFF000000);
        subject.render();
        return standin::DrawLog(device);
    }

    DriverInfo driver;
    std::unique_ptr<orvane::DriverDetail> panel;
    std::unique_ptr<orvane::WidgetFastestLap> fastest;
    std::unique_ptr<orvane::WidgetWinner> winner;
};

// Returns the first text whose rectangle starts at this left edge, or null if there is none. The
// pointer refers into the log passed in.
const DrawRecord* TextAt(const std::vector<DrawRecord>& log, long left) {
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Text && record.rect.left == left) {
            return &record;
        }
    }
    return nullptr;
}

} // namespace

// The expected choice is FirstAllCat at place 1 if configured, otherwise FirstInCat if the car
// leads its category and that section exists, otherwise the plain place. Place 1 without
// FirstAllCat therefore falls through to Verdana and incat.bmp, and without both sections to Arial
// and no picture.
TEST_F(IdentityBlock, PlaceVariantPerWidget) {
    struct Row {
        uint8_t place;
        bool allCat;
        bool inCat;
        bool leads;
        const char* face;
        const char* mark; // the variant's picture, or null
    };
    const Row rows[] = {
        {1, true, true, true, "Courier", "allcat.bmp"},
        {1, false, true, true, "Verdana", "incat.bmp"},
        {4, true, true, true, "Verdana", "incat.bmp"},
        {4, true, true, false, "Arial", nullptr},
        {1, false, false, true, "Arial", nullptr},
    };
    for (const Subject& subject : Subjects()) {
        for (const Row& row : rows) {
            const std::string label = subject.label + ", place " + std::to_string(row.place) +
                                      (row.allCat ? ", FirstAllCat" : "") +
                                      (row.inCat ? ", FirstInCat" : "") +
                                      (row.leads ? ", leads" : "");
            Layout layout;
            layout.allCat = row.allCat;
            layout.inCat = row.inCat;
            subject.build(subject.stem, IdentitySections(subject.section, layout));
            driver.place = row.place;
            subject.show(driver, row.leads);
            const auto& log = Draw(subject);
            // The face stands for the variant, since no other text uses fonts 1 to 3. For place 4
            // without the lead this finds one Arial text reading 4.
            const auto places = TextsIn(log, row.face);
            ASSERT_EQ(places.size(), 1u) << label;
            EXPECT_EQ(places[0]->text, std::to_string(row.place)) << label;
            EXPECT_EQ(SpriteOf(log, "allcat.bmp") != nullptr,
                      row.mark != nullptr && std::string(row.mark) == "allcat.bmp")
                << label;
            EXPECT_EQ(SpriteOf(log, "incat.bmp") != nullptr,
                      row.mark != nullptr && std::string(row.mark) == "incat.bmp")
                << label;
        }
    }
}

TEST_F(IdentityBlock, AvatarLogoAndNumberColourPerWidget) {
    struct Row {
        bool configured;
        int32_t driverId;
        bool option;
        // Without a Category section the number option has no effect: the last row expects
        // Number's own colour 6 although the driver has colour 1.
        bool category;
        int32_t driverColour;
        const char* avatar; // null: none drawn
        const char* logo;
        D3DCOLOR number;
    };
    // Configured: Number colour 6, Category text colour 4.
    const Row rows[] = {
        {true, -1, false, true, 1, "face1.bmp", "logo1.bmp", ListColour(6)},
        {true, 1, true, true, 1, "face2.bmp", "logo2.bmp", ListColour(2)},
        {true, 500, true, true, -1, "face1.bmp", "logo1.bmp", ListColour(4)},
        {false, 1, true, false, 1, nullptr, nullptr, ListColour(6)},
    };
    for (const Subject& subject : Subjects()) {
        for (const Row& row : rows) {
            const std::string label =
                subject.label + ", driver id " + std::to_string(row.driverId) +
                (row.configured ? ", configured" : "") + (row.option ? ", number option" : "") +
                (row.category ? ", Category" : "");
            Layout layout;
            layout.avatar = row.configured;
            layout.numberOption = row.option;
            layout.category = row.category;
            subject.build(subject.stem, IdentitySections(subject.section, layout));
            // Place 3 without the category lead keeps the pictures of both place variants out of
            // the list of sprites compared below.
            driver.place = 3;
            driver.avatarId = row.driverId;
            driver.classLogoId = row.driverId;
            driver.categoryTextColorId = row.driverColour;
            subject.show(driver, false);
            const auto& log = Draw(subject);
            // Built in the expected drawing order, which the comparison checks too: background,
            // avatar, category stripe, logo. The second row gives main, face2, stripe, logo2.
            std::vector<std::string> sprites = {"main.bmp"};
            if (row.avatar != nullptr) {
                sprites.push_back(row.avatar);
            }
            if (row.category) {
                sprites.push_back("stripe.bmp");
            }
            if (row.logo != nullptr) {
                sprites.push_back(row.logo);
            }
            EXPECT_EQ(SpriteFiles(log), sprites) << label;
            if (row.avatar != nullptr) {
                const DrawRecord* avatar = SpriteOf(log, row.avatar);
                EXPECT_FLOAT_EQ(avatar->left, 5.0f) << label << ": at the configured place";
                EXPECT_FLOAT_EQ(avatar->right - avatar->left, 40.0f)
                    << label << ": in the configured picture's size";
            }
            const DrawRecord* number = TextAt(log, kNumberLeft);
            ASSERT_NE(number, nullptr) << label;
            EXPECT_EQ(number->text, "17") << label;
            EXPECT_EQ(number->color, row.number) << label;
            ASSERT_NE(TextAt(log, kNameLeft), nullptr) << label;
            EXPECT_EQ(TextAt(log, kNameLeft)->text, "Lena Marsh") << label;
            EXPECT_EQ(TextAt(log, kCategoryLeft) != nullptr, row.category) << label;
        }
    }
}

// The banners draw only while up, and their own texts after the identity.
TEST_F(IdentityBlock, BannersDrawTheirOwnTextsLastAndOnlyWhileUp) {
    struct Row {
        std::string label;
        std::vector<std::string> own;
    };
    // Nothing in the fixture gives the winner a race time, distance or top speed, so its three
    // texts are zeros. They are listed in drawing order.
    const Row rows[] = {
        {"FastestLap", {"1:23.456"}},
        {"Winner", {"00:00:00.000", "0.000 km", "0.000 km/h"}},
    };
    // Kept in a variable because subject points into it; a temporary list would be gone after the
    // loop over it.
    auto subjects = Subjects();
    for (const Row& row : rows) {
        const Subject* subject = nullptr;
        for (const Subject& candidate : subjects) {
            subject = candidate.label == row.label ? &candidate : subject;
        }
        ASSERT_NE(subject, nullptr);
        subject->build(subject->stem, IdentitySections(subject->section, Layout()));
        EXPECT_TRUE(Draw(*subject).empty()) << row.label << ": nothing before an event";
        driver.place = 2;
        subject->show(driver, false);
        const auto& log = Draw(*subject);
        EXPECT_EQ(StringsIn(log, "Georgia"), row.own) << row.label;
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().text, row.own.back()) << row.label << ": drawn last";
        EXPECT_EQ(log.front().source.find("main.bmp") != std::string::npos, true)
            << row.label << ": the background first";
    }
    // A 32-character name is drawn whole.
    orvane::CopyText(driver.displayName, std::string(32, 'N').c_str());
    for (const Subject& subject : subjects) {
        subject.build(subject.stem, IdentitySections(subject.section, Layout()));
        subject.show(driver, false);
        const DrawRecord* name = TextAt(Draw(subject), kNameLeft);
        ASSERT_NE(name, nullptr) << subject.label;
        EXPECT_EQ(name->text, std::string(32, 'N')) << subject.label;
    }
}
