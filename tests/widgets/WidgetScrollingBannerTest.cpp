// The Scrolling Banner drawn into the Direct3D stand-in's log: where its items land, which
// items a page shows and with which data text, items sized to their texts as the
// stand-in's font measures them, and what it draws during a replay.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "widgets/standings/WidgetScrollingBanner.h"

using orvane::ByPlaceTable;
using orvane::CategoryTimingTable;
using orvane::DrawingResources;
using orvane::DriverInfo;
using orvane::WidgetScrollingBanner;
using standin::DrawRecord;

namespace {

// Fonts by element: 1 Place, 2 DriverName, 3 Data, 4 the rest; 5 a large one for names.
const char* const kUi = "[Resolution]\nwidth=1920\nheight=1080\n"
                        "[Font List]\ncount=5\nfont.1.name=Arial\nfont.2.name=Courier\n"
                        "font.3.name=Verdana\nfont.4.name=Tahoma\nfont.5.name=Courier\n"
                        "font.5.size=300\n"
                        "[Image List]\ncount=3\nimage.1.src=main.bmp\nimage.2.src=name.bmp\n"
                        "image.3.src=data.bmp\n"
                        "[UI Widgets]\nScrollingBanner.ini=banner.ini\n";
const char* const kPlaceFace = "Arial";
const char* const kNameFace = "Courier";
const char* const kDataFace = "Verdana";

const char* const kMain = "[Scrolling Banner]\navailable=1\nimage.id=1\nimage.top=1032\n";
const char* const kPlace = "[Scrolling Banner.Place]\navailable=1\ntext.left=0\ntext.right=99\n"
                           "text.top=0\ntext.bottom=40\n";
const char* const kData = "[Scrolling Banner.Data]\navailable=1\ntext.font.id=3\ntext.left=200\n"
                          "text.right=399\ntext.top=0\ntext.bottom=40\n";

class ScrollingBanner : public StandInWidgetTest {
protected:
    ScrollingBanner() : byPlace(std::make_unique<ByPlaceTable>()) {}

    void SetUp() override {
        temp.Write("Orvane/main.bmp", Bitmap(100, 40, 20, 20, 20));
        temp.Write("Orvane/name.bmp", Bitmap(10, 10, 200, 0, 0));
        temp.Write("Orvane/data.bmp", Bitmap(10, 10, 0, 0, 200));
    }

    void Build(const std::string& widgetFile) {
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini", kUi);
        temp.Write("Orvane/banner.ini", widgetFile);
        const std::string base = temp.Path() + "/Orvane/";
        resources.Load(device, 1920, 1080, ui.c_str(), base.c_str());
        banner = std::make_unique<WidgetScrollingBanner>(base.c_str(), ui.c_str());
        banner->Initialize(screen, resources);
    }

    // Place p holds slot p, "Car p" (names grow longer), lead lap; classes by place.
    void Field(int cars, const std::vector<int>& gt3Places = {}) {
        *byPlace = ByPlaceTable();
        categories.clear();
        std::string key;
        for (int p = 1; p <= cars && p <= orvane::kPlaceCount; ++p) {
            DriverInfo& car = Car(p);
            car.slotId = p;
            orvane::CopyText(
                car.displayName,
                ("Car " + std::string(static_cast<std::size_t>(p % 7), 'm') + std::to_string(p))
                    .c_str());
            orvane::CopyText(car.carNumber, std::to_string(p).c_str());
            car.totalLaps = 10;
            car.lapDistance = 2000.0 - 10.0 * p;
            car.timeBehindNext = p == 1 ? 0.0 : 1.0;
            bool gt3 = false;
            for (int place : gt3Places) {
                gt3 = gt3 || place == p;
            }
            orvane::CopyText(car.categoryGroup, gt3 ? "GT3" : "P1");
            auto& leader = orvane::LinkCategory(categories, key, car);
            if (leader.leaderSlotId == -1) {
                leader.leaderSlotId = car.slotId;
            }
        }
        ScoringInfoV01 info = {};
        info.mNumVehicles = cars;
        banner->Update(info, *byPlace);
    }

