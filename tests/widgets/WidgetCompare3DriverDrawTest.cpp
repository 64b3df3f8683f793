// Compare3Driver drawn into the Direct3D stand-in's log: the followed car's row in its own
// font and colour, the category colours row by row, and rows that are not drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DrawLogQueries.h"
#include "StandInWidgetTest.h"
#include "TempFolder.h"
#include "TestPictures.h"
#include "core/model/BoundedText.h"
#include "core/model/DriverTables.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/WidgetCommon.h"
#include "d3d9/D3D9.h"
#include "d3d9/StandInDevice.h"
#include "widgets/standings/WidgetCompare3Driver.h"

using orvane::ByPlaceTable;
using orvane::CategoryTimingTable;
using orvane::DrawingResources;
using standin::DrawRecord;

namespace {

// Each test writes bitmaps and ini files to a temporary folder, builds the widget from them, feeds
// it a hand-made standings table and checks the records one rendered frame leaves in the draw log.
// The fixture's calls go in the order Build, Field, edits to byPlace, Update, Render, because
// Field wipes the table and Update is what carries it into the widget. The log does not say which
// element drew a record, so the tests recover the row from its top and the element from its left
// edge. That works because the layout runs at scale 1, where logged positions equal the configured
// ones.
constexpr const char* kScale1 = "[Resolution]\nwidth=1920\nheight=1080\n";
constexpr long kRowPitch = 32;
constexpr long kPlaceLeft = 0;
constexpr long kCategoryLeft = 40;
constexpr long kNumberLeft = 100;
constexpr long kNameLeft = 150;
constexpr long kBestLeft = 300;
constexpr long kLastLeft = 400;

// Fonts 1 Arial (the elements'), 2 Courier (the followed car's); six colours; the main
// image and the category badge.
std::string Resources() {
    return "[Font List]\ncount=2\nfont.1.name=Arial\nfont.2.name=Courier\n" + ColourList(6) +
           "[Image List]\ncount=2\nimage.1.src=main.bmp\nimage.2.src=badge.bmp\n";
}

// One text element of row r (0 to 2) at its column, 32 pixels below the row before.
std::string Element(int row, const char* element, long left, const std::string& extra = "") {
    // Row 2 gets top 64 and bottom 94: the 30 pixel height within a pitch of 32 keeps neighbouring
    // rows apart. Extra keys go last, after the section header, so they belong to this element.
    const long top = row * kRowPitch;
    return "[Compare3Driver.Driver" + std::to_string(row + 1) + "." + element +
           "]\navailable=1\ntext.left=" + std::to_string(left) +
           "\ntext.right=" + std::to_string(left + 40) + "\ntext.top=" + std::to_string(top) +
           "\ntext.bottom=" + std::to_string(top + 30) + "\n" + extra;
}

// The main section's keys after "available"; every element of the three rows, the
// Category with the badge in colour 5 and its text in colour 4, the Name's keys extra.
std::string WidgetFile(const std::string& mainKeys, const std::string& nameKeys = "") {
    // The main keys end the first section, so each one needs its own newline or it would run into
    // the header of the next section.
    std::string text =
        "[Compare3Driver]\navailable=1\nimage.left=0\nimage.top=0\nimage.id=1\n" + mainKeys;
    for (int row = 0; row < 3; ++row) {
        text += Element(row, "Place", kPlaceLeft);
        // The badge starts at 35, five pixels left of the category text, and its top is the row's
        // own top, so RowOf gives the same row for both.
        text += Element(row, "Category", kCategoryLeft,
                        "text.font.color.id=4\nimage.id=2\nimage.color.id=5\nimage.left=35\n"
                        "image.top=" +
                            std::to_string(row * kRowPitch) + "\n");
        text += Element(row, "Number", kNumberLeft, "text.font.color.id=6\n");
        text += Element(row, "Name", kNameLeft, nameKeys);
        text += Element(row, "BestLaptime", kBestLeft);
        text += Element(row, "LastLaptime", kLastLeft);
    }
    return text;
}

// Integer division maps tops 0 to 31 to row 0, 32 to 63 to row 1 and 64 to 95 to row 2, so a badge
// or text must start inside its row's band to be counted there.
int RowOf(long top) {
    return static_cast<int>(top / kRowPitch);
}

class Compare3DriverDraw : public StandInWidgetTest {
protected:
    void SetUp() override {
        temp.Write("Orvane/main.bmp", Bitmap(200, 96, 200, 0, 0));
        temp.Write("Orvane/badge.bmp", Bitmap(4, 30, 0, 200, 0));
    }

