/*
 * Shows a board of gaps that opens when the leading car, of the field or of the active category,
 * completes a chosen lap, and that grows as cars behind it cross the line. OnLapCompleted copies
 * cars into snapshot and moves cutPlace, the last place on the board; Update keeps the clock and
 * closes the board; Render walks the snapshot up to cutPlace, fixes new gaps, turns pages and
 * draws. A lineGap of -1 tells Render that a row's gap is still to be worked out. Rows are counted
 * from the latest Update's vehicleCount, so Update has to run before the first crossing.
 */
#include "widgets/standings/WidgetCuttingLineGap.h"

#include <cmath>
#include <cstdio>

#include "core/model/BoundedText.h"
#include "core/model/DriverInfo.h"
#include "core/ui/DrawingResources.h"
#include "core/ui/ElementReader.h"
#include "core/ui/FormatTime.h"
#include "core/ui/WidgetDraw.h"

namespace orvane {

namespace {
constexpr const char* kSection = "CuttingLineGap";
constexpr int32_t kDefaultColumnStep = 180;
constexpr int32_t kDefaultRowPitch = 16;
constexpr int32_t kDefaultColumns = 2;
constexpr int32_t kDefaultRows = 4;
constexpr int32_t kDefaultMinSeconds = 3;
constexpr int32_t kDefaultMaxSeconds = 45;
constexpr int32_t kDefaultStartLaps = 1;
constexpr int32_t kDefaultEveryLaps = 4;
// Room for "C_" and a 32-character group.
constexpr std::size_t kKeyRoom = 40;

// Bounds the reported car count to 0 through kPlaceCount, so it can serve as a loop limit over
// byPlace and snapshot.
int32_t RowsOf(int32_t count) {
    return count < 0 ? 0 : (count > kPlaceCount ? kPlaceCount : count);
}

// The text of a car that is not running, null for one that is.
const char* StatusText(const DriverInfo& row) {
    switch (row.finishStatus) {
    case 1:
        return "FINISH";
    case 2:
        return "DNF";
    case 3:
        return "DQ";
    default:
        return row.inPits ? "IN PIT" : nullptr;
    }
}
} // namespace

WidgetCuttingLineGap::WidgetCuttingLineGap(const char* baseFolder, const char* uiFile) {
    common.Construct(baseFolder, uiFile, "CuttingLineGap", kSection);
    selectedCategoryKey.reserve(kKeyRoom);
}

void WidgetCuttingLineGap::Initialize(const ScreenInfoV01&, const DrawingResources& resources) {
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
    columnStep =
        reader.ScaledX(reader.Int(kSection, "new.column.offsetX", kDefaultColumnStep), false);
    rowPitch = reader.ScaledY(reader.Int(kSection, "new.row.offsetY", kDefaultRowPitch), false);
    columns = reader.Int(kSection, "columns.count", kDefaultColumns);
    rowsPerColumn = reader.Int(kSection, "rows.count", kDefaultRows);
    minSecondsBeforePageSwitch =
        reader.Int(kSection, "minimum.second.before.switching.page", kDefaultMinSeconds);
    maxSecondsWithoutCut =
        reader.Int(kSection, "maximum.second.without.cut.before.hiding.widget", kDefaultMaxSeconds);
    startLaps = reader.Int(kSection, "display.starting.at.completed.laps", kDefaultStartLaps);
    everyLaps = reader.Int(kSection, "display.every.completed.laps", kDefaultEveryLaps);

    // The cell's picture is read whatever its "available" says.
    cellBackground.available = reader.Available("CuttingLineGap.Cell.Background");
    reader.Image("CuttingLineGap.Cell.Background", "image", resources.images, cellBackground.image);

    reader.PlaceElements("CuttingLineGap", resources.images, place, firstAllCat, firstInCat);

    reader.UnplacedText("CuttingLineGap.DriverName", driverName);
    useThreeLetter =
        driverName.available && reader.Flag("CuttingLineGap.DriverName", "useThreeLetter");

    reader.CategoryElement("CuttingLineGap", resources.images, category, defaultFontColorId,
                           defaultImageColorId);

    reader.UnplacedText("CuttingLineGap.Number", number);
    reader.UnplacedText("CuttingLineGap.Data", data);
    if (data.available) {
        reader.Image("CuttingLineGap.Data", "image", resources.images, data.image);
    }
    common.initialized = true;
}

// With a start of 1 and an interval of 4 the board opens at laps 1, 5 and 9; at lap 3 the
// remainder is 2 and it does not.
bool WidgetCuttingLineGap::OpensAt(int32_t totalLaps) const {
    // In 64 bits, so no setting overflows the difference; an interval of 0 or less
    // repeats nothing: the board opens only at the starting lap.
    const int64_t sinceStart = static_cast<int64_t>(totalLaps) - startLaps;
    if (sinceStart < 0) {
        return false;
    }
    if (everyLaps <= 0) {
        return sinceStart == 0;
    }
    return sinceStart % everyLaps == 0;
}

void WidgetCuttingLineGap::OnLapCompleted(int32_t index, const ScoringInfoV01& info,
                                          ByPlaceTable& byPlace, const CategoryTimingTable&,
                                          int32_t activeCategoryIndex) {
    if (!common.available || index < 0 || index >= kPlaceCount) {
        return;
    }
    DriverInfo& crossing = byPlace[static_cast<std::size_t>(index)];
    // The row's place on the board is its index in byPlace: the record's own place lags.
    const int32_t crossingPlace = index + 1;
    const int32_t rows = RowsOf(vehicleCount);
    // This comes before the returns below: even a car outside the selected category must be fresh
    // in the snapshot, because Render adds its interval when it sums a gap across other
    // categories.
    crossing.lineGap = -1.0;
    snapshot[static_cast<std::size_t>(index)] = crossing;

    // This local hides the member of the same name, which Render and RaceText use.
    bool reference = false;
    if (activeCategoryIndex <= 0) {
        reference = crossingPlace == 1;
        // Searched from the back, the first car with status 0 is the last one running. Update
        // waits for its row to be drawn before closing a finished board; with no running car the
        // earlier value stands.
        for (int32_t i = rows - 1; i >= 0; --i) {
            if (byPlace[static_cast<std::size_t>(i)].finishStatus == 0) {
                lastRunningRow = i + 1;
                break;
            }
        }
        const int32_t leader = CategoryLeaderOf(crossing);
        crossing.firstInCategoryAtLine =
            crossingPlace == 1 || (leader != -1 && leader == crossing.slotId);
    } else {
        int32_t counter = 0;
        // The selected category's group, in byPlace; the rows' groups are compared with
        // it as their keys would be.
        const char* selectedGroup = nullptr;
        // Categories are numbered in the order their leaders stand in the field. With leaders in
        // places 1, 4 and 9 and an index of 2, the counter reaches 2 at place 4 and stays there,
        // so that car's group is the selected one.
        for (int32_t i = 0; i < rows; ++i) {
            DriverInfo& row = byPlace[static_cast<std::size_t>(i)];
            const int32_t leader = CategoryLeaderOf(row);
            const bool leads = i == 0 || (leader != -1 && leader == row.slotId);
            row.firstInCategoryAtLine = leads;
            if (leads && counter < activeCategoryIndex) {
                ++counter;
                if (counter == activeCategoryIndex) {
                    AssignCategoryKey(selectedCategoryKey, row.categoryGroup);
                    selectedGroup = row.categoryGroup;
                }
            }
            if (counter == activeCategoryIndex && selectedGroup != nullptr &&
                SameCategoryGroup(row.categoryGroup, selectedGroup) && row.finishStatus == 0) {
                lastRunningRow = i + 1;
            }
        }
        // A selected category that no car leads now shows nobody: a key kept from an
        // earlier selection must not pick the cars of another category.
        if (selectedGroup == nullptr) {
            return;
        }
        if (!SameCategoryGroup(crossing.categoryGroup, selectedGroup)) {
            return;
        }
        reference = true;
        for (int32_t i = 0; i < crossingPlace - 1; ++i) {
            if (SameCategoryGroup(byPlace[static_cast<std::size_t>(i)].categoryGroup,
                                  selectedGroup)) {
                reference = false;
                break;
            }
        }
    }

    // Reached only by crossings that count for this board, so in category mode cars of other
    // categories do not keep it open.
    lastCrossingTime = lastChangeTime = info.mCurrentET;

    if (reference && OpensAt(crossing.totalLaps)) {
        cutPlace = crossingPlace;
        pageFullTime = -1.0;
        page = 0;
        // A count left from an earlier board (or from frames not drawn) must not close
        // this one before its cars are shown.
        shownRows = 0;
        boardActive = true;
        return;
    }

    // Cars between the old cut and the crossing car join the board with it. With a cut of 3 and a
    // crossing in place 6, indices 3 and 4 (places 4 and 5) are refreshed; index 5 was copied at
    // the top.
    for (int32_t j = cutPlace; j <= crossingPlace - 2 && j < kPlaceCount; ++j) {
        DriverInfo& row = byPlace[static_cast<std::size_t>(j)];
        row.lineGap = -1.0;
        snapshot[static_cast<std::size_t>(j)] = row;
    }
    // Between openings the cut only grows, so a car crossing inside the board leaves it where it
    // is. Rows past the cut are copied too but stay undrawn until a later crossing moves the cut
    // over them.
    if (crossingPlace > cutPlace) {
        cutPlace = crossingPlace;
        for (int32_t j = crossingPlace; j < rows; ++j) {
            snapshot[static_cast<std::size_t>(j)] = byPlace[static_cast<std::size_t>(j)];
        }
    }
}

void WidgetCuttingLineGap::Update(const ScoringInfoV01& info, const ByPlaceTable&) {
    if (!common.available) {
        return;
    }
    const double now = info.mCurrentET;
    sessionTime = now;
    vehicleCount = info.mNumVehicles;
    // A clock that went back below the last crossing is a new session: the board of the
    // old one closes instead of standing until the new clock catches up.
    if (boardActive && (now < lastCrossingTime || now - lastCrossingTime >= maxSecondsWithoutCut)) {
        boardActive = false;
    }
    // The wait runs from the last crossing or page turn, whichever came later, so the final page
    // stays readable. Since shownRows is set by Render, a page still to come holds the board open.
    if (boardActive && shownRows >= lastRunningRow &&
        now - lastChangeTime >= minSecondsBeforePageSwitch) {
        boardActive = false;
    }
}

// Called for rows off the page as well: with drawn false it only moves the reference on. Without
// gapToLeader, the first row of the second page is thus compared with the last running row of the
// first.
void WidgetCuttingLineGap::RaceText(const DriverInfo& row, bool drawn) {
    // A car that is not running moves no reference.
    if (const char* status = StatusText(row)) {
        if (drawn) {
            CopyText(dataText, status);
        }
        return;
    }
    // A reference of -1 marks the start of a walk: the first running row becomes the leader and
    // shows its lap count instead of a gap.
    if (reference == -1.0) {
        if (drawn) {
            std::snprintf(dataText, sizeof dataText, "Lap %d", static_cast<int>(row.totalLaps));
        }
        reference = 0.0;
        leaderLaps = previousLaps = row.totalLaps;
        leaderLapDistance = previousLapDistance = row.lapDistance;
        return;
    }
    // A car further round its lap than the reference is less than the full lap difference behind.
    // With the reference on 10 laps at distance 100, a car on 9 laps at 4000 gives 10 - 9 - 1 = 0
    // and shows a time, while one on 9 laps at 50 gives 1 and shows "+1 Lap".
    int32_t lapsDown = 0;
    if (gapToLeader) {
        lapsDown = leaderLaps - row.totalLaps - (row.lapDistance > leaderLapDistance ? 1 : 0);
    } else {
        lapsDown = previousLaps - row.totalLaps - (row.lapDistance > previousLapDistance ? 1 : 0);
        previousLaps = row.totalLaps;
        previousLapDistance = row.lapDistance;
    }
    if (!drawn) {
        return;
    }
    if (lapsDown >= 2) {
        std::snprintf(dataText, sizeof dataText, "+%d Laps", static_cast<int>(lapsDown));
    } else if (lapsDown == 1) {
        std::snprintf(dataText, sizeof dataText, "+%d Lap", 1);
    } else {
        dataText[0] = '+';
        FormatTime(dataText + 1, sizeof dataText - 1, row.lineGap, false, false, true, true);
    }
}

void WidgetCuttingLineGap::DrawCell(const DriverInfo& row, bool firstRow,
                                    DrawingResources& resources, double x, double y) {
    const DrawOffset offset{x, y};
    if (cellBackground.available && cellBackground.image.imageId != -1) {
        DrawImageElement(cellBackground.image, resources.images, resources, offset);
    }
    if (place.available) {
        // The overall leader's look wins over the category leader's, and the plain one is used
        // when neither applies or is available. firstRow means the top of the snapshot, so a
        // category board that starts further down uses the category look.
        const WidgetElement& chosen =
            firstRow && firstAllCat.available
                ? firstAllCat
                : (row.firstInCategoryAtLine && firstInCat.available ? firstInCat : place);
        DrawImageElement(chosen.image, resources.images, resources, offset);
        DrawTextElement(chosen.text, placeText, resources, offset);
    }
    if (driverName.available) {
        DrawTextElement(driverName.text, useThreeLetter ? row.threeLetterCode : row.displayName,
                        resources, offset);
    }
    int32_t numberColorId = number.text.fontColorId;
    if (category.available) {
        const CategoryColors colors =
            CategoryColorsOf(row, {defaultFontColorId, defaultImageColorId});
        if (useCategoryFontColorForNumber) {
            numberColorId = colors.textColorId;
        }
        DrawImageElement(category.image, colors.imageColorId, resources.images, resources, offset);
        DrawTextElement(category.text, colors.textColorId, row.categoryName, resources, offset);
    }
    if (number.available) {
        DrawTextElement(number.text, numberColorId, row.carNumber, resources, offset);
    }
    if (data.available) {
        DrawImageElement(data.image, resources.images, resources, offset);
        DrawTextElement(data.text, dataText, resources, offset);
    }
}

void WidgetCuttingLineGap::Render(int32_t profile, const ScreenInfoV01&, bool isRace,
                                  DrawingResources& resources, const CategoryTimingTable&,
                                  int32_t activeCategoryIndex) {
    if (!common.Visible(profile) || !isRace || !boardActive) {
        return;
    }
    const WidgetProfile& shown = common.Profile(profile);
    // The cells move local offsets from the profile's, taken to whole pixels; the
    // profile itself is never written.
    const double baseX = std::trunc(shown.offsetX);
    const double baseY = std::trunc(shown.offsetY);
    DrawImageElement(mainImage, resources.images, resources, OffsetOf(shown));

    const bool hasCells = rowsPerColumn > 0 && columns > 0;
    // Zero when either count is 0 or less: the walk below still fixes gaps in the snapshot, but no
    // cell is drawn and the division by rowsPerColumn is not reached.
    const int64_t perPage = hasCells ? static_cast<int64_t>(rowsPerColumn) * columns : 0;
    int64_t cellX = 0;
    int64_t cellY = 0;

    const int32_t wanted = activeCategoryIndex < 0 ? 0 : activeCategoryIndex;
    const int32_t cut = cutPlace < 0 ? 0 : cutPlace;
    const int32_t rows = RowsOf(vehicleCount) < cut ? RowsOf(vehicleCount) : cut;
    // The active category's group, in the snapshot.
    const char* activeGroup = "";
    int32_t counter = 0;
    int32_t shownCount = 0;
    double gap = -1.0;
    reference = -1.0;
    leaderLaps = previousLaps = 0;
    leaderLapDistance = previousLapDistance = 0.0;

    for (int32_t i = 0; i < rows; ++i) {
        DriverInfo& row = snapshot[static_cast<std::size_t>(i)];
        const int32_t leader = CategoryLeaderOf(row);
        const bool leads = leader != -1 && leader == row.slotId;
        if ((i == 0 || leads) && counter < wanted) {
            ++counter;
            if (counter == wanted) {
                activeGroup = row.categoryGroup;
                gap = -1.0;
            }
        }
        if (wanted != 0) {
            if (counter != wanted) {
                continue;
            }
            if (!SameCategoryGroup(row.categoryGroup, activeGroup)) {
                // Cars of other groups behind the category's leader are not shown, but their
                // intervals count. With gapToLeader set, such a car at 1.0 followed by a group car
                // at 0.5 puts the latter at 1.5.
                gap += std::fabs(row.timeBehindNext);
                if (row.lineGap == -1.0) {
                    row.lineGap = gap;
                }
                continue;
            }
        }
        // A gap of -1 marks the first shown row, which gets 0. In a board of all cars, intervals
        // of 1.2 and 0.8 behind it give 1.2 and 2.0 with gapToLeader, else 1.2 and 0.8.
        if (gap < 0.0) {
            gap = 0.0;
        } else if (gapToLeader) {
            gap += std::fabs(row.timeBehindNext);
        } else {
            gap = std::fabs(row.timeBehindNext);
        }
        // Later frames find lineGap set and keep it, so a shown gap stands still until
        // OnLapCompleted puts -1 back.
        if (row.lineGap == -1.0) {
            row.firstInCategoryAtLine = leads;
            row.lineGap = gap;
        }
        const int64_t c = shownCount++;

        if (perPage > 0) {
            // With 4 rows and 2 columns a page holds 8 cars. The row at c = 7 stamps the time the
            // page filled, and once minSecondsBeforePageSwitch has passed the row at c = 8 turns
            // the page. Without a ninth car the page stays.
            if (c == (page + 1) * perPage - 1 && pageFullTime == -1.0) {
                pageFullTime = sessionTime;
            } else if (c == (page + 1) * perPage &&
                       sessionTime - pageFullTime >= minSecondsBeforePageSwitch) {
                ++page;
                lastChangeTime = sessionTime;
                pageFullTime = -1.0;
            }
        }
        // Every shown row moves the reference on; only the page's rows are written out.
        const bool drawn = perPage > 0 && c >= page * perPage && c < (page + 1) * perPage;
        if (data.available) {
            RaceText(row, drawn);
        }
        if (!drawn) {
            continue;
        }
        // This counts shown rows, so on a category board it is the place within the category.
        std::snprintf(placeText, sizeof placeText, "%d", static_cast<int>(shownCount));
        DrawCell(row, i == 0, resources, baseX + static_cast<double>(cellX),
                 baseY + static_cast<double>(cellY));
        cellY += rowPitch;
        // A page holds whole columns, so this test finds the foot of a column on later pages too.
        // With 4 rows and a pitch of 16, cellY goes from 64 back to 0 and the next column begins
        // columnStep further along.
        if ((c + 1) % rowsPerColumn == 0) {
            cellY -= static_cast<int64_t>(rowsPerColumn) * rowPitch;
            cellX += columnStep;
        }
        // Kept as a position in the snapshot rather than a count of shown rows, because Update
        // compares it with lastRunningRow, which is a position in the field.
        shownRows = i + 1;
    }
}

} // namespace orvane
