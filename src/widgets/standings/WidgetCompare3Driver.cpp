/*
 * Builds the texts of a three-row window around the followed car at each update and draws them
 * later from its own buffers, so drawing needs no standings table. Initialize reads the layout,
 * Update picks the window and has RefreshRow fill it, and Render draws the rows marked in
 * rowShown. Update and Render share focusedRow, which decides both whose laps are written as plain
 * times and which row is drawn in the viewed driver's font and colour. Initialize must come first,
 * since apart from the place RefreshRow fills only texts whose elements were read as available.
 */
#include "widgets/standings/WidgetCompare3Driver.h"

#include <cstdio>

#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/model/ProfileFile.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/FormatTime.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "Compare3Driver";
constexpr int32_t kOriginLeft = 40;
constexpr int32_t kOriginTop = 550;
constexpr std::size_t kSectionSize = 64;

// Rows are numbered from 1 in the file: row 0 with "Number" gives "Compare3Driver.Driver1.Number".
// The returned pointer is the caller's buffer, so the next call with that buffer overwrites the
// name.
const char* RowSection(char (&section)[kSectionSize], const char* element, int32_t row) {
    std::snprintf(section, sizeof section, "Compare3Driver.Driver%d.%s", static_cast<int>(row + 1),
                  element);
    return section;
}

} // namespace

WidgetCompare3Driver::WidgetCompare3Driver(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "Compare3Driver", kSection);
}

void WidgetCompare3Driver::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, kOriginLeft, kOriginTop);
    useCategoryFontColorForNumber =
        reader.Flag(kSection, "use.category.font.color.for.car.number.field");
    reader.MainImage(kSection, resources.images, image);
    // Neither id is checked here: DrawRowText tests both and keeps the element's own font or
    // colour when one does not fit.
    viewedFontColorId = IndexOfFileId(reader.Int(kSection, "viewed.driver.text.font.color.id", 0));
    viewedFontId = IndexOfFileId(reader.Int(kSection, "viewed.driver.text.font.id", 0));

    char section[kSectionSize];
    for (int32_t row = 0; row < kRows; ++row) {
        reader.TextOnly(RowSection(section, "Number", row), number[row]);
        reader.TextOnly(RowSection(section, "Place", row), place[row]);
        reader.Element(RowSection(section, "Category", row), resources.images, category[row]);
        // RefreshRow overwrites the element's colours with those of the car in the row, so the
        // configured ones are kept apart as defaults for the next car. Without a picture the image
        // default is -1.
        if (category[row].available) {
            configuredCategoryImageColorId[row] =
                category[row].image.imageId != -1 ? category[row].image.colorId : -1;
            configuredCategoryTextColorId[row] = category[row].text.fontColorId;
        }
        reader.TextOnly(RowSection(section, "ClassName", row), className[row]);
        reader.TextOnly(RowSection(section, "Name", row), name[row]);
        reader.TextOnly(RowSection(section, "BestLaptime", row), bestLaptime[row]);
        reader.TextOnly(RowSection(section, "LastLaptime", row), lastLaptime[row]);
    }
    common.initialized = true;
}

void WidgetCompare3Driver::Update(const ScoringInfoV01& info, const ByPlaceTable& byPlace,
                                  int32_t focusedPlace, const CategoryTimingTable&) {
    if (!common.available) {
        return;
    }
    // No followed car in this update: the rows would show the field as it was.
    if (focusedPlace < 1 || focusedPlace > kPlaceCount) {
        for (bool& shown : rowShown) {
            shown = false;
        }
        return;
    }
    // The followed car's entry holds its place of the previous update, so the window
    // follows that place until the next update.
    const DriverInfo& focused = byPlace[static_cast<std::size_t>(focusedPlace - 1)];
    vehicleCount = info.mNumVehicles;
    const int32_t focusedAt = focused.place;
    // The followed car normally takes the middle row. With 20 cars, place 7 gives places 6 to 8
    // and row 1, place 1 gives 1 to 3 and row 0, and place 20 gives 18 to 20 and row 2.
    int32_t firstPlace = focusedAt - 1;
    focusedRow = 1;
    if (focusedAt == 1) {
        firstPlace = 1;
        focusedRow = 0;
    } else if (focusedAt == vehicleCount) {
        // In a field of two, place 2 gives a firstPlace of 0: row 0 stays empty and the cars take
        // rows 1 and 2. A lone car is caught by the test for place 1 before this one.
        firstPlace = focusedAt - 2;
        focusedRow = 2;
    }

    bool refreshed[kRows] = {};
    for (int32_t row = 0; row < kRows; ++row) {
        const int32_t shownPlace = firstPlace + row;
        // Places rise with the row, so nothing can fit after the end of the field. A place below 1
        // is only skipped, as later rows may still be valid.
        if (shownPlace > vehicleCount || shownPlace > kPlaceCount) {
            break;
        }
        if (shownPlace < 1) {
            continue;
        }
        RefreshRow(row, byPlace[static_cast<std::size_t>(shownPlace - 1)], focused);
        refreshed[row] = true;
    }
    // This needs a loop of its own: whether the followed car's row was refreshed is known only
    // after the rows were tried. A followed place of 0 or beyond the field leaves that row
    // unrefreshed and hides the whole window.
    for (int32_t row = 0; row < kRows; ++row) {
        rowShown[row] = refreshed[focusedRow] && refreshed[row];
    }
}

