// The Tower drawn into the Direct3D stand-in's log: which rows, at which pitch, with
// which place element, colours and data text.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "StandInWidgetTest.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "core/model/DriverTables.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "widgets/standings/WidgetTower.h"

using orvane::ByPlaceTable;
using orvane::CategoryTimingTable;
using orvane::DrawingResources;
using orvane::DriverInfo;
using standin::DrawRecord;

namespace {

// The same size as the one given to resources.Load, so file coordinates and drawn pixels agree.
constexpr const char* kScale1 = "[Resolution]\nwidth=1920\nheight=1080\n";
constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

// Fonts by element: 1 Place, 2 FirstAllCat, 3 FirstInCat, 4 everything else.
std::string Resources() {
    // The place variants and the other elements use different fonts, so a test can tell from a
    // record's font face which element drew it. The image numbers are the ones named by image.id
    // in the widget texts below.
    std::string text = "[Font List]\ncount=4\nfont.1.name=Arial\nfont.2.name=Courier\n"
                       "font.3.name=Verdana\nfont.4.name=Tahoma\n";
    text += ColourList(6);
    return text + "[Image List]\ncount=4\nimage.1.src=main.bmp\nimage.2.src=bar.bmp\n"
                  "image.3.src=stripe.bmp\nimage.4.src=data.bmp\n";
}

// Columns of the row elements' texts (left edges at scale 1 and no offset).
constexpr long kPlaceLeft = 0;
// Each column has its own left edge, which is how TextsAt finds an element's texts in the log. The
// values repeat text.left of the widget texts below and must be changed together with them.
constexpr long kNameLeft = 100;
constexpr long kCategoryLeft = 300;
constexpr long kNumberLeft = 400;
constexpr long kDataLeft = 500;

// Tests append further [Tower] keys straight after this text. They must come before the next
// section text, whose header would otherwise claim them.
const char* const kMain = "[Tower]\navailable=1\nimage.id=1\n";
const char* const kBar = "[Tower.Line.Background]\navailable=1\nimage.id=2\n";
// No font is named, and the place numbers are expected in font 1, Arial.
const char* const kPlace =
    "[Tower.Place]\navailable=1\ntext.left=0\ntext.right=40\ntext.top=0\ntext.bottom=20\n";
// Only a font is given. The rectangle is left out on purpose of the test on place elements, which
// expects the variant to take it over from Place.
const char* const kFirstAllCat = "[Tower.FirstAllCat]\navailable=1\ntext.font.id=2\n";
const char* const kFirstInCat = "[Tower.FirstInCat]\navailable=1\ntext.font.id=3\n";
const char* const kName = "[Tower.DriverName]\navailable=1\ntext.font.id=4\ntext.left=100\n"
                          "text.right=200\ntext.top=0\ntext.bottom=20\n";
// The text's top and bottom of 5 and 15 differ from the other columns' 0 and 20, so that scaling
// of both edges can be seen. The image has its own colour, apart from the text's.
const char* const kCategory =
    "[Tower.Category]\navailable=1\ntext.font.id=4\ntext.font.color.id=4\ntext.left=300\n"
    "text.right=380\ntext.top=5\ntext.bottom=15\nimage.id=3\nimage.left=290\nimage.color.id=5\n";
const char* const kNumber = "[Tower.Number]\navailable=1\ntext.font.id=4\ntext.font.color.id=6\n"
                            "text.left=400\ntext.right=450\ntext.top=0\ntext.bottom=20\n";
const char* const kData =
    "[Tower.Data]\navailable=1\ntext.font.id=4\ntext.left=500\n"
    "text.right=600\ntext.top=0\ntext.bottom=20\nimage.id=4\nimage.left=490\n";

// The result points into the log passed in, in drawing order, and so from the top row down. It is
// good only as long as that log is unchanged, so use it before the next Render.
std::vector<const DrawRecord*> TextsAt(const std::vector<DrawRecord>& log, long left) {
    std::vector<const DrawRecord*> texts;
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Text && record.rect.left == left) {
            texts.push_back(&record);
        }
    }
    return texts;
}

