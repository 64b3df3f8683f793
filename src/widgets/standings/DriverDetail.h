#pragma once
// The Driver Panel: who the followed car is — place, number, name with avatar, team,
// category with its colours, class with its logo — over a background image.

#include <cstdint>

#include "HostRecords.h"
#include "core/ui/ImageElement.h"
#include "core/ui/TextElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;
class DriverInfo;
class TimingInfo;

class DriverDetail {
public:
    DriverDetail(const char* baseFolder, const char* uiFile);
    virtual ~DriverDetail();
    DriverDetail(const DriverDetail&) = delete;
    DriverDetail& operator=(const DriverDetail&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // The focused car, its record and its category's timing.
    void Update(const VehicleScoringInfoV01& vehicle, const DriverInfo& driver,
                const TimingInfo& category);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);

    WidgetCommon common;
    bool useCategoryFontColorForNumber = false;
    ImageElement image;
    uint8_t placeNumber = 0;
    WidgetElement place;
    char placeText[4] = {};
    WidgetElement firstAllCat;
    WidgetElement firstInCat;
    bool firstInCategory = false;
    WidgetElement number;
    char numberText[5] = {};
    WidgetElement name;
    char nameText[33] = {};
    WidgetElement team;
    char teamText[33] = {};
    ImageElement avatar;
    int32_t configuredAvatarId = -1;
    WidgetElement category;
    char categoryText[33] = {};
    int32_t configuredCategoryImageColorId = -1;
    int32_t configuredCategoryTextColorId = -1;
    WidgetElement className;
    char classText[33] = {};
    ImageElement logo;
    int32_t configuredLogoId = -1;
};

} // namespace orvane