void WidgetCompare3Driver::RefreshRow(int32_t row, const DriverInfo& entry,
                                      const DriverInfo& focused) {
    rowPlace[row] = entry.place;
    std::snprintf(placeText[row], sizeof placeText[row], "%d", static_cast<int>(entry.place));
    if (number[row].available) {
        CopyText(numberText[row], entry.carNumber);
    }
    if (category[row].available) {
        WidgetElement& shown = category[row];
        const CategoryColors colors = CategoryColorsOf(
            entry, {configuredCategoryTextColorId[row], configuredCategoryImageColorId[row]});
        shown.text.fontColorId = colors.textColorId;
        // The number takes the category's text colour only if the category element is available
        // too; otherwise it keeps its configured colour.
        if (useCategoryFontColorForNumber) {
            number[row].text.fontColorId = colors.textColorId;
        }
        shown.image.colorId = colors.imageColorId;
        CopyText(categoryText[row], entry.categoryName);
    }
    if (className[row].available) {
        CopyText(classText[row], entry.className);
    }
    if (name[row].available) {
        CopyText(nameText[row], entry.displayName);
    }
    if (bestLaptime[row].available) {
        LapText(bestLapText[row], row, entry.bestLap, focused.bestLap);
    }
    if (lastLaptime[row].available) {
        LapText(lastLapText[row], row, entry.lastLap, focused.lastLap);
    }
}

void WidgetCompare3Driver::LapText(char (&text)[kLapTextSize], int32_t row, double time,
                                   double focusedTime) const {
    // The negated test makes NaN count as no time, along with zero and negative values.
    if (!(time > 0.0)) {
        CopyText(text, kNoTime);
    } else if (row == focusedRow || !(focusedTime > 0.0)) {
        FormatTime(text, sizeof text, time, false, false, true, true);
    } else if (time > focusedTime) {
        // The plus is written by hand, so the formatter starts at the second character with one
        // byte less room.
        text[0] = '+';
        FormatTime(text + 1, sizeof text - 1, time - focusedTime, false, false, true, true);
    } else {
        FormatTime(text, sizeof text, time - focusedTime, false, false, true, true);
    }
}

void WidgetCompare3Driver::DrawRowText(const WidgetElement& element, int32_t row, const char* text,
                                       const DrawingResources& resources,
                                       const WidgetProfile& profile) const {
    // Drawn from a copy, because the element must keep its own font and colour for when another
    // car takes this row.
    TextElement drawn = element.text;
    // The followed car's own font and colour; one outside its table is none.
    if (row == focusedRow) {
        if (viewedFontId >= 0 && viewedFontId < DrawingResources::kFontCount) {
            drawn.fontId = viewedFontId;
        }
        // This replaces the category colour set in RefreshRow, so on the followed car's row the
        // category and number texts use the viewed colour too.
        if (resources.HasColor(viewedFontColorId)) {
            drawn.fontColorId = viewedFontColorId;
        }
    }
    DrawTextElement(drawn, text, resources, OffsetOf(profile));
}

void WidgetCompare3Driver::Render(int32_t profile, const ScreenInfoV01&,
                                  DrawingResources& resources) {
    if (!common.Visible(profile)) {
        return;
    }
    const WidgetProfile& shown = common.Profile(profile);
    const DrawOffset offset = OffsetOf(shown);
    DrawImageElement(image, resources.images, resources, offset);
    for (int32_t row = 0; row < kRows; ++row) {
        if (!rowShown[row]) {
            continue;
        }
        if (place[row].available) {
            DrawRowText(place[row], row, placeText[row], resources, shown);
        }
        if (category[row].available) {
            DrawImageElement(category[row].image, resources.images, resources, offset);
            DrawRowText(category[row], row, categoryText[row], resources, shown);
        }
        if (number[row].available) {
            DrawRowText(number[row], row, numberText[row], resources, shown);
        }
        if (className[row].available) {
            DrawRowText(className[row], row, classText[row], resources, shown);
        }
        if (name[row].available) {
            DrawRowText(name[row], row, nameText[row], resources, shown);
        }
        if (bestLaptime[row].available) {
            DrawRowText(bestLaptime[row], row, bestLapText[row], resources, shown);
        }
        if (lastLaptime[row].available) {
            DrawRowText(lastLaptime[row], row, lastLapText[row], resources, shown);
        }
    }
}

} // namespace orvane