// Copies the strings, so unlike the pointers of TextsAt the result doesn't depend on the log.
std::vector<std::string> StringsAt(const std::vector<DrawRecord>& log, long left) {
    std::vector<std::string> strings;
    for (const DrawRecord* record : TextsAt(log, left)) {
        strings.push_back(record->text);
    }
    return strings;
}

class WidgetTower : public StandInWidgetTest {
protected:
    WidgetTower() : byPlace(std::make_unique<ByPlaceTable>()) {}

    // Only the pictures are written here. Each test has to call Build, then Field, before it
    // renders, because there is no tower until Build has made one.
    void SetUp() override {
        temp.Write("Orvane/main.bmp", Bitmap(200, 30, 200, 0, 0));
        temp.Write("Orvane/bar.bmp", Bitmap(100, 10, 0, 200, 0));
        temp.Write("Orvane/stripe.bmp", Bitmap(4, 10, 0, 0, 200));
        temp.Write("Orvane/data.bmp", Bitmap(8, 8, 90, 90, 90));
    }

    std::string Base() const { return temp.Path() + "/Orvane/"; }

    // Writes the UI file and the widget file, loads the resources, builds and configures.
    void Build(const std::string& widgetFile, const std::string& resolution = kScale1,
               const std::string& profiles = "",
               const std::string& entry = "[UI Widgets]\nTower.ini=tower.ini\n") {
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini", resolution + profiles + Resources() + entry);
        temp.Write("Orvane/tower.ini", widgetFile);
        // The resources are loaded from the finished UI file before the tower is initialised with
        // them, as its fonts, colours and images refer to these lists by number.
        resources.Load(device, 1920, 1080, ui.c_str(), Base().c_str());
        tower = std::make_unique<orvane::WidgetTower>(Base().c_str(), ui.c_str());
        tower->Initialize(screen, resources);
    }

    // Place p (1-based) holds slot 100 + p, "Car p", number "#p", group P1 unless listed.
    void Field(int cars, const std::vector<int>& gt3Places = {}) {
        *byPlace = ByPlaceTable();
        // The categories are emptied along with the places. Left over entries would keep the
        // leaders of an earlier field and shift the category numbers.
        categories.clear();
        std::string key;
        // Cars beyond the size of the table are not written, though the full count is still
        // reported through SetVehicles at the end.
        for (int p = 1; p <= cars && p <= orvane::kPlaceCount; ++p) {
            DriverInfo& car = (*byPlace)[static_cast<std::size_t>(p - 1)];
            car.slotId = 100 + p;
            orvane::CopyText(car.displayName, ("Car " + std::to_string(p)).c_str());
            orvane::CopyText(car.carNumber, ("#" + std::to_string(p)).c_str());
            bool gt3 = false;
            for (int place : gt3Places) {
                gt3 = gt3 || place == p;
            }
            orvane::CopyText(car.categoryGroup, gt3 ? "GT3" : "P1");
            orvane::CopyText(car.categoryName, gt3 ? "GT3" : "P1");
            // The places are visited in order, so the first car to find no leader in its category
            // is the best placed one. With GT3 at 3 and 5, slot 101 leads P1 and slot 103 leads
            // GT3.
            auto& leader = orvane::LinkCategory(categories, key, car);
            if (leader.leaderSlotId == -1) {
                leader.leaderSlotId = car.slotId;
            }
        }
        SetVehicles(cars);
    }

    // Everything but the vehicle count is zero. Tests can call this alone to change the count
    // while the table of cars stays as it is.
    void SetVehicles(int32_t count) {
        ScoringInfoV01 info = {};
        info.mNumVehicles = count;
        tower->Update(info, *byPlace);
    }

