#pragma once
// The gap-at-the-line board: it opens when the reference car (the overall leader, or the
// best car of the selected category) completes a chosen lap, takes in the cars of the
// shown set as they cross behind it with their gap frozen at the next drawn frame, shows
// them page by page and closes on its timers.

#include <cstdint>
#include <string>

#include "HostRecords.h"
#include "core/model/DriverTables.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;

class WidgetCuttingLineGap {
public:
    static constexpr int32_t kNoCut = 256;

    WidgetCuttingLineGap(const char* baseFolder, const char* uiFile);
    WidgetCuttingLineGap(const WidgetCuttingLineGap&) = delete;
    WidgetCuttingLineGap& operator=(const WidgetCuttingLineGap&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);

    // The lap hook, for the byPlace entry at index that has just completed a lap. The
    // entry's index is its row, whatever place its lagged record still holds. Rows'
    // categories, here and in Render, are the entries the rows hold (of categories).
    void OnLapCompleted(int32_t index, const ScoringInfoV01& info, ByPlaceTable& byPlace,
                        const CategoryTimingTable& categories, int32_t activeCategoryIndex);
    // After the scoring passes: the session time, the vehicle count and the closing timers.
    void Update(const ScoringInfoV01& info, const ByPlaceTable& byPlace);
    void Render(int32_t profile, const ScreenInfoV01& screen, bool isRace,
                DrawingResources& resources, const CategoryTimingTable& categories,
                int32_t activeCategoryIndex);

    // True when a crossing of the reference on this many completed laps opens a board.
    bool OpensAt(int32_t totalLaps) const;

    WidgetCommon common;
    char dataText[1000] = {};
    int32_t vehicleCount = 0;
    int32_t cutPlace = kNoCut;
    bool boardActive = false;
    ByPlaceTable snapshot;
    std::string selectedCategoryKey;
    double lastCrossingTime = 0.0;
    double lastChangeTime = 0.0;
    double pageFullTime = -1.0;
    double sessionTime = 0.0;
    double maxSecondsWithoutCut = 45.0;
    double minSecondsBeforePageSwitch = 3.0;
    int32_t page = 0;
    int32_t lastRunningRow = 0;
    int32_t shownRows = 0;
    int32_t startLaps = 1;
    int32_t everyLaps = 4;
    bool gapToLeader = true;

    bool useCategoryFontColorForNumber = false;
    ImageElement mainImage;
    int32_t columnStep = 180;
    int32_t rowPitch = 16;
    int32_t rowsPerColumn = 4;
    int32_t columns = 2;
    WidgetElement cellBackground;
    WidgetElement place;
    char placeText[12] = {};
    WidgetElement firstAllCat;
    WidgetElement firstInCat;
    WidgetElement driverName;
    bool useThreeLetter = false;
    WidgetElement category;
    int32_t defaultImageColorId = -1;
    int32_t defaultFontColorId = -1;
    WidgetElement number;
    WidgetElement data;

private:
    void DrawCell(const DriverInfo& row, bool firstRow, DrawingResources& resources, double x,
                  double y);
    // The race text of a shown row, written out only for a drawn one; the first running
    // row becomes the reference either way.
    void RaceText(const DriverInfo& row, bool drawn);

    double reference = -1.0;
    int16_t leaderLaps = 0;
    double leaderLapDistance = 0.0;
    int16_t previousLaps = 0;
    double previousLapDistance = 0.0;
};

} // namespace orvane
