// The Driver Panel drawn into the Direct3D stand-in's log: which place element, which
// avatar and logo, which colours, before and after a reload.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "StandInWidgetTest.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/TimingInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "widgets/standings/DriverDetail.h"

using orvane::DrawingResources;
using orvane::DriverInfo;
using orvane::TimingInfo;
using standin::DrawRecord;

namespace {

// This layout size equals the 1920 x 1080 that Build passes to Load, so coordinates in the widget
// file come out as the same pixel numbers.
constexpr const char* kScale1 = "[Resolution]\nwidth=1920\nheight=1080\n";
// Any slot will do, as long as the vehicle carries it and Update can name either this slot or the
// next one as the category's leader.
constexpr int32_t kSlot = 7;

// Fonts: 1 Place, 2 FirstAllCat, 3 FirstInCat, 4 the other texts. Six colours; images
// main, and the two variants' marks; two avatars and two logos of different sizes.
std::string Resources() {
    // Each place element gets a face of its own, so the face found in the log tells which element
    // drew the text.
    std::string text = "[Font List]\ncount=4\nfont.1.name=Arial\nfont.2.name=Courier\n"
                       "font.3.name=Verdana\nfont.4.name=Tahoma\n";
    // Six entries make colour ids 1 to 6 valid; the tests use 25 as an id beyond the list.
    text += ColourList(6);
    return text + "[Image List]\ncount=4\nimage.1.src=main.bmp\nimage.2.src=allcat.bmp\n"
                  "image.3.src=incat.bmp\nimage.4.src=stripe.bmp\n"
                  "[Avatar List]\ncount=2\navatar.1.src=face1.bmp\navatar.2.src=face2.bmp\n"
                  "[Logo List]\ncount=2\nlogo.1.src=logo1.bmp\nlogo.2.src=logo2.bmp\n";
}

// At scale 1 with the origin at (0, 0): each text element has its own left edge.
const char* const kMain = "[Driver Panel]\navailable=1\nimage.left=0\nimage.top=0\nimage.id=1\n";
// No font id is given, and the tests expect font 1 (Arial). All four edges are set because the
// variants take them over when they have none of their own.
const char* const kPlace = "[Driver Panel.Place]\navailable=1\ntext.left=10\ntext.top=20\n"
                           "text.right=60\ntext.bottom=40\n";
// The section sets no text edges, so its text lands in Place's rectangle; only its font and its
// mark set it apart from Place.
const char* const kFirstAllCat =
    "[Driver Panel.FirstAllCat]\navailable=1\ntext.font.id=2\nimage.id=2\n";
const char* const kFirstInCat =
    "[Driver Panel.FirstInCat]\navailable=1\ntext.font.id=3\nimage.id=3\n";
// Number is configured with colour 6, Category's text with 4 and its image with 5. As the three
// differ, a drawn colour shows which setting it came from.
const char* const kNumber = "[Driver Panel.Number]\navailable=1\ntext.font.id=4\n"
                            "text.font.color.id=6\ntext.left=400\n";
const char* const kCategory = "[Driver Panel.Category]\navailable=1\ntext.font.id=4\n"
                              "text.font.color.id=4\ntext.left=300\nimage.id=4\nimage.color.id=5\n";
const char* const kTeam = "[Driver Panel.Team]\navailable=1\ntext.font.id=4\ntext.left=200\n";
// These edges repeat the text.left values in the section strings above and below. Change both
// together, or TextAt finds nothing.
constexpr long kNameLeft = 100;
constexpr long kTeamLeft = 200;
constexpr long kCategoryLeft = 300;
constexpr long kNumberLeft = 400;
constexpr long kClassLeft = 500;

// The extra keys decide whether the section has a picture at all; the text is configured either
// way.
std::string Name(const std::string& avatarKeys) {
    return "[Driver Panel.Name]\navailable=1\ntext.font.id=4\ntext.left=100\n" + avatarKeys;
}
std::string ClassName(const std::string& logoKeys) {
    return "[Driver Panel.ClassName]\navailable=1\ntext.font.id=4\ntext.left=500\n" + logoKeys;
}

// Returns the first text whose left edge matches exactly, or null if none was drawn there. That is
// enough only while each text in a layout has its own left edge. The pointer leads into the log,
// so use it before the next Render.
const DrawRecord* TextAt(const std::vector<DrawRecord>& log, long left) {
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Text && record.rect.left == left) {
            return &record;
        }
    }
    return nullptr;
}