    // Takes the place counted from 1 and returns the table's own entry, so a change made through
    // it shows in the next Render.
    DriverInfo& Car(int place) { return (*byPlace)[static_cast<std::size_t>(place - 1)]; }

    // The frame is cleared first so that the log holds this frame's drawing alone, which the
    // repeated renders in a test count on. What comes back is a reference, not a copy.
    const std::vector<DrawRecord>& Render(int32_t categoryIndex = 0, bool isRace = false,
                                          int32_t profile = 0) {
        standin::ClearFrame(device, 0xFF000000);
        tower->Render(profile, screen, isRace, resources, *byPlace, categories, categoryIndex);
        return standin::DrawLog(device);
    }

    std::unique_ptr<ByPlaceTable> byPlace;
    CategoryTimingTable categories;
    std::unique_ptr<orvane::WidgetTower> tower;
};

} // namespace

// Category index 0 selects the whole field, 1 the first category, 2 the second. With GT3 at 3, 8,
// 12 and 20, index 1 skips 3, 8 and 12 and so ends its ten rows at Car 13. An index past the last
// category gives no rows and is no error.
TEST_F(WidgetTower, RowsFollowTheSelectedCategoryAndTheDriverCount) {
    struct Row {
        const char* label;
        const char* driverCount; // "" keeps the default of 10
        int32_t categoryIndex;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        {"all cars, default count",
         "",
         0,
         {"Car 1", "Car 2", "Car 3", "Car 4", "Car 5", "Car 6", "Car 7", "Car 8", "Car 9",
          "Car 10"}},
        {"first category: the leader's",
         "",
         1,
         {"Car 1", "Car 2", "Car 4", "Car 5", "Car 6", "Car 7", "Car 9", "Car 10", "Car 11",
          "Car 13"}},
        {"second category of 4 cars", "", 2, {"Car 3", "Car 8", "Car 12", "Car 20"}},
        {"second category, count 3", "driver.count=3\n", 2, {"Car 3", "Car 8", "Car 12"}},
        {"beyond the categories", "", 3, {}},
        {"far beyond", "", 1000, {}},
        {"count 0", "driver.count=0\n", 0, {}},
        {"negative count", "driver.count=-2\n", 0, {}},
    };
    for (const Row& row : rows) {
        Build(std::string(kMain) + row.driverCount + kBar + kPlace + kName);
        Field(25, {3, 8, 12, 20});
        const auto& log = Render(row.categoryIndex);
        EXPECT_EQ(StringsAt(log, kNameLeft), row.names) << row.label;
        // The numbers count the rows shown, not the places in the race: in the second category Car
        // 20 is row 4.
        EXPECT_EQ(StringsAt(log, kPlaceLeft), Numbers(1, static_cast<int>(row.names.size())))
            << row.label << ": running numbers";
        // The main image is drawn once even when there are no rows, while the bar appears once per
        // row.
        EXPECT_EQ(SpritesOf(log, "main.bmp").size(), 1u) << row.label;
        EXPECT_EQ(SpritesOf(log, "bar.bmp").size(), row.names.size()) << row.label;
        // Guards the access to the first record below, which would be out of bounds on an empty
        // log.
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log[0].source.find("main.bmp"), std::string::npos)
            << row.label << ": main image first";
    }
}

