/*
 * Walks the standings in place order and yields the rows of one category, or all of them, with
 * running number, gap and text. Begin resets the state, Next advances to a shown row, and DataText
 * is called for the drawn rows in that same order. Both carry state from row to row: Next the gap
 * and category count, DataText the reference the later rows are measured against.
 */
#include "core/ui/CategoryWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ui/FormatTime.h"

namespace orvane {

namespace {
std::string Gap(double seconds) {
    return FormatTime(seconds, false, false, true, true);
}
} // namespace

void CategoryWalk::Begin(const ByPlaceTable& rows, int32_t count, int32_t activeCategoryIndex,
                         bool toLeader, bool race) {
    // Only the address is kept: the table must stay alive and unchanged until the walk is over.
    byPlace = &rows;
    rowCount = count < 0 ? 0 : (count > kPlaceCount ? kPlaceCount : count);
    wanted = activeCategoryIndex;
    gapToLeader = toLeader;
    isRace = race;
    nextIndex = 0;
    activeGroup = "";
    categoryCounter = 0;
    rowNumber = 0;
    // Below zero means no row shown yet; the first one then gets gap 0 whatever its own time
    // behind.
    gap = -1.0;
    reference = -1.0;
    leaderLaps = 0;
    leaderLapDistance = 0.0;
    previousLaps = 0;
    previousLapDistance = 0.0;
}

bool CategoryWalk::Next(StandingsRow& row, int32_t rowLimit) {
    while (byPlace != nullptr && nextIndex < rowCount && rowNumber < rowLimit) {
        const int32_t i = nextIndex++;
        const DriverInfo& driver = (*byPlace)[static_cast<std::size_t>(i)];
        // By the entry the row holds: a row without one (the table emptied at a session
        // change) has no leader.
        const int32_t leader = CategoryLeaderOf(driver);
        const bool leadsCategory = leader != -1 && leader == driver.slotId;

        // Row 0 counts as a category even without a leader entry. With wanted 2 it makes the
        // counter 1, and the next row leading its category makes it 2 and fixes the group shown.
        // The counter then stops, so later leaders change nothing.
        if ((i == 0 || leadsCategory) && categoryCounter < wanted) {
            ++categoryCounter;
            if (categoryCounter == wanted) {
                activeGroup = driver.categoryGroup;
                gap = -1.0;
            }
        }
        if (wanted != 0) {
            if (categoryCounter != wanted) {
                continue;
            }
            if (!SameCategoryGroup(driver.categoryGroup, activeGroup)) {
                // The time across a hidden car still separates the shown ones: to the leader, a
                // hidden row at 1.5 s and then a shown one at 0.5 s give 2.0.
                gap += std::fabs(driver.timeBehindNext);
                continue;
            }
        }

        if (gap < 0.0) {
            gap = 0.0;
        } else if (gapToLeader) {
            gap += std::fabs(driver.timeBehindNext);
        } else {
            gap = std::fabs(driver.timeBehindNext);
        }
        ++rowNumber;
        row.index = i;
        row.driver = &driver;
        row.leadsCategory = leadsCategory;
        row.number = rowNumber;
        std::snprintf(row.numberText, sizeof row.numberText, "%d", static_cast<int>(rowNumber));
        row.gap = gap;
        return true;
    }
    return false;
}

PlaceKind CategoryWalk::ChoosePlace(const StandingsRow& row, bool firstAllCatAvailable,
                                    bool firstInCatAvailable) {
    // Tested first because the row in first place can lead its category as well.
    if (row.index == 0 && firstAllCatAvailable) {
        return PlaceKind::FirstAllCat;
    }
    if (row.leadsCategory && firstInCatAvailable) {
        return PlaceKind::FirstInCat;
    }
    return PlaceKind::Place;
}

// Call it once per drawn row: a repeated call would measure the row against values it has just set
// itself.
void CategoryWalk::DataText(const StandingsRow& row, char* text, std::size_t size) {
    if (text == nullptr || size == 0) {
        return;
    }
    text[0] = '\0';
    if (row.driver == nullptr) {
        return;
    }
    if (isRace) {
        RaceText(*row.driver, row.gap, text, size);
    } else {
        SessionText(*row.driver, text, size);
    }
}

void CategoryWalk::RaceText(const DriverInfo& driver, double rowGap, char* text, std::size_t size) {
    switch (driver.finishStatus) {
    case 1:
        std::snprintf(text, size, "FINISH");
        return;
    case 2:
        std::snprintf(text, size, "DNF");
        return;
    case 3:
        std::snprintf(text, size, "DQ");
        return;
    default:
        break;
    }
    if (driver.inPits) {
        std::snprintf(text, size, "PIT");
        return;
    }
    // The first row that gets this far is the reference, so with the leader in the pits the next
    // running car shows its lap count. In a race the value is only a flag.
    if (reference == -1.0) {
        std::snprintf(text, size, "Lap %d", static_cast<int>(driver.totalLaps));
        reference = 0.0;
        leaderLaps = previousLaps = driver.totalLaps;
        leaderLapDistance = previousLapDistance = driver.lapDistance;
        return;
    }
    int32_t lapsDown = 0;
    if (gapToLeader) {
        // A car further round the lap than the leader has not lost the last lap in full. With the
        // leader on 10 laps at 500 m, a car on 9 laps at 800 m is 0 down and shows a time; at 300
        // m it is 1 down.
        lapsDown = leaderLaps - driver.totalLaps - (driver.lapDistance > leaderLapDistance ? 1 : 0);
    } else {
        lapsDown =
            previousLaps - driver.totalLaps - (driver.lapDistance > previousLapDistance ? 1 : 0);
        // Rows that returned earlier, in the pits or finished, are not stored, so the next car is
        // compared with the last one that reached this point.
        previousLaps = driver.totalLaps;
        previousLapDistance = driver.lapDistance;
    }
    if (lapsDown >= 2) {
        std::snprintf(text, size, "+%d Laps", static_cast<int>(lapsDown));
    } else if (lapsDown == 1) {
        std::snprintf(text, size, "+%d Lap", 1);
    } else {
        std::snprintf(text, size, "+%s", Gap(rowGap).c_str());
    }
}

void CategoryWalk::SessionText(const DriverInfo& driver, char* text, std::size_t size) {
    // Written as a negation so that a NaN also counts as no time.
    if (!(driver.bestLap > 0.0)) {
        std::snprintf(text, size, "%s", kNoTime);
        return;
    }
    // No real lap can equal -1.0 here, since only times above zero get past the test before. With
    // a reference of 90.0, a lap of 91.25 shows the gap 1.25 after a plus sign.
    if (reference == -1.0) {
        std::snprintf(text, size, "%s", Gap(driver.bestLap).c_str());
        reference = driver.bestLap;
        return;
    }
    std::snprintf(text, size, "+%s", Gap(driver.bestLap - reference).c_str());
}

} // namespace orvane