    // Both ini files are written before anything reads them, and the resources are loaded before
    // Initialize receives them. Each call replaces the widget, so in the table-driven tests no row
    // content or configuration carries over from the case before.
    void Build(const std::string& widgetFile) {
        const std::string base = temp.Path() + "/Orvane/";
        const std::string ui = temp.File("Orvane/ui.ini");
        temp.Write("Orvane/ui.ini", std::string(kScale1) + Resources() +
                                        "[UI Widgets]\nCompare3Driver.ini=compare.ini\n");
        temp.Write("Orvane/compare.ini", widgetFile);
        resources.Load(device, 1920, 1080, ui.c_str(), base.c_str());
        widget = std::make_unique<orvane::WidgetCompare3Driver>(base.c_str(), ui.c_str());
        widget->Initialize(screen, resources);
    }

    // cars entries in place order named "Car <place>", number "<place>", best lap
    // 90 + place seconds.
    void Field(int cars) {
        // Starting from a fresh table drops the entries of a larger earlier field and any category
        // colour ids a test has set. Entry k holds place k + 1: entry 4 is "Car 5" with a best lap
        // of 95 and a last lap of 96 seconds.
        byPlace = ByPlaceTable();
        for (int k = 0; k < cars; ++k) {
            byPlace[k].place = static_cast<uint8_t>(k + 1);
            orvane::CopyText(byPlace[k].displayName, ("Car " + std::to_string(k + 1)).c_str());
            orvane::CopyText(byPlace[k].carNumber, std::to_string(k + 1).c_str());
            byPlace[k].bestLap = 90.0 + k + 1;
            byPlace[k].lastLap = 91.0 + k + 1;
        }
    }

    void Update(int cars, int32_t focusedPlace) {
        // Only the car count is filled in. The followed place is passed separately from the table,
        // which lets a test make the two disagree.
        ScoringInfoV01 info = {};
        info.mNumVehicles = cars;
        widget->Update(info, byPlace, focusedPlace, categories);
    }

    const std::vector<DrawRecord>& Render(int32_t profile = 0) {
        // The frame is cleared first because the tests count exact rows and texts, so records of
        // an earlier Render must not mix with this one. The returned reference is to the device's
        // own log, not a copy.
        standin::ClearFrame(device, 0xFF000000);
        widget->Render(profile, screen, resources);
        return standin::DrawLog(device);
    }

    ByPlaceTable byPlace;
    CategoryTimingTable categories;
    std::unique_ptr<orvane::WidgetCompare3Driver> widget;
};

// The texts drawn in each row, by their column.
std::map<int, std::map<long, const DrawRecord*>> TextsByRow(const std::vector<DrawRecord>& log) {
    // The map stores pointers into the log, so it is to be read before the next Render changes
    // that log. Two texts with the same row and left edge would leave only the later one, which is
    // why each element has a column of its own.
    std::map<int, std::map<long, const DrawRecord*>> rows;
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Text) {
            rows[RowOf(record.rect.top)][record.rect.left] = &record;
        }
    }
    return rows;
}

// The rows in which a category badge was drawn.
std::vector<int> BadgeRows(const std::vector<DrawRecord>& log) {
    // Rows are listed in draw order and duplicates are kept, so comparing with {0, 1, 2} also
    // shows that each badge was drawn once and from top to bottom.
    std::vector<int> rows;
    for (const DrawRecord& record : log) {
        if (record.kind == DrawRecord::Kind::Sprite &&
            record.source.find("badge.bmp") != std::string::npos) {
            rows.push_back(RowOf(static_cast<long>(record.top)));
        }
    }
    return rows;
}

} // namespace