TEST_F(WidgetTower, RowsArePitchedByTheScaledLineOffsetBelowTheProfileOffset) {
    // 800 x 600 on 1920 x 1080: 2.4 x 1.8, so a pitch of 16 is 28 pixels.
    Build(std::string(kMain) + "new.line.offsetY=16\n" + kBar + kName + kCategory, "",
          "[Profiles]\ncount=1\n[Profile.1]\nTower.offsetX=5\nTower.offsetY=3\n");
    // The empty resolution leaves the file at its default size. The left edges become 100 x 2.4 +
    // 5 x 2.4 = 252 for the names and 300 x 2.4 + 12 = 732 for the categories.
    Field(3);
    const auto& log = Render();
    const auto names = TextsAt(log, 100 * 24 / 10 + 12);
    ASSERT_EQ(names.size(), 3u);
    const auto categoryTexts = TextsAt(log, 300 * 24 / 10 + 12);
    ASSERT_EQ(categoryTexts.size(), 3u);
    const auto bars = SpritesOf(log, "bar.bmp");
    ASSERT_EQ(bars.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        // The pitch of 16 x 1.8 = 28.8 is cut to 28 before it is multiplied, so the rows start at
        // 5, 33 and 61. Cutting only the sum would put the third row at 63.
        const long rowTop = 5 + 28 * n; // 3 x 1.8 = 5.4 plus n pitches, truncated
        EXPECT_EQ(names[n]->rect.top, rowTop) << "row " << n;
        // A height of 20 scales to 36, more than the pitch of 28, so neighbouring rows overlap
        // here; the pitch doesn't follow the height of the text.
        EXPECT_EQ(names[n]->rect.bottom, rowTop + 36) << "row " << n;
        EXPECT_EQ(categoryTexts[n]->rect.top, rowTop + 9) << "category top scales by 1.8";
        EXPECT_EQ(categoryTexts[n]->rect.bottom, rowTop + 27) << "category bottom scales by 1.8";
        EXPECT_FLOAT_EQ(bars[n]->top, static_cast<float>(rowTop)) << "row " << n;
        EXPECT_FLOAT_EQ(bars[n]->left, 12.0f) << "row " << n;
    }
    // Row offsets must not be added to the stored profile, or the whole tower would move further
    // down with each frame.
    EXPECT_NEAR(tower->common.profiles[0].offsetY, 5.4, 1e-6) << "the profile itself is kept";

    // At scale 1 and without new.line.offsetY, the distance between two rows is the default
    // itself.
    Build(std::string(kMain) + kName);
    Field(2);
    const auto unscaled = TextsAt(Render(), kNameLeft);
    ASSERT_EQ(unscaled.size(), 2u);
    EXPECT_EQ(unscaled[1]->rect.top - unscaled[0]->rect.top, 16) << "default pitch";
}

// Modes of 0 and below draw neither text nor image, and modes above the known ones show the place
// like mode 6. Mode 1 depends on the session: in a race it shows laps and gaps, otherwise best
// laps, where P2's 91.0 against the leader's 90.5 reads +0.500.
TEST_F(WidgetTower, DataModes) {
    struct Row {
        int32_t mode;
        bool isRace;
        std::vector<std::string> texts; // empty: Data not drawn
    };
    const Row rows[] = {
        {0, true, {}},
        {-1, true, {}},
        {INT32_MIN, false, {}},
        {1, true, {"Lap 2", "+1 Lap", "PIT"}},
        {1, false, {"1:30.500", "+0.500", "--:--.---"}},
        {2, true, {"0 Pit", "1 Pit", "3 Pits"}},
        {3, true, {"2 Laps", "1 Laps", "0 Laps"}},
        {4, true, {"300.000 km/h", "0.000 km/h", "180.000 km/h"}},
        {5, true, {"--:--.---", "1:31.234", "--:--.---"}},
        {6, true, {"1", "2", "3"}},
        {1000, false, {"1", "2", "3"}},
    };
    Build(std::string(kMain) + kData);
    Field(3);
    // Leader on lap 2 at 1000 m, P2 a lap down and behind on lap distance, P3 in the pits.
    Car(1).totalLaps = 2;
    // P1 is at two laps and 1000 m, P2 at one lap and 500 m, so the gap is more than a full lap
    // and reads "+1 Lap".
    Car(1).lapDistance = 1000.0;
    Car(1).pitStops = 0;
    // 83.3333 x 3.6 = 299.99988, which three decimals round to 300.000.
    Car(1).topSpeed = 83.3333;
    Car(1).lastLap = 0.0;
    Car(1).bestLap = 90.5;
    Car(2).totalLaps = 1;
    Car(2).lapDistance = 500.0;
    Car(2).pitStops = 1;
    Car(2).lastLap = 91.234;
    Car(2).bestLap = 91.0;
    // This gap in time must not show up in mode 1, where being a lap down takes its place.
    Car(2).timeBehindNext = 60.0;
    Car(3).totalLaps = 0;
    Car(3).inPits = true;
    Car(3).pitStops = 3;
    Car(3).topSpeed = 50.0;
    // Zero for P1 and a negative time here both stand for no lap, and mode 5 writes dashes for
    // either.
    Car(3).lastLap = -1.0;
    for (const Row& row : rows) {
        // The mode is set on the tower directly, so one build serves all the rows.
        tower->dataMode = row.mode;
        const auto& log = Render(0, row.isRace);
        const std::string label = "mode " + std::to_string(row.mode) + (row.isRace ? " race" : "");
        EXPECT_EQ(StringsAt(log, kDataLeft), row.texts) << label;
        // The image goes with the text: one per row, and none when the mode draws nothing.
        EXPECT_EQ(SpritesOf(log, "data.bmp").size(), row.texts.size()) << label;
    }
}