    DriverInfo& Car(int place) { return (*byPlace)[static_cast<std::size_t>(place - 1)]; }

    const std::vector<DrawRecord>& Frame(double clock, int32_t categoryIndex = 0,
                                         bool isRace = false) {
        standin::ClearFrame(device, 0xFF000000);
        banner->Render(0, screen, isRace, resources, *byPlace, categories, categoryIndex, clock);
        return standin::DrawLog(device);
    }

    // The width the stand-in's font gives the text, as a DT_CALCRECT from 0.
    long Measure(int32_t fontId, const std::string& text) {
        RECT rect = {0, 0, 0, 0};
        resources.Font(fontId)->DrawTextA(nullptr, text.c_str(), -1, &rect, DT_CALCRECT, 0);
        return rect.right;
    }

    std::unique_ptr<ByPlaceTable> byPlace;
    CategoryTimingTable categories;
    std::unique_ptr<WidgetScrollingBanner> banner;
};

} // namespace

TEST_F(ScrollingBanner, ItemsFollowOneAnotherFromTheRightEdgeAndTheMainImageStays) {
    Build(std::string(kMain) + kPlace);
    Field(3);
    // Each frame draws the strip, then moves it by the time since the frame before. The
    // items still beyond the right edge are not drawn.
    const double clocks[] = {5.0, 6.0, 6.5, 7.0, 8.0};
    const long firstLeft[] = {1920, 1920, 1820, 1770, 1720};
    const std::size_t onScreen[] = {0, 0, 1, 2, 2};
    for (int frame = 0; frame < 5; ++frame) {
        const auto& log = Frame(clocks[frame]);
        const auto places = TextsIn(log, kPlaceFace);
        ASSERT_EQ(places.size(), onScreen[frame]) << "frame " << frame;
        for (std::size_t item = 0; item < places.size(); ++item) {
            // 100 pixels of number and the gap of 10.
            EXPECT_EQ(places[item]->rect.left, firstLeft[frame] + 110 * static_cast<long>(item))
                << frame;
            EXPECT_EQ(places[item]->text, std::to_string(item + 1));
        }
        const auto main = SpritesOf(log, "main.bmp");
        ASSERT_EQ(main.size(), 1u);
        EXPECT_FLOAT_EQ(main[0]->left, 0.0f) << "no image.left: the origin is at x 0";
        EXPECT_FLOAT_EQ(main[0]->top, 1032.0f);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].source, main[0]->source) << "main image first";
    }
}

TEST_F(ScrollingBanner, PagesShowTheirItemsFromTheLeftEdge) {
    struct Row {
        const char* label;
        int cars;
        std::vector<int> gt3;
        int32_t categoryIndex;
        const char* keys;
        std::vector<std::vector<std::string>> pages; // one frame every 5 s
    };
    const Row rows[] = {
        {"12 cars, 5 a page",
         12,
         {},
         0,
         "",
         {Numbers(1, 5), Numbers(6, 10), Numbers(11, 12), Numbers(1, 5)}},
        // The pages follow every car: 30 cars make 6 pages, the 8 of GT3 fill two.
        {"a category of 8 among 30",
         30,
         {3, 6, 9, 12, 15, 18, 21, 24},
         2,
         "",
         {Numbers(1, 5), Numbers(6, 8), {}, {}, {}, {}, Numbers(1, 5)}},
        {"0 a page shows nothing", 12, {}, 0, "pagination.nb.driver=0\n", {{}, {}, {}}},
    };
    for (const Row& row : rows) {
        Build(std::string(kMain) + "display.mode=1\n" + row.keys + kPlace);
        Field(row.cars, row.gt3);
        Frame(1.0, row.categoryIndex); // the first frame draws where the strip starts
        for (std::size_t page = 0; page < row.pages.size(); ++page) {
            // A frame turns the page after drawing; the next one shows it.
            const double clock = 1.0 + 5.0 * static_cast<double>(page);
            Frame(clock, row.categoryIndex);
            const auto& log = Frame(clock, row.categoryIndex);
            const std::string label = std::string(row.label) + ", page " + std::to_string(page);
            EXPECT_EQ(StringsIn(log, kPlaceFace), row.pages[page]) << label;
            const auto places = TextsIn(log, kPlaceFace);
            for (std::size_t item = 0; item < places.size(); ++item) {
                EXPECT_EQ(places[item]->rect.left, static_cast<long>(110 * item)) << label;
            }
            EXPECT_EQ(SpritesOf(log, "main.bmp").size(), 1u) << label;
        }
    }
}