TEST_F(Compare3DriverDraw, FollowedRowAloneTakesTheViewedFontAndColour) {
    struct Row {
        const char* label;
        const char* mainKeys;
        int32_t focusedPlace;
        int viewedRow; // -1: no row takes them
        const char* font;
        // A colour of 0 marks a case in which the followed row keeps its elements' own colours; it
        // is not an expected colour itself.
        D3DCOLOR colour;
    };
    const char* const viewed = "viewed.driver.text.font.id=2\nviewed.driver.text.font.color.id=3\n";
    const Row rows[] = {
        {"the leader", viewed, 1, 0, "Courier", ListColour(3)},
        {"fifth", viewed, 5, 1, "Courier", ListColour(3)},
        {"last", viewed, 10, 2, "Courier", ListColour(3)},
        {"no viewed keys", "", 5, -1, "Arial", 0},
        {"the font only", "viewed.driver.text.font.id=2\n", 5, 1, "Courier", 0},
        {"the colour only", "viewed.driver.text.font.color.id=3\n", 5, 1, "Arial", ListColour(3)},
        // Ids outside their tables are none: the element's own.
        {"ids past the tables",
         "viewed.driver.text.font.id=21\nviewed.driver.text.font.color.id=21\n", 5, -1, "Arial", 0},
        {"ids below the tables",
         "viewed.driver.text.font.id=-4\nviewed.driver.text.font.color.id=-4\n", 5, -1, "Arial", 0},
    };
    for (const Row& row : rows) {
        Build(WidgetFile(row.mainKeys));
        Field(10);
        Update(10, row.focusedPlace);
        const auto texts = TextsByRow(Render());
        ASSERT_EQ(texts.size(), 3u) << row.label;
        for (const auto& shown : texts) {
            const bool isViewed = shown.first == row.viewedRow;
            // Field sets no category name, yet the Category counts among the six texts, so its
            // colour can be checked as well.
            ASSERT_EQ(shown.second.size(), 6u) << row.label << ", row " << shown.first;
            for (const auto& column : shown.second) {
                const DrawRecord& text = *column.second;
                const std::string where = std::string(row.label) + ", row " +
                                          std::to_string(shown.first) + ", column " +
                                          std::to_string(column.first);
                EXPECT_EQ(text.fontFace, isViewed ? row.font : "Arial") << where;
                // The element's own colour: 4 for the category, 6 for the number, else 1.
                const D3DCOLOR own =
                    column.first == kCategoryLeft
                        ? ListColour(4)
                        : (column.first == kNumberLeft ? ListColour(6) : ListColour(1));
                // In "the font only" the followed row 1 is expected in Courier, but its colour is
                // 0, so the name stays in list colour 1 and the number in 6. Font and colour are
                // thus shown to be taken independently of each other.
                EXPECT_EQ(text.color, isViewed && row.colour != 0 ? row.colour : own) << where;
            }
        }
        // Images never take the followed car's colour.
        for (const DrawRecord& record : standin::DrawLog(device)) {
            if (record.kind == DrawRecord::Kind::Sprite &&
                record.source.find("badge.bmp") != std::string::npos) {
                EXPECT_EQ(record.color, ListColour(5)) << row.label;
            }
        }
    }
}