// The ids kept with a driver count from 0, those in the files from 1, so a text id of 1 gives
// ListColour(2). A negative id or one past the table falls back to the configured colour. The car
// with -1 follows one with valid ids, so a colour carried over from the row above would be
// noticed.
TEST_F(WidgetTower, CategoryColoursAreResolvedRowByRow) {
    struct Colours {
        int32_t textColorId;
        int32_t imageColorId;
        D3DCOLOR text;
        D3DCOLOR image;
    };
    // Configured: Category text colour 4, image colour 5; Number colour 6.
    const Colours cars[] = {
        {1, 0, ListColour(2), ListColour(1)},
        {-1, -1, ListColour(4), ListColour(5)}, // after a car with colours: the configured ones
        {25, -3, ListColour(4), ListColour(5)}, // outside the table: the configured ones
        {19, 19, 0u, 0u},                       // inside the table, never loaded: its empty entry
    };
    for (const bool numberFollows : {false, true}) {
        const std::string flag =
            numberFollows ? "use.category.font.color.for.car.number.field=1\n" : "";
        // The flag belongs to [Tower] and therefore stands directly behind kMain. Both of its
        // settings run with the same cars.
        Build(std::string(kMain) + flag + kCategory + kNumber);
        Field(4);
        for (int p = 1; p <= 4; ++p) {
            Car(p).categoryTextColorId = cars[p - 1].textColorId;
            Car(p).categoryImageColorId = cars[p - 1].imageColorId;
        }
        const auto& log = Render();
        const auto texts = TextsAt(log, kCategoryLeft);
        const auto numbers = TextsAt(log, kNumberLeft);
        const auto stripes = SpritesOf(log, "stripe.bmp");
        ASSERT_EQ(texts.size(), 4u);
        ASSERT_EQ(numbers.size(), 4u);
        ASSERT_EQ(stripes.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const std::string label =
                "car " + std::to_string(i + 1) + (numberFollows ? ", number follows" : "");
            EXPECT_EQ(texts[i]->color, cars[i].text) << label;
            EXPECT_EQ(stripes[i]->color, cars[i].image) << label;
            // With the flag set, the number takes the colour the category text ended up with,
            // including the fallback. Without it, the number keeps its own configured colour 6.
            EXPECT_EQ(numbers[i]->color, numberFollows ? cars[i].text : ListColour(6)) << label;
            EXPECT_EQ(numbers[i]->text, "#" + std::to_string(i + 1)) << label;
        }
    }

    // A Category colour configured as none: a driver's bad id falls back to it, drawn white.
    Build(std::string(kMain) + "use.category.font.color.for.car.number.field=1\n" +
          "[Tower.Category]\navailable=1\ntext.font.id=4\ntext.font.color.id=0\ntext.left=300\n" +
          kNumber);
    // The third car's ids are left as Field made them, and it is expected to end at the same white
    // as the one with the bad id.
    Field(3);
    Car(1).categoryTextColorId = 25;
    Car(2).categoryTextColorId = 2;
    const auto& log = Render();
    const auto texts = TextsAt(log, kCategoryLeft);
    const auto numbers = TextsAt(log, kNumberLeft);
    ASSERT_EQ(texts.size(), 3u);
    ASSERT_EQ(numbers.size(), 3u);
    const D3DCOLOR expected[] = {kWhite, ListColour(3), kWhite};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i]->color, expected[i]) << "car " << i + 1;
        EXPECT_EQ(numbers[i]->color, expected[i]) << "car " << i + 1;
    }
    EXPECT_TRUE(SpritesOf(log, "stripe.bmp").empty()) << "no category image configured";
}