TEST_F(ScrollingBanner, EachPagesFirstRunningCarCarriesTheLapCount) {
    Build(std::string(kMain) + "display.mode=1\n" + kPlace + kData);
    Field(12);
    Car(6).inPits = true;
    Car(10).totalLaps = 8;
    Car(10).lapDistance = 100.0;
    const std::vector<std::vector<std::string>> pages = {
        {"Lap 10", "+1.000", "+2.000", "+3.000", "+4.000"},
        // Gaps still count from the category's first car, laps down from the page's.
        {"PIT", "Lap 10", "+7.000", "+8.000", "+2 Laps"},
        {"Lap 10", "+11.000"},
    };
    Frame(1.0, 0, true);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const double clock = 1.0 + 5.0 * static_cast<double>(page);
        Frame(clock, 0, true);
        const auto& log = Frame(clock, 0, true);
        EXPECT_EQ(StringsIn(log, kDataFace), pages[page]) << "page " << page;
    }
    // Outside a race the reference is the page's first best lap.
    for (int p = 1; p <= 12; ++p) {
        Car(p).bestLap = 90.0 + 0.25 * p;
    }
    const auto& log = Frame(11.0, 0, false);
    EXPECT_EQ(StringsIn(log, kDataFace), (std::vector<std::string>{"1:32.750", "+0.250"}));
}