TEST_F(Compare3DriverDraw, CategoryColoursAreTheCarsRowByRow) {
    struct Row {
        const char* label;
        bool numberTakesCategoryColour;
        bool viewedColour;
        // Per row: the number's colour and the category text's.
        D3DCOLOR number[3];
        D3DCOLOR category[3];
    };
    // The cars' category text colours: 2, none, one past the table; images 3, none, past.
    const D3DCOLOR c2 = ListColour(2);
    const D3DCOLOR c3 = ListColour(3);
    const D3DCOLOR c4 = ListColour(4);
    const D3DCOLOR c6 = ListColour(6);
    // When the number takes the category's colour and the car has none, it gets the Category
    // element's configured colour 4, not its own 6. With place 2 of 3 followed, the window puts
    // that car in row 1, so only the middle entry turns to colour 3 in the last case.
    const Row rows[] = {
        {"the number keeps its own", false, false, {c6, c6, c6}, {c2, c4, c4}},
        {"the number takes the category's", true, false, {c2, c4, c4}, {c2, c4, c4}},
        {"the followed car's colour wins in its row", true, true, {c2, c3, c4}, {c2, c3, c4}},
    };
    for (const Row& row : rows) {
        std::string mainKeys;
        if (row.numberTakesCategoryColour) {
            mainKeys += "use.category.font.color.for.car.number.field=1\n";
        }
        if (row.viewedColour) {
            mainKeys += "viewed.driver.text.font.color.id=3\n";
        }
        Build(WidgetFile(mainKeys));
        Field(3);
        // The ids in the table count from 0 while those in the ini file count from 1: text id 1 is
        // list colour 2 and image id 2 is list colour 3. Car 2 keeps the default ids, which stand
        // for no colour.
        byPlace[0].categoryTextColorId = 1;
        byPlace[0].categoryImageColorId = 2;
        byPlace[2].categoryTextColorId = DrawingResources::kColorCount;
        byPlace[2].categoryImageColorId = DrawingResources::kColorCount;
        Update(3, 2);
        const auto& log = Render();
        const auto texts = TextsByRow(log);
        for (int r = 0; r < 3; ++r) {
            const std::string where = std::string(row.label) + ", row " + std::to_string(r);
            ASSERT_EQ(texts.count(r), 1u) << where;
            ASSERT_EQ(texts.at(r).count(kNumberLeft), 1u) << where;
            EXPECT_EQ(texts.at(r).at(kNumberLeft)->color, row.number[r]) << where;
            EXPECT_EQ(texts.at(r).at(kCategoryLeft)->color, row.category[r]) << where;
        }
        std::vector<D3DCOLOR> badges;
        for (const DrawRecord& record : log) {
            if (record.kind == DrawRecord::Kind::Sprite &&
                record.source.find("badge.bmp") != std::string::npos) {
                badges.push_back(record.color);
            }
        }
        // The expectation is the same in all three cases: the first badge takes its car's image
        // colour, the others fall back to the configured 5, and neither option touches the images.
        EXPECT_EQ(badges, (std::vector<D3DCOLOR>{ListColour(3), ListColour(5), ListColour(5)}))
            << row.label;
    }
}

// A row that the latest update did not reach held a car of an earlier field; the
// followed car's colour and font must not land on it either.
TEST_F(Compare3DriverDraw, RowsNotReachedDrawNothing) {
    struct Row {
        const char* label;
        int cars;
        int32_t focusedPlace;
        uint8_t focusedEntryPlace; // 0: as the field has it
        std::vector<int> rowsDrawn;
        std::vector<std::string> names;
    };
    // With two cars and the second followed, the window starts at place 0, so row 0 has no car and
    // rows 1 and 2 show cars 1 and 2. With the followed entry at place 8 of 5, the window lies
    // wholly past the last car and nothing is drawn.
    const Row rows[] = {
        {"two cars, the leader followed", 2, 1, 0, {0, 1}, {"Car 1", "Car 2"}},
        {"two cars, the second followed", 2, 2, 0, {1, 2}, {"Car 1", "Car 2"}},
        {"one car", 1, 1, 0, {0}, {"Car 1"}},
        {"the followed car's entry still at place 8 of 5", 5, 5, 8, {}, {}},
        {"no followed car", 10, 0, 0, {}, {}},
        {"a focused place of 255 past the cars", 10, 255, 0, {}, {}},
    };
    for (const Row& row : rows) {
        Build(WidgetFile("viewed.driver.text.font.id=2\n"));
        // A first update with ten cars and the fifth followed puts cars 4, 5 and 6 in the rows.
        // Without it the rows would start empty, and a stale car could not show up in the second
        // update.
        Field(10);
        Update(10, 5);
        ASSERT_EQ(TextsByRow(Render()).size(), 3u) << row.label;

        Field(row.cars);
        if (row.focusedEntryPlace != 0) {
            // The index needs a followed place of at least 1, so a case that overrides the entry's
            // place must name a followed car.
            byPlace[row.focusedPlace - 1].place = row.focusedEntryPlace;
        }
        Update(row.cars, row.focusedPlace);
        const auto& log = Render();
        std::vector<int> drawn;
        std::vector<std::string> names;
        for (const auto& shown : TextsByRow(log)) {
            drawn.push_back(shown.first);
            names.push_back(shown.second.at(kNameLeft)->text);
            for (const auto& column : shown.second) {
                // The expected font follows the widget's own focusedRow, so a drawn row that is
                // not the followed one must have gone back to Arial after the first update.
                EXPECT_EQ(column.second->fontFace,
                          shown.first == widget->focusedRow ? "Courier" : "Arial")
                    << row.label;
            }
        }
        EXPECT_EQ(drawn, row.rowsDrawn) << row.label;
        EXPECT_EQ(names, row.names) << row.label;
        EXPECT_EQ(BadgeRows(log), row.rowsDrawn) << row.label;
        EXPECT_NE(SpriteOf(log, "main.bmp"), nullptr) << row.label << ": the backing stays";
    }
}