TEST_F(WidgetTower, PlaceElementPerRow) {
    // The values index faces below, so the two lists must keep the same order.
    enum Font { kPlaceFont, kAllCat, kInCat };
    const char* const faces[] = {"Arial", "Courier", "Verdana"};
    struct Row {
        const char* label;
        bool placeAvailable;
        bool allCat;
        bool inCat;
        int32_t categoryIndex;
        std::vector<Font> fonts;
    };
    // P1 at places 1, 2, 4; GT3 at 3 and 5, led by the car at 3.
    const Row rows[] = {
        {"both variants, all cars",
         true,
         true,
         true,
         0,
         {kAllCat, kPlaceFont, kInCat, kPlaceFont, kPlaceFont}},
        {"FirstInCat only",
         true,
         false,
         true,
         0,
         {kInCat, kPlaceFont, kInCat, kPlaceFont, kPlaceFont}},
        {"FirstAllCat only",
         true,
         true,
         false,
         0,
         {kAllCat, kPlaceFont, kPlaceFont, kPlaceFont, kPlaceFont}},
        {"neither",
         true,
         false,
         false,
         0,
         {kPlaceFont, kPlaceFont, kPlaceFont, kPlaceFont, kPlaceFont}},
        {"first category", true, true, true, 1, {kAllCat, kPlaceFont, kPlaceFont}},
        {"GT3: its leader is not the field's first row", true, true, true, 2, {kInCat, kPlaceFont}},
        {"Place not available", false, true, true, 0, {}},
    };
    for (const Row& row : rows) {
        // The section is kept but switched off, and neither variant may then appear, although both
        // are configured as available.
        const std::string place =
            row.placeAvailable ? kPlace : "[Tower.Place]\navailable=0\ntext.left=0\n";
        Build(std::string(kMain) + place + (row.allCat ? kFirstAllCat : "") +
              (row.inCat ? "[Tower.FirstInCat]\navailable=1\ntext.font.id=3\ntext.left=7\n" : "") +
              kName);
        // Row 3 is the GT3 leader and so gets FirstInCat in the full list. In the GT3 list the
        // same car is in the first row, yet it still isn't FirstAllCat, since it doesn't lead the
        // field.
        Field(5, {3, 5});
        const auto& log = Render(row.categoryIndex);
        std::vector<const DrawRecord*> placeTexts;
        for (const DrawRecord& record : log) {
            // The driver names are the only texts in Tahoma here, so what remains are the place
            // numbers, whichever of the three elements drew them.
            if (record.kind == DrawRecord::Kind::Text && record.fontFace != "Tahoma") {
                placeTexts.push_back(&record);
            }
        }
        // The loop below indexes both lists by n, so it must not start when their lengths differ.
        ASSERT_EQ(placeTexts.size(), row.fonts.size()) << row.label;
        for (std::size_t n = 0; n < row.fonts.size(); ++n) {
            const std::string label = std::string(row.label) + ", row " + std::to_string(n);
            EXPECT_EQ(placeTexts[n]->fontFace, faces[row.fonts[n]]) << label;
            EXPECT_EQ(placeTexts[n]->text, std::to_string(n + 1)) << label;
            // The variants take Place's rectangle; FirstInCat moves only its left edge.
            EXPECT_EQ(placeTexts[n]->rect.left, row.fonts[n] == kInCat ? 7 : 0) << label;
            EXPECT_EQ(placeTexts[n]->rect.right, 40) << label;
            // With the default pitch of 16, row 2 covers 16 to 36. The variants have to move down
            // with the rows just as Place does.
            EXPECT_EQ(placeTexts[n]->rect.top, static_cast<long>(16 * n)) << label;
            EXPECT_EQ(placeTexts[n]->rect.bottom, static_cast<long>(20 + 16 * n)) << label;
        }
        if (!row.placeAvailable) {
            EXPECT_FALSE(tower->firstAllCat.available) << "variants are not read without Place";
            EXPECT_FALSE(tower->firstInCat.available);
        }
    }
}