// The measured rectangle was once written back into the element, so every item after the
// first kept the first item's name width and the data text stopped following the name.
TEST_F(ScrollingBanner, SizedItemsFitTheirOwnTextsInEveryItemOfEveryFrame) {
    struct Row {
        const char* label;
        const char* name; // DriverName keys beyond the font
        const char* data; // Data keys
        bool dataSized;
    };
    const Row rows[] = {
        {"name sized, data placed", "", "text.left=500\ntext.right=700\n", false},
        {"name and data sized", "image.id=2\nimage.height=30\n", "image.id=3\nimage.height=30\n",
         true},
        {"markers given, image.width ignored", "image.id=2\nimage.width=5\n",
         "text.left=-9999\nimage.id=3\n", true},
    };
    for (const Row& row : rows) {
        Build(std::string(kMain) + kPlace +
              "[Scrolling Banner.DriverName]\navailable=1\ntext.font.id=2\ntext.left=120\n"
              "text.top=0\ntext.bottom=40\nimage.left=120\n" +
              row.name +
              "[Scrolling Banner.Data]\navailable=1\ntext.font.id=3\nautosize.pixel.gap=6\n"
              "text.top=0\ntext.bottom=40\n" +
              row.data);
        Field(5);
        Car(5).bestLap = 91.5;
        // Five items with a placed data text are wider than the screen: a screen wide enough
        // for the whole strip has every item drawn.
        screen.mWidth = 8000;
        for (int frame = 0; frame < 3; ++frame) {
            banner->scrollX = 0.0;
            const auto& log = Frame(5.0 + frame);
            const auto names = TextsIn(log, kNameFace);
            const auto datas = TextsIn(log, kDataFace);
            const auto places = TextsIn(log, kPlaceFace);
            ASSERT_EQ(names.size(), 5u) << row.label;
            ASSERT_EQ(datas.size(), 5u) << row.label;
            ASSERT_EQ(places.size(), 5u) << row.label;
            const auto nameImages = SpritesOf(log, "name.bmp");
            const auto dataImages = SpritesOf(log, "data.bmp");
            for (std::size_t item = 0; item < 5; ++item) {
                const std::string label = std::string(row.label) + ", frame " +
                                          std::to_string(frame) + ", item " + std::to_string(item);
                const DrawRecord& name = *names[item];
                const DrawRecord& data = *datas[item];
                const long x = places[item]->rect.left;
                EXPECT_EQ(name.rect.left, x + 120) << label;
                EXPECT_EQ(name.rect.right - name.rect.left, Measure(1, name.text)) << label;
                EXPECT_EQ(data.rect.left, name.rect.right + 6) << label << ": data follows";
                if (row.dataSized) {
                    EXPECT_EQ(data.rect.right - data.rect.left, Measure(2, data.text)) << label;
                }
                if (!nameImages.empty()) {
                    ASSERT_EQ(nameImages.size(), 5u) << label;
                    EXPECT_FLOAT_EQ(nameImages[item]->left, static_cast<float>(x + 120)) << label;
                    EXPECT_FLOAT_EQ(nameImages[item]->right - nameImages[item]->left,
                                    static_cast<float>(Measure(1, name.text) + 1))
                        << label << ": the name and one pixel";
                }
                if (!dataImages.empty()) {
                    ASSERT_EQ(dataImages.size(), 5u) << label;
                    EXPECT_FLOAT_EQ(dataImages[item]->left, static_cast<float>(data.rect.left))
                        << label;
                    EXPECT_FLOAT_EQ(dataImages[item]->right - dataImages[item]->left,
                                    static_cast<float>(Measure(2, data.text) + 1))
                        << label << ": the data text and one pixel";
                }
                if (item + 1 < 5) {
                    // The item ends with its last text pixel; then the gap of 10.
                    EXPECT_EQ(places[item + 1]->rect.left, data.rect.right + 1 + 10) << label;
                }
            }
        }
        EXPECT_EQ(banner->driverName.text.right, WidgetScrollingBanner::kAutosize) << row.label;
        if (row.dataSized) {
            EXPECT_EQ(banner->data.text.right, WidgetScrollingBanner::kAutosize) << row.label;
        }
        if (banner->driverName.image.imageId != -1) {
            EXPECT_EQ(banner->driverName.image.width, WidgetScrollingBanner::kAutosize);
        }
    }
}

TEST_F(ScrollingBanner, DataLeftAtTheMarkerWithoutASizedNameLiesOffScreen) {
    Build(std::string(kMain) + kPlace +
          "[Scrolling Banner.Data]\navailable=1\ntext.font.id=3\ntext.right=300\n");
    Field(1);
    const auto& log = Frame(5.0);
    const auto datas = TextsIn(log, kDataFace);
    ASSERT_EQ(datas.size(), 1u);
    EXPECT_EQ(datas[0]->rect.left, 1920 - 9999);
    EXPECT_EQ(datas[0]->rect.right, 1920 + 300);
}

TEST_F(ScrollingBanner, DrawsDuringAReplayOnlyWhenSoConfigured) {
    struct Row {
        bool displayedInReplay;
        bool replay;
        bool drawn;
    };
    const Row rows[] = {
        {false, false, true}, {false, true, false}, {true, false, true}, {true, true, true}};
    for (const Row& row : rows) {
        Build(std::string(kMain) + (row.displayedInReplay ? "displayedInReplay=1\n" : "") + kPlace);
        Field(2);
        orvane::replayActive = row.replay;
        banner->scrollX = 0.0;
        const auto& log = Frame(5.0);
        const std::string label = std::string(row.displayedInReplay ? "shown" : "not shown") +
                                  " in replays, " + (row.replay ? "replay" : "live");
        EXPECT_EQ(SpritesOf(log, "main.bmp").size(), row.drawn ? 1u : 0u) << label;
        EXPECT_EQ(StringsIn(log, kPlaceFace).size(), row.drawn ? 2u : 0u) << label;
        orvane::replayActive = false;
    }
}