// Keeps drawing order and points into the log instead of copying, so the result must not outlive
// it.
std::vector<const DrawRecord*> Texts(const std::vector<DrawRecord>& log) {
    std::vector<const DrawRecord*> texts;
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Text) {
            texts.push_back(&record);
        }
    }
    return texts;
}

// Fixture for one panel fed by hand: Build writes the files and creates the panel, Update hands it
// the car and driver, and Render returns what one frame drew. The driver record outlives a Build,
// so a test looping over rows must set again each field that its rows vary.
class DriverDetail : public StandInWidgetTest {
protected:
    DriverDetail() {
        // The id has to match what Update writes as leaderSlotId when the car leads its category.
        vehicle.mID = kSlot;
        vehicle.mPlace = 4;
    }

    void SetUp() override {
        // The pictures differ in size, so a test can tell whether a sprite was drawn in its own
        // size or in that of the configured picture.
        temp.Write("Orvane/main.bmp", Bitmap(200, 30, 200, 0, 0));
        temp.Write("Orvane/allcat.bmp", Bitmap(10, 10, 0, 200, 0));
        temp.Write("Orvane/incat.bmp", Bitmap(12, 12, 0, 0, 200));
        temp.Write("Orvane/stripe.bmp", Bitmap(4, 10, 9, 9, 9));
        temp.Write("Orvane/face1.bmp", Bitmap(40, 40, 90, 90, 90));
        temp.Write("Orvane/face2.bmp", Bitmap(20, 10, 30, 30, 30));
        temp.Write("Orvane/logo1.bmp", Bitmap(30, 15, 60, 60, 60));
        temp.Write("Orvane/logo2.bmp", Bitmap(8, 4, 70, 70, 70));
        orvane::CopyText(driver.displayName, "Lena Marsh");
        orvane::CopyText(driver.carNumber, "17");
        orvane::CopyText(driver.team, "Marsh Racing");
        orvane::CopyText(driver.categoryName, "GT3");
        orvane::CopyText(driver.className, "GT3 Pro");
    }

    // May be called repeatedly in one test: each call rewrites both ini files and replaces the
    // panel. An empty resolution leaves out the [Resolution] section, which puts the default
    // layout size to work.
    void Build(const std::string& widgetFile, const std::string& resolution = kScale1) {
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini",
                   resolution + Resources() + "[UI Widgets]\nDriverPanel.ini=panel.ini\n");
        temp.Write("Orvane/panel.ini", widgetFile);
        // The lists come from ui.ini, so the file must be written before this call, and the
        // resources must be loaded before Initialize hands them to the panel.
        resources.Load(device, 1920, 1080, ui.c_str(), base.c_str());
        panel = std::make_unique<orvane::DriverDetail>(base.c_str(), ui.c_str());
        Initialize();
    }

    void Initialize() { panel->Initialize(screen, resources); }

    // The focused car at this place; leading its category or not.
    void Update(uint8_t place, bool leadsCategory = false) {
        vehicle.mPlace = place;
        TimingInfo category;
        // Slot 7 is the car itself; slot 8 stands for another car leading the category.
        category.leaderSlotId = leadsCategory ? kSlot : kSlot + 1;
        panel->Update(vehicle, driver, category);
    }

    const std::vector<DrawRecord>& Render(int32_t profile = 0) {
        // Starts a fresh frame, so the counts and lists checked afterwards cover this one Render
        // and not the rows before it.
        standin::ClearFrame(device, 0xFF000000);
        panel->Render(profile, screen, resources);
        return standin::DrawLog(device);
    }

    VehicleScoringInfoV01 vehicle = {};
    DriverInfo driver;
    std::unique_ptr<orvane::DriverDetail> panel;
};

} // namespace