// The cases range from an empty widget file to a good one that the UI file doesn't name or names
// wrongly. In each the tower still counts as initialised, but stays unavailable.
TEST_F(WidgetTower, WidgetFileWithoutItsKeysIsNeverDrawn) {
    struct Row {
        const char* label;
        std::string widgetFile;
        const char* entry;
    };
    const char* const entry = "[UI Widgets]\nTower.ini=tower.ini\n";
    const Row rows[] = {
        {"empty file", "", entry},
        {"main section without keys", "[Tower]\n", entry},
        {"available 0 with elements", std::string("[Tower]\navailable=0\nimage.id=1\n") + kPlace,
         entry},
        {"no entry in the UI file", kMain, ""},
        {"entry naming a missing file", kMain, "[UI Widgets]\nTower.ini=missing.ini\n"},
    };
    for (const Row& row : rows) {
        Build(row.widgetFile, kScale1, "", row.entry);
        EXPECT_FALSE(tower->common.available) << row.label;
        EXPECT_TRUE(tower->common.initialized) << row.label;
        Field(5);
        // Field reported five vehicles through Update, which must leave the count alone while the
        // tower is unavailable.
        EXPECT_EQ(tower->vehicleCount, 0) << row.label << ": not counted while unavailable";
        // A mode that draws text is chosen, so that the empty log is due to the missing
        // availability and not to the data being off.
        tower->dataMode = 1;
        EXPECT_TRUE(Render().empty()) << row.label;
    }
}

TEST_F(WidgetTower, VehicleCountsOutsideTheTableAreHeldToIt) {
    struct Row {
        int32_t vehicles;
        std::size_t rows;
    };
    const Row rows[] = {{0, 0},     {-5, 0},          {7, 7},        {255, 255},
                        {300, 255}, {INT32_MAX, 255}, {INT32_MIN, 0}};
    // A driver.count of 1000 is above the table's 255 places, so it is not what limits the rows in
    // this test.
    Build(std::string(kMain) + "driver.count=1000\n" + kPlace + kData);
    Field(255);
    tower->dataMode = 1;
    for (const Row& row : rows) {
        SetVehicles(row.vehicles);
        // Update keeps the count as reported, even when negative or too large. The limit is
        // applied when drawing: 300 vehicles are stored as 300 and drawn as 255 rows.
        EXPECT_EQ(tower->vehicleCount, row.vehicles);
        const auto& log = Render(0, true);
        EXPECT_EQ(TextsAt(log, kPlaceLeft).size(), row.rows) << row.vehicles << " vehicles";
        // Place and Data are counted separately, so both columns must stop at the same row.
        EXPECT_EQ(TextsAt(log, kDataLeft).size(), row.rows) << row.vehicles << " vehicles";
    }
}