TEST_F(ScrollingBanner, NameWiderThanTheScreenIsStillOneItem) {
    Build(std::string(kMain) + kPlace +
          "[Scrolling Banner.DriverName]\navailable=1\ntext.font.id=5\ntext.left=120\n"
          "text.top=0\ntext.bottom=40\n");
    Field(2);
    orvane::CopyText(Car(1).displayName, std::string(32, 'W').c_str());
    banner->scrollX = 0.0;
    const long firstWidth = TextsIn(Frame(5.0), kNameFace).at(0)->rect.right + 1 + 10;
    ASSERT_GT(firstWidth, 1920);
    // The second item 500 pixels into the screen, the first still over the left edge.
    const double start = 500.0 - static_cast<double>(firstWidth);
    banner->scrollX = start;
    const auto& log = Frame(5.0);
    const auto names = TextsIn(log, kNameFace);
    const auto places = TextsIn(log, kPlaceFace);
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1]->rect.left, names[0]->rect.right + 1 + 10);
    EXPECT_EQ(places[1]->rect.left, 500);
    // Once its right end has passed the left edge the strip starts again.
    const double length = static_cast<double>(names[1]->rect.right + 1 + 10) - start;
    banner->scrollX = -length - 1.0;
    Frame(5.0);
    EXPECT_EQ(banner->scrollX, 1920.0);
    banner->scrollX = -length + 1.0;
    Frame(5.0);
    EXPECT_EQ(banner->scrollX, -length + 1.0) << "still on screen by a pixel";
}

TEST_F(ScrollingBanner, SizedNameWithoutItsFontTakesNoRoom) {
    for (const char* fontId : {"14", "99", "0", "-3"}) {
        Build(std::string(kMain) + kPlace +
              "[Scrolling Banner.DriverName]\navailable=1\ntext.left=120\nimage.id=2\n"
              "text.font.id=" +
              fontId + "\n" + kData);
        Field(3);
        for (int frame = 0; frame < 2; ++frame) {
            banner->scrollX = 0.0;
            const auto& log = Frame(5.0 + frame);
            const auto places = TextsIn(log, kPlaceFace);
            const auto datas = TextsIn(log, kDataFace);
            const auto images = SpritesOf(log, "name.bmp");
            ASSERT_EQ(places.size(), 3u) << fontId;
            ASSERT_EQ(datas.size(), 3u) << fontId;
            ASSERT_EQ(images.size(), 3u) << fontId;
            EXPECT_TRUE(TextsIn(log, kNameFace).empty()) << fontId;
            for (std::size_t item = 0; item < 3; ++item) {
                const long x = places[item]->rect.left;
                EXPECT_EQ(datas[item]->rect.left, x + 120 + 4) << fontId;
                EXPECT_FLOAT_EQ(images[item]->right - images[item]->left, 1.0f) << fontId;
            }
        }
        EXPECT_EQ(banner->driverName.text.right, WidgetScrollingBanner::kAutosize) << fontId;
    }
}

TEST_F(ScrollingBanner, RowsWithoutACategoryEntryAndCategoriesWithoutCars) {
    struct Row {
        const char* label;
        int32_t categoryIndex;
        std::vector<std::string> places;
    };
    // The table emptied at a session change while the rows are still there: no row leads
    // a category, the first row still opens the first one.
    const Row rows[] = {
        {"all cars", 0, Numbers(1, 4)},
        {"the first row's category", 1, Numbers(1, 4)},
        {"beyond", 2, {}},
        {"far beyond", 1000, {}},
    };
    for (const Row& row : rows) {
        Build(std::string(kMain) + kPlace +
              "[Scrolling Banner.FirstInCat]\navailable=1\ntext.font.id=4\n");
        Field(4);
        // As the plugin empties it: the rows forget their entries.
        orvane::UnlinkCategories(*byPlace);
        categories.clear();
        banner->scrollX = 0.0;
        const auto& log = Frame(5.0, row.categoryIndex);
        EXPECT_EQ(StringsIn(log, kPlaceFace), row.places) << row.label;
        EXPECT_TRUE(StringsIn(log, "Tahoma").empty()) << row.label << ": no category leader";
        EXPECT_EQ(SpritesOf(log, "main.bmp").size(), 1u) << row.label;
    }
    // With nothing to show the strip runs out at once and starts again.
    banner->scrollX = 50.0;
    Frame(6.0, 2);
    EXPECT_EQ(banner->scrollX, -50.0);
    Frame(6.0, 2);
    EXPECT_EQ(banner->scrollX, 1920.0);
}