TEST_F(DriverDetail, PlaceVariantPerCase) {
    // The values double as indices into the faces array below, so their order must match the font
    // ids 1 to 3.
    enum Shown { kNone, kPlaceShown, kAllCatShown, kInCatShown };
    struct Row {
        bool placeAvailable;
        uint8_t place;
        bool allCat;
        bool leadsCategory;
        bool inCat;
        Shown shown;
    };
    // FirstAllCat wins at place 1 whether or not the car leads its category. FirstInCat needs that
    // lead at any place: place 5 with both variants shows it when leading and plain Place when
    // not. At place 1 without FirstAllCat, a category leader still gets FirstInCat. Without Place,
    // neither variant appears.
    const Row rows[] = {
        {true, 1, true, false, false, kAllCatShown}, {true, 1, true, true, true, kAllCatShown},
        {true, 1, true, true, false, kAllCatShown},  {true, 1, false, true, true, kInCatShown},
        {true, 1, false, false, true, kPlaceShown},  {true, 1, false, true, false, kPlaceShown},
        {true, 1, false, false, false, kPlaceShown}, {true, 5, true, true, true, kInCatShown},
        {true, 5, true, false, true, kPlaceShown},   {true, 5, true, true, false, kPlaceShown},
        {true, 5, false, false, false, kPlaceShown}, {true, 255, true, true, true, kInCatShown},
        {false, 1, true, true, true, kNone},         {false, 5, true, true, true, kNone},
    };
    for (const Row& row : rows) {
        const std::string label = std::string(row.placeAvailable ? "" : "no Place, ") + "place " +
                                  std::to_string(row.place) + (row.allCat ? ", FirstAllCat" : "") +
                                  (row.leadsCategory ? ", leads its category" : "") +
                                  (row.inCat ? ", FirstInCat" : "");
        const std::string place =
            row.placeAvailable ? kPlace : "[Driver Panel.Place]\navailable=0\n";
        // A variant that is switched off has no section at all, rather than one with available=0.
        Build(std::string(kMain) + place + (row.allCat ? kFirstAllCat : "") +
              (row.inCat ? kFirstInCat : ""));
        Update(row.place, row.leadsCategory);
        const auto& log = Render();
        const auto texts = Texts(log);
        // The whole list is compared in drawing order, so a mark from the wrong variant, or both
        // marks at once, fails as surely as a missing one.
        std::vector<std::string> sprites = {"main.bmp"};
        if (row.shown == kNone) {
            EXPECT_TRUE(texts.empty()) << label;
            // Both variant sections are in the file with available=1 in these rows, yet they stay
            // unavailable because Place is.
            EXPECT_FALSE(panel->identity.firstAllCat.available) << label << ": variants not read";
            EXPECT_FALSE(panel->identity.firstInCat.available) << label << ": variants not read";
        } else {
            // Exactly one text: a variant replaces Place's text instead of being drawn over it.
            ASSERT_EQ(texts.size(), 1u) << label;
            const char* const faces[] = {"", "Arial", "Courier", "Verdana"};
            EXPECT_EQ(texts[0]->fontFace, faces[row.shown]) << label;
            EXPECT_EQ(texts[0]->text, std::to_string(row.place)) << label;
            if (row.shown == kAllCatShown) {
                sprites.push_back("allcat.bmp");
            } else if (row.shown == kInCatShown) {
                sprites.push_back("incat.bmp");
            }
        }
        EXPECT_EQ(SpriteFiles(log), sprites) << label;
    }
}

