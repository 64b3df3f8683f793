#pragma once
// The Tower: the standings column, one row per car of the selected category in race
// order, each with a bar, the running number, the name, the category, the car number
// and a data field whose content the operator picks.

#include <cstdint>

#include "HostRecords.h"
#include "core/model/DriverTables.h"
#include "core/ui/CategoryWalk.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;

class WidgetTower {
public:
    // Data modes: none, standings text, pit stops, laps, top speed, last lap.
    static constexpr int32_t kDataModeCount = 6;

    WidgetTower(const char* baseFolder, const char* uiFile);
    WidgetTower(const WidgetTower&) = delete;
    WidgetTower& operator=(const WidgetTower&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    void Update(const ScoringInfoV01& info, const ByPlaceTable& byPlace);
    void Render(int32_t profile, const ScreenInfoV01& screen, bool isRace,
                DrawingResources& resources, const ByPlaceTable& byPlace,
                const CategoryTimingTable& categories, int32_t activeCategoryIndex);

    WidgetCommon common;
    char rowText[1000] = {};
    int32_t vehicleCount = 0;
    bool gapToLeader = true;
    bool useCategoryFontColorForNumber = false;
    ImageElement mainImage;
    int32_t newLineOffsetY = 0;
    int32_t driverCount = 0;
    int32_t dataMode = 0;
    WidgetElement lineBackground;
    WidgetElement place;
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
    void FormatData(const StandingsRow& row);

    CategoryWalk walk;
};

} // namespace orvane