namespace {

// A record that lands within the screen's 1920 columns; an unclipped text can land anywhere.
bool ReachesScreen(const DrawRecord& record) {
    if (record.kind == DrawRecord::Kind::Text) {
        return (record.format & DT_NOCLIP) != 0 ||
               (record.rect.left < 1920 && record.rect.right > 0);
    }
    return std::min(record.left, record.right) < 1920.0f &&
           std::max(record.left, record.right) > 0.0f;
}

// The record as drawn shift pixels further left.
DrawRecord Shifted(DrawRecord record, long shift) {
    if (record.kind == DrawRecord::Kind::Text) {
        record.rect.left -= shift;
        record.rect.right -= shift;
    } else {
        record.left -= static_cast<float>(shift);
        record.right -= static_cast<float>(shift);
    }
    return record;
}

// Sprite edges within a hundredth of a pixel: far right of the screen the stand-in's
// float edges round more coarsely.
bool SameRecord(const DrawRecord& a, const DrawRecord& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) < 0.01f; };
    return a.kind == b.kind && a.fontFace == b.fontFace && a.fontHeight == b.fontHeight &&
           a.fontWeight == b.fontWeight && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
           a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom && a.format == b.format &&
           a.color == b.color && a.text == b.text && a.source == b.source && near(a.left, b.left) &&
           near(a.top, b.top) && near(a.right, b.right) && near(a.bottom, b.bottom);
}

} // namespace

// The strip once drew every item of the field in every frame, the ones beside the screen
// included; it now draws only the items that reach the screen, each whole and exactly as
// before: what lands on the screen is what the whole strip, drawn further right on a
// screen wide enough for all of it, gets there, record for record and in the same order;
// and nothing is drawn that the whole strip would not draw.
TEST_F(ScrollingBanner, DrawsOnlyTheItemsThatReachTheScreenEachAsBefore) {
    struct Row {
        const char* label;
        const char* keys;
        bool unclipped;
    };
    const Row rows[] = {
        {"clipped texts", "", false},
        {"the car number drawn unclipped", "text.alignment=256\n", true},
    };
    for (const Row& row : rows) {
        Build(std::string(kMain) + kPlace +
              "[Scrolling Banner.DriverName]\navailable=1\ntext.font.id=2\ntext.left=120\n"
              "text.top=0\ntext.bottom=40\nimage.id=2\nimage.left=120\nimage.height=30\n"
              "[Scrolling Banner.Data]\navailable=1\ntext.font.id=3\nautosize.pixel.gap=6\n"
              "text.top=0\ntext.bottom=40\nimage.id=3\nimage.height=30\n"
              "[Scrolling Banner.Number]\navailable=1\ntext.font.id=4\ntext.left=-40\n"
              "text.right=-2\ntext.bottom=40\n" +
              row.keys);
        Field(40, {5, 6, 7, 20});
        std::size_t drawn = 0;
        std::size_t wholeStrip = 0;
        // Whole pixels, so the shifted strip truncates alike.
        constexpr long kShift = 30000;
        for (long x = 1950; x > -14000; x -= 173) {
            const std::string label = std::string(row.label) + ", strip at " + std::to_string(x);
            screen.mWidth = 100000;
            banner->scrollX = static_cast<double>(x + kShift);
            std::vector<DrawRecord> wide;
            for (const DrawRecord& record : Frame(5.0, 0, true)) {
                // The main image stays where it is.
                wide.push_back(record.source.find("main.bmp") != std::string::npos
                                   ? record
                                   : Shifted(record, kShift));
            }
            screen.mWidth = 1920;
            banner->scrollX = static_cast<double>(x);
            const auto& log = Frame(5.0, 0, true);
            std::vector<const DrawRecord*> expected;
            for (const DrawRecord& record : wide) {
                if (ReachesScreen(record)) {
                    expected.push_back(&record);
                }
            }
            std::vector<const DrawRecord*> landed;
            for (const DrawRecord& record : log) {
                if (ReachesScreen(record)) {
                    landed.push_back(&record);
                }
            }
            if (row.unclipped) {
                ASSERT_EQ(log.size(), wide.size()) << label << ": every item drawn";
            }
            ASSERT_EQ(landed.size(), expected.size()) << label;
            for (std::size_t i = 0; i < landed.size(); ++i) {
                EXPECT_TRUE(SameRecord(*landed[i], *expected[i]))
                    << label << ", record " << i << ": " << landed[i]->text << landed[i]->source;
            }
            // The rest are the parts beside the screen of the items drawn.
            std::size_t next = 0;
            for (const DrawRecord& record : log) {
                while (next < wide.size() && !SameRecord(wide[next], record)) {
                    ++next;
                }
                ASSERT_LT(next, wide.size()) << label << ": drawn, not in the whole strip";
                ++next;
            }
            drawn += log.size();
            wholeStrip += wide.size();
        }
        if (!row.unclipped) {
            EXPECT_LT(drawn * 3, wholeStrip) << row.label << ": most items lie beside the screen";
        }
    }
}