TEST_F(DriverDetail, VariantTakesThePlaceRectangleEdgeByEdge) {
    // 800 x 600 on 1920 x 1080 with the default origin (40, 550): (96, 990).
    const long left = 96 + 24;
    // The scale is 1920 / 800 = 2.4 across and 1080 / 600 = 1.8 down. The origin is thus 40 * 2.4
    // = 96 and 550 * 1.8 = 990, and Place's left 10 and top 20 add 24 and 36.
    const long top = 990 + 36;
    // The right edge counts from the panel's origin, not from the text's left edge: 60 * 2.4 =
    // 144, and likewise 40 * 1.8 = 72 for the bottom.
    const long right = 96 + 144;
    const long bottom = 990 + 72;
    const std::string place = "[Driver Panel.Place]\navailable=1\ntext.left=10\ntext.top=20\n"
                              "text.right=60\ntext.bottom=40\n";
    struct Row {
        const char* label;
        const char* keys;
        RECT rect;
    };
    // Each row changes at most one edge and expects the other three from Place. A left of 5 gives
    // 96 + 12 and a bottom of 100 gives 990 + 180. A left of -100 would give 96 - 240 = -144,
    // which is off the screen, so Place's 120 is used.
    const Row rows[] = {
        {"no keys", "", {left, top, right, bottom}},
        {"text.left only", "text.left=5\n", {96 + 12, top, right, bottom}},
        {"text.bottom only", "text.bottom=100\n", {left, top, right, 990 + 180}},
        {"left of the screen: Place's edge", "text.left=-100\n", {left, top, right, bottom}},
    };
    for (const Row& row : rows) {
        Build("[Driver Panel]\navailable=1\n" + place +
                  "[Driver Panel.FirstAllCat]\navailable=1\n" + row.keys,
              "");
        // Place 1 makes FirstAllCat the element drawn, so the rectangle in the log is the
        // variant's.
        Update(1);
        const auto texts = Texts(Render());
        ASSERT_EQ(texts.size(), 1u) << row.label;
        EXPECT_EQ(texts[0]->rect.left, row.rect.left) << row.label;
        EXPECT_EQ(texts[0]->rect.top, row.rect.top) << row.label;
        EXPECT_EQ(texts[0]->rect.right, row.rect.right) << row.label;
        EXPECT_EQ(texts[0]->rect.bottom, row.rect.bottom) << row.label;
    }
}

