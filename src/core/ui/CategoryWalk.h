#pragma once
// The walk over the standings that the Tower, the Scrolling Banner and CuttingLineGap
// share: which rows the active category shows, their running numbers and gaps, the
// place element a row uses and its data text. One walk per frame; a row's category is
// the entry its record holds, so a frame neither builds nor looks up a key.

#include <cstddef>
#include <cstdint>

#include "core/model/DriverInfo.h"
#include "core/model/DriverTables.h"
#include "core/model/TimingInfo.h"

namespace orvane {

enum class PlaceKind { Place, FirstAllCat, FirstInCat };

// One shown row. The row's running values are those of the previous scoring update, its
// identity and the category leaders the current ones.
struct StandingsRow {
    int32_t index = 0; // into byPlace
    const DriverInfo* driver = nullptr;
    bool leadsCategory = false;
    int32_t number = 0;
    char numberText[12] = {};
    double gap = 0.0;
};

class CategoryWalk {
public:
    // activeCategoryIndex 0 shows every row; k the rows of the k-th category leader met
    // in place order. rowCount is held to 0..255. The leaders are those of the entries
    // the rows hold.
    void Begin(const ByPlaceTable& byPlace, int32_t rowCount, int32_t activeCategoryIndex,
               bool gapToLeader, bool isRace);

    // The next shown row, or false when the rows are over or rowLimit rows were shown.
    // Rows of other categories passed over count in the gap.
    bool Next(StandingsRow& row, int32_t rowLimit = INT32_MAX);

    // The place element of a drawn row: FirstAllCat only for the first row of byPlace,
    // FirstInCat for a category's leader, when those elements are available.
    static PlaceKind ChoosePlace(const StandingsRow& row, bool firstAllCatAvailable,
                                 bool firstInCatAvailable);

    // The row's data text: its status, lap count, laps down or gap in a race; its best
    // lap or difference otherwise. Only for drawn rows: the first one becomes the
    // reference the others are counted from.
    void DataText(const StandingsRow& row, char* text, std::size_t size);

private:
    void RaceText(const DriverInfo& driver, double gap, char* text, std::size_t size);
    void SessionText(const DriverInfo& driver, char* text, std::size_t size);

    const ByPlaceTable* byPlace = nullptr;
    int32_t rowCount = 0;
    int32_t wanted = 0;
    bool gapToLeader = true;
    bool isRace = false;

    int32_t nextIndex = 0;
    // The group of the active category's leader row, in byPlace.
    const char* activeGroup = "";
    int32_t categoryCounter = 0;
    int32_t rowNumber = 0;
    double gap = -1.0;
    double reference = -1.0;
    int16_t leaderLaps = 0;
    double leaderLapDistance = 0.0;
    int16_t previousLaps = 0;
    double previousLapDistance = 0.0;
};

} // namespace orvane