TEST_F(Compare3DriverDraw, BeforeAnyUpdateOnlyTheImagesDraw) {
    Build(WidgetFile(""));
    const auto& log = Render();
    // Before the first update all three badges draw, unlike after an update, where a row that was
    // not reached loses its badge along with its texts. The loop below accepts both empty texts
    // and no texts at all.
    EXPECT_EQ(BadgeRows(log), (std::vector<int>{0, 1, 2}));
    for (const auto& shown : TextsByRow(log)) {
        for (const auto& column : shown.second) {
            EXPECT_EQ(column.second->text, "") << "row " << shown.first;
        }
    }
}

TEST_F(Compare3DriverDraw, IdsOutsideTheirTablesDrawNothingAndBreakNothing) {
    // The sections left out, such as all of row 2, add no texts, so the counts below depend only
    // on the ids. Both image ids lie past their table, so neither the backing nor the badge may
    // appear.
    std::string file = "[Compare3Driver]\navailable=1\nimage.left=0\nimage.top=0\nimage.id=201\n";
    file += Element(0, "Place", kPlaceLeft, "text.font.id=21\n");
    file += Element(0, "Category", kCategoryLeft,
                    "text.font.color.id=-3\nimage.id=500\nimage.color.id=99\n");
    file += Element(0, "Name", kNameLeft, "text.font.color.id=0\n");
    file += Element(1, "Name", kNameLeft, "text.font.id=-2\n");
    Build(file);
    Field(3);
    // The car's id is out of range too, so the category text falls back to the element's
    // configured -3, which is no colour either and ends as opaque white.
    byPlace[0].categoryTextColorId = -50;
    Update(3, 1);
    const auto& log = Render();
    EXPECT_TRUE(SpriteFiles(log).empty());
    const auto texts = TextsByRow(log);
    ASSERT_EQ(texts.size(), 1u) << "row 1's only text has no font";
    ASSERT_EQ(texts.at(0).size(), 2u) << "the place has no font";
    // A colour outside the table draws opaque white.
    EXPECT_EQ(texts.at(0).at(kCategoryLeft)->color, 0xFFFFFFFFu);
    EXPECT_EQ(texts.at(0).at(kNameLeft)->text, "Car 1");
    EXPECT_EQ(texts.at(0).at(kNameLeft)->color, 0xFFFFFFFFu);
}

TEST_F(Compare3DriverDraw, ReloadKeepsTheRowsAndRestoresTheNumberColour) {
    Build(WidgetFile("use.category.font.color.for.car.number.field=1\n"));
    Field(3);
    // Car 2 sits in row 1 while place 1 is followed, so its number colour comes from the category
    // alone: id 1 gives list colour 2 in place of the configured 6.
    byPlace[1].categoryTextColorId = 1;
    Update(3, 1);
    ASSERT_EQ(TextsByRow(Render()).at(1).at(kNumberLeft)->color, ListColour(2));
    // With the flag cleared, the second Initialize configures the elements again. That puts the
    // number back to colour 6 although the row still shows Car 2, and only the next Update applies
    // the category colour again.
    widget->common.initialized = false;
    widget->Initialize(screen, resources);
    auto texts = TextsByRow(Render());
    EXPECT_EQ(texts.at(1).at(kNameLeft)->text, "Car 2") << "the rows are kept";
    EXPECT_EQ(texts.at(1).at(kNumberLeft)->color, ListColour(6)) << "configured until the update";
    Update(3, 1);
    texts = TextsByRow(Render());
    EXPECT_EQ(texts.at(1).at(kNumberLeft)->color, ListColour(2));
}
