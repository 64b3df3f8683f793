/*
 * Draws the standings as a vertical list, one line per row, with an optional extra column whose
 * content depends on dataMode. Initialize reads the elements and the line pitch, Update takes the
 * vehicle count, and Render starts a walk over the standings and draws each row as the walk yields
 * it. Nothing is kept between frames except the settings and the count. The walk and the rowText
 * buffer are shared by Render and FormatData, so a row's text has to be written and drawn before
 * the next row is fetched.
 */
#include "widgets/standings/WidgetTower.h"

#include <cstdio>

#include "core/model/DriverInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/FormatTime.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "Tower";
constexpr int32_t kDefaultLinePitch = 16;
constexpr int32_t kDefaultDriverCount = 10;
constexpr double kKilometresPerHourPerMetrePerSecond = 3.6;
} // namespace

WidgetTower::WidgetTower(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "Tower", kSection);
}

void WidgetTower::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
    if (!common.available) {
        common.initialized = true;
        return;
    }
    common.ScaleProfiles(resources.scaleX, resources.scaleY);
    ElementReader reader(common.widgetFile, resources.scaleX, resources.scaleY);
    reader.SetOrigin(kSection, 0, 0);
    useCategoryFontColorForNumber =
        reader.Flag(kSection, "use.category.font.color.for.car.number.field");
    reader.MainImage(kSection, resources.images, mainImage);
    newLineOffsetY =
        reader.ScaledY(reader.Int(kSection, "new.line.offsetY", kDefaultLinePitch), false);
    driverCount = reader.Int(kSection, "driver.count", kDefaultDriverCount);

    // The bar's picture is read whatever its "available" says.
    lineBackground.available = reader.Available("Tower.Line.Background");
    reader.Image("Tower.Line.Background", "image", resources.images, lineBackground.image);

    reader.PlaceElements("Tower", resources.images, place, firstAllCat, firstInCat);

    reader.UnplacedText("Tower.DriverName", driverName);
    // The flag is read only when the name element is available; otherwise it is set to false, so a
    // second Initialize leaves no old value behind.
    useThreeLetter = driverName.available && reader.Flag("Tower.DriverName", "useThreeLetter");

    reader.CategoryElement("Tower", resources.images, category, defaultFontColorId,
                           defaultImageColorId);

    reader.UnplacedText("Tower.Number", number);
    reader.UnplacedText("Tower.Data", data);
    if (data.available) {
        reader.Image("Tower.Data", "image", resources.images, data.image);
    }
    common.initialized = true;
}

void WidgetTower::Update(const ScoringInfoV01& info, const ByPlaceTable&) {
    if (common.available) {
        vehicleCount = info.mNumVehicles;
    }
}

// Writes the extra column's text into rowText, replacing that of the row before. It must be called
// for the row the walk has just yielded, because mode 1 takes its text from the walk itself. The
// row's driver must not be null.
void WidgetTower::FormatData(const StandingsRow& row) {
    const DriverInfo& driver = *row.driver;
    switch (dataMode) {
    case 1:
        walk.DataText(row, rowText, sizeof rowText);
        break;
    case 2:
        // The singular covers 0 and 1: the texts run "0 Pit", "1 Pit", "2 Pits".
        std::snprintf(rowText, sizeof rowText, driver.pitStops < 2 ? "%d Pit" : "%d Pits",
                      static_cast<int>(driver.pitStops));
        break;
    case 3:
        std::snprintf(rowText, sizeof rowText, "%d Laps", static_cast<int>(driver.totalLaps));
        break;
    case 4:
        // The speed is turned from metres per second into kilometres per hour: 80 becomes "288.000
        // km/h".
        std::snprintf(rowText, sizeof rowText, "%.3f km/h",
                      driver.topSpeed * kKilometresPerHourPerMetrePerSecond);
        break;
    case 5:
        // A last lap of zero or less counts as no lap time and shows the kNoTime text.
        if (driver.lastLap <= 0.0) {
            std::snprintf(rowText, sizeof rowText, "%s", kNoTime);
        } else {
            FormatTime(rowText, sizeof rowText, driver.lastLap, false, false, true, true);
        }
        break;
    // Render calls this only for modes above 0, so the default serves modes from 6 up, which
    // repeat the row's number.
    default:
        std::snprintf(rowText, sizeof rowText, "%s", row.numberText);
        break;
    }
}

void WidgetTower::Render(int32_t profile, const ScreenInfoV01&, bool isRace,
                         DrawingResources& resources, const ByPlaceTable& byPlace,
                         const CategoryTimingTable&, int32_t activeCategoryIndex) {
    if (!common.Visible(profile)) {
        return;
    }
    const WidgetProfile& shown = common.Profile(profile);
    DrawImageElement(mainImage, resources.images, resources, OffsetOf(shown));

    // Begin has to come before the first Next, and it takes the count stored by the last Update,
    // not one read in this frame.
    walk.Begin(byPlace, vehicleCount, activeCategoryIndex, gapToLeader, isRace);
    StandingsRow row;
    for (int32_t drawn = 0; walk.Next(row, driverCount); ++drawn) {
        const DriverInfo& driver = *row.driver;
        // The shift grows with the lines drawn, not with the place number, so the list has no
        // holes: with a pitch of 16 the third line is shifted by 32.
        const DrawOffset offset = OffsetOf(shown, static_cast<double>(drawn) * newLineOffsetY);
        if (lineBackground.available) {
            DrawImageElement(lineBackground.image, resources.images, resources, offset);
        }
        // Without the place element the two variants for a first place are not drawn either, even
        // if they are available themselves.
        if (place.available) {
            const PlaceKind kind =
                CategoryWalk::ChoosePlace(row, firstAllCat.available, firstInCat.available);
            const WidgetElement& chosen =
                kind == PlaceKind::FirstAllCat
                    ? firstAllCat
                    : (kind == PlaceKind::FirstInCat ? firstInCat : place);
            DrawImageElement(chosen.image, resources.images, resources, offset);
            DrawTextElement(chosen.text, row.numberText, resources, offset);
        }
        if (driverName.available) {
            DrawTextElement(driverName.text,
                            useThreeLetter ? driver.threeLetterCode : driver.displayName, resources,
                            offset);
        }
        // The number's own colour is the starting point. The category's colour replaces it only
        // when both the category element and the flag are on, since the colours are looked up only
        // for that element.
        int32_t numberColorId = number.text.fontColorId;
        if (category.available) {
            const CategoryColors colors =
                CategoryColorsOf(driver, {defaultFontColorId, defaultImageColorId});
            if (useCategoryFontColorForNumber) {
                numberColorId = colors.textColorId;
            }
            DrawImageElement(category.image, colors.imageColorId, resources.images, resources,
                             offset);
            DrawTextElement(category.text, colors.textColorId, driver.categoryName, resources,
                            offset);
        }
        if (number.available) {
            DrawTextElement(number.text, numberColorId, driver.carNumber, resources, offset);
        }
        // A mode of 0 or less hides the whole column, its picture included.
        if (data.available && dataMode > 0) {
            // The text is written just before it is drawn because every row uses the same buffer.
            FormatData(row);
            DrawImageElement(data.image, resources.images, resources, offset);
            DrawTextElement(data.text, rowText, resources, offset);
        }
    }
}

} // namespace orvane
