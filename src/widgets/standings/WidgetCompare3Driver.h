#pragma once
// Compare3Driver: the followed car and its two neighbours in the standings, three rows of
// place, category, number, class, name, best and last lap. The neighbours' laps are shown
// as differences to the followed car's; the followed car's row may have a font and a
// colour of its own.

#include <cstdint>

#include "HostRecords.h"
#include "core/model/DriverTables.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;

class WidgetCompare3Driver final {
public:
    static constexpr int kRows = 3;
    static constexpr std::size_t kPlaceTextSize = 4;
    static constexpr std::size_t kNumberTextSize = 5;
    static constexpr std::size_t kNameTextSize = 33;
    // The longest time the formatter writes, with its sign, and the terminator.
    static constexpr std::size_t kLapTextSize = 20;

    WidgetCompare3Driver(const char* baseFolder, const char* uiFile);
    WidgetCompare3Driver(const WidgetCompare3Driver&) = delete;
    WidgetCompare3Driver& operator=(const WidgetCompare3Driver&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // focusedPlace: the followed car's place after this update's refresh, 0 when no car is
    // followed or the followed car is not in the update. The category table is not used.
    void Update(const ScoringInfoV01& info, const ByPlaceTable& byPlace, int32_t focusedPlace,
                const CategoryTimingTable& categories);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);

    WidgetCommon common;
    bool useCategoryFontColorForNumber = false;
    ImageElement image;
    int32_t vehicleCount = 0;
    int32_t viewedFontColorId = -1;
    int32_t viewedFontId = -1;
    uint8_t rowPlace[kRows] = {};
    WidgetElement place[kRows];
    char placeText[kRows][kPlaceTextSize] = {};
    int32_t focusedRow = 0;
    WidgetElement number[kRows];
    char numberText[kRows][kNumberTextSize] = {};
    WidgetElement category[kRows];
    char categoryText[kRows][kNameTextSize] = {};
    int32_t configuredCategoryImageColorId[kRows] = {-1, -1, -1};
    int32_t configuredCategoryTextColorId[kRows] = {-1, -1, -1};
    WidgetElement className[kRows];
    char classText[kRows][kNameTextSize] = {};
    WidgetElement name[kRows];
    char nameText[kRows][kNameTextSize] = {};
    WidgetElement bestLaptime[kRows];
    char bestLapText[kRows][kLapTextSize] = {};
    WidgetElement lastLaptime[kRows];
    char lastLapText[kRows][kLapTextSize] = {};
    // Whether a row is drawn. A row that the latest Update did not refresh would show a car
    // that may have left the field, and a window whose followed car's row was not refreshed
    // compares against no one: such rows are not drawn. Before the first Update every row
    // is drawn with its empty texts.
    bool rowShown[kRows] = {true, true, true};

private:
    void RefreshRow(int32_t row, const DriverInfo& entry, const DriverInfo& focused);
    void LapText(char (&text)[kLapTextSize], int32_t row, double time, double focusedTime) const;
    void DrawRowText(const WidgetElement& element, int32_t row, const char* text,
                     const DrawingResources& resources, const WidgetProfile& profile) const;
};

} // namespace orvane