TEST_F(DriverDetail, AvatarAndLogoComeFromTheDriverOnlyWhenConfigured) {
    struct Row {
        bool configured; // the widget file sets avatar.id=1 / logo.id=1
        int32_t driverId;
        const char* avatar; // null: none drawn
        const char* logo;
    };
    // Driver ids count from 0 while ids in the widget file count from 1: driver id 1 is face2.bmp,
    // but avatar.id=1 is face1.bmp. Ids outside the list (-1, -7, 500) fall back to the configured
    // picture. Without a configured id nothing is drawn, even for a valid driver id.
    const Row rows[] = {
        {true, -1, "face1.bmp", "logo1.bmp"}, {true, 1, "face2.bmp", "logo2.bmp"},
        {true, 0, "face1.bmp", "logo1.bmp"},  {true, 500, "face1.bmp", "logo1.bmp"},
        {true, -7, "face1.bmp", "logo1.bmp"}, {false, 1, nullptr, nullptr},
        {false, -1, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        const std::string label = std::string(row.configured ? "configured" : "not configured") +
                                  ", driver id " + std::to_string(row.driverId);
        Build(std::string(kMain) +
              Name(row.configured ? "avatar.id=1\navatar.left=5\navatar.top=6\n" : "") +
              ClassName(row.configured ? "logo.id=1\nlogo.left=50\nlogo.top=60\nlogo.color.id=3\n"
                                       : ""));
        driver.avatarId = row.driverId;
        driver.classLogoId = row.driverId;
        Update(3);
        const auto& log = Render();
        std::vector<std::string> expected = {"main.bmp"};
        // The avatar is expected before the logo because the sprites are compared in drawing
        // order.
        if (row.avatar != nullptr) {
            expected.push_back(row.avatar);
            expected.push_back(row.logo);
        }
        EXPECT_EQ(SpriteFiles(log), expected) << label;
        if (row.avatar != nullptr) {
            // Every picture at the configured place, in the configured picture's size.
            const DrawRecord* avatar = SpriteOf(log, row.avatar);
            ASSERT_NE(avatar, nullptr) << label;
            EXPECT_FLOAT_EQ(avatar->left, 5.0f) << label;
            EXPECT_FLOAT_EQ(avatar->top, 6.0f) << label;
            // With driver id 1 the picture is face2.bmp, 20 x 10 pixels, but it is stretched to
            // the 40 x 40 of face1.bmp. The logo likewise keeps 30 x 15 although logo2.bmp is 8 x
            // 4.
            EXPECT_FLOAT_EQ(avatar->right - avatar->left, 40.0f) << label;
            EXPECT_FLOAT_EQ(avatar->bottom - avatar->top, 40.0f) << label;
            // No avatar colour is configured, so the first colour of the list applies; the logo
            // has its own colour key set to 3.
            EXPECT_EQ(avatar->color, ListColour(1)) << label;
            const DrawRecord* logo = SpriteOf(log, row.logo);
            ASSERT_NE(logo, nullptr) << label;
            EXPECT_FLOAT_EQ(logo->left, 50.0f) << label;
            EXPECT_FLOAT_EQ(logo->right - logo->left, 30.0f) << label;
            EXPECT_FLOAT_EQ(logo->bottom - logo->top, 15.0f) << label;
            EXPECT_EQ(logo->color, ListColour(3)) << label;
        }
        // The texts must appear in the unconfigured rows too: a missing picture does not suppress
        // its element's text.
        ASSERT_NE(TextAt(log, kNameLeft), nullptr) << label;
        EXPECT_EQ(TextAt(log, kNameLeft)->text, "Lena Marsh") << label;
        ASSERT_NE(TextAt(log, kClassLeft), nullptr) << label;
        EXPECT_EQ(TextAt(log, kClassLeft)->text, "GT3 Pro") << label;
    }
}

TEST_F(DriverDetail, NumberTakesTheCategoryColourOnlyWithCategoryAvailable) {
    struct Row {
        bool option;
        bool categoryAvailable;
        // Counts from 0, so 1 selects list colour 2. Both -1 and 25 lie outside the six colours
        // and leave Category's configured colour 4 in place.
        int32_t driverTextColorId;
        // With the option on and Category available, Number takes the colour Category ends up
        // with, so a driver id of -1 gives 4 and not Number's own 6. In the other rows it keeps 6.
        D3DCOLOR number;
        D3DCOLOR category; // 0: Category not drawn
    };
    // Configured: Number colour 6, Category text colour 4.
    const Row rows[] = {
        {true, true, 1, ListColour(2), ListColour(2)},
        {true, true, -1, ListColour(4), ListColour(4)},
        {true, true, 25, ListColour(4), ListColour(4)},
        {true, false, 1, ListColour(6), 0u},
        {false, true, 1, ListColour(6), ListColour(2)},
        {false, false, -1, ListColour(6), 0u},
    };
    for (const Row& row : rows) {
        const std::string label = std::string(row.option ? "option on" : "option off") +
                                  (row.categoryAvailable ? ", Category" : ", no Category") +
                                  ", driver colour " + std::to_string(row.driverTextColorId);
        Build(std::string(kMain) +
              (row.option ? "use.category.font.color.for.car.number.field=1\n" : "") + kNumber +
              (row.categoryAvailable ? kCategory : "[Driver Panel.Category]\navailable=0\n"));
        driver.categoryTextColorId = row.driverTextColorId;
        Update(2);
        const auto& log = Render();
        const DrawRecord* number = TextAt(log, kNumberLeft);
        ASSERT_NE(number, nullptr) << label;
        EXPECT_EQ(number->text, "17") << label;
        EXPECT_EQ(number->color, row.number) << label;
        const DrawRecord* category = TextAt(log, kCategoryLeft);
        if (row.category == 0u) {
            // Category's text must be absent here, and Number falls back to its own colour even
            // with the option on.
            EXPECT_EQ(category, nullptr) << label;
        } else {
            ASSERT_NE(category, nullptr) << label;
            EXPECT_EQ(category->color, row.category) << label;
        }
    }
}

TEST_F(DriverDetail, TextsAreDrawnWholeAndBounded) {
    Build(std::string(kMain) + kPlace + Name("") + kTeam + kNumber);
    // A name of 32 characters has to come through uncut, terminator and all.
    const std::string name32(32, 'N');
    orvane::CopyText(driver.displayName, name32.c_str());
    // A team field without its terminator shows what fits, never what lies beyond.
    std::memset(driver.team, 'T', sizeof driver.team);
    orvane::CopyText(driver.carNumber, "9999");
    // The highest place a uint8_t can hold, so three digits must fit.
    Update(255);
    const auto& log = Render();
    ASSERT_NE(TextAt(log, kNameLeft), nullptr);
    EXPECT_EQ(TextAt(log, kNameLeft)->text, name32);
    ASSERT_NE(TextAt(log, kTeamLeft), nullptr);
    EXPECT_EQ(TextAt(log, kTeamLeft)->text, std::string(32, 'T'));
    ASSERT_NE(TextAt(log, kNumberLeft), nullptr);
    EXPECT_EQ(TextAt(log, kNumberLeft)->text, "9999");
    ASSERT_NE(TextAt(log, 10), nullptr);
    EXPECT_EQ(TextAt(log, 10)->text, "255");

    // Place 0 is drawn as a digit, neither left blank nor taken for the leader.
    Update(0);
    EXPECT_EQ(TextAt(Render(), 10)->text, "0");
}

TEST_F(DriverDetail, ReloadRestoresTheConfiguredIdsAndColoursUntilTheNextUpdate) {
    // Every id set here differs from what the driver's values below select, so each check can tell
    // the two sources apart.
    Build(std::string(kMain) + "use.category.font.color.for.car.number.field=1\n" +
          Name("avatar.id=1\n") + ClassName("logo.id=1\n") + kCategory + kNumber);
    // These count from 0: picture 1 is the second of its list, text colour 1 is list colour 2 and
    // image colour 2 is list colour 3.
    driver.avatarId = 1;
    driver.classLogoId = 1;
    driver.categoryTextColorId = 1;
    driver.categoryImageColorId = 2;
    Update(3);

    struct Expected {
        const char* avatar;
        const char* logo;
        D3DCOLOR categoryText;
        D3DCOLOR categoryImage;
        D3DCOLOR number;
    };
    // Number has no driver value of its own; its colour 2 is Category's text colour, passed on by
    // the option.
    const Expected fromDriver = {"face2.bmp", "logo2.bmp", ListColour(2), ListColour(3),
                                 ListColour(2)};
    // After a reload Number is back at its own 6 rather than Category's 4: the option takes effect
    // in Update, not in Initialize.
    const Expected configured = {"face1.bmp", "logo1.bmp", ListColour(4), ListColour(5),
                                 ListColour(6)};
    // Renders without updating first, so it sees the state the last Update or Initialize left. A
    // failing ASSERT leaves only this lambda; the test goes on to its next step.
    auto check = [&](const Expected& expected, const std::string& when) {
        const auto& log = Render();
        EXPECT_NE(SpriteOf(log, expected.avatar), nullptr) << when;
        EXPECT_NE(SpriteOf(log, expected.logo), nullptr) << when;
        const DrawRecord* stripe = SpriteOf(log, "stripe.bmp");
        ASSERT_NE(stripe, nullptr) << when;
        EXPECT_EQ(stripe->color, expected.categoryImage) << when;
        ASSERT_NE(TextAt(log, kCategoryLeft), nullptr) << when;
        EXPECT_EQ(TextAt(log, kCategoryLeft)->color, expected.categoryText) << when;
        ASSERT_NE(TextAt(log, kNumberLeft), nullptr) << when;
        EXPECT_EQ(TextAt(log, kNumberLeft)->color, expected.number) << when;
        ASSERT_NE(TextAt(log, kNameLeft), nullptr) << when;
        EXPECT_EQ(TextAt(log, kNameLeft)->text, "Lena Marsh") << when << ": texts are kept";
    };
    check(fromDriver, "after the update");
    // Clearing the flag and initializing the same panel again plays the reload. The driver record
    // is untouched, so only the panel's own ids and colours go back.
    panel->common.initialized = false;
    Initialize();
    check(configured, "after the reload");
    // The same input as before the reload must bring back the same picture, which shows that the
    // driver's ids are applied afresh and were not lost for good.
    Update(3);
    check(fromDriver, "after the next update");
}