// The strip's texts and sizes are laid out once per scoring update; what changes between
// updates without one (the operator's category and gap mode, a session's emptied table)
// lays them out again at once.
TEST_F(ScrollingBanner, TextsFollowTheUpdateTheCategoryAndTheGapMode) {
    Build(std::string(kMain) + kPlace + kData + "[Scrolling Banner.FirstInCat]\navailable=1\n" +
          "text.font.id=4\n");
    Field(6, {3, 5});
    screen.mWidth = 8000; // all six items on screen
    banner->scrollX = 0.0;
    EXPECT_EQ(
        StringsIn(Frame(5.0, 0, true), kDataFace),
        (std::vector<std::string>{"Lap 10", "+1.000", "+2.000", "+3.000", "+4.000", "+5.000"}));
    EXPECT_EQ(StringsIn(Frame(5.0, 0, true), "Tahoma"), (std::vector<std::string>{"1", "3"}));
    // The category of the GT3 cars: places 3 and 5, the gap counted from the first.
    EXPECT_EQ(StringsIn(Frame(5.0, 2, true), kDataFace),
              (std::vector<std::string>{"Lap 10", "+2.000"}));
    banner->gapToLeader = false;
    EXPECT_EQ(
        StringsIn(Frame(5.0, 0, true), kDataFace),
        (std::vector<std::string>{"Lap 10", "+1.000", "+1.000", "+1.000", "+1.000", "+1.000"}));
    banner->gapToLeader = true;
    // The session's table emptied: no row leads a category any more.
    CategoryTimingTable kept = categories;
    // As the plugin clears it: the rows forget their entries first.
    orvane::UnlinkCategories(*byPlace);
    categories.clear();
    EXPECT_TRUE(StringsIn(Frame(5.0, 0, true), "Tahoma").empty());
    categories = kept;
    std::string key;
    for (int p = 1; p <= 6; ++p) {
        orvane::LinkCategory(categories, key, Car(p));
    }
    // A scoring update with new times and a pit stop.
    Car(2).inPits = true;
    Car(4).timeBehindNext = 2.5;
    ScoringInfoV01 info = {};
    info.mNumVehicles = 6;
    banner->Update(info, *byPlace);
    EXPECT_EQ(StringsIn(Frame(5.0, 0, true), kDataFace),
              (std::vector<std::string>{"Lap 10", "PIT", "+2.000", "+4.500", "+5.500", "+6.500"}));
}
