#pragma once
// The Driver Panel: who the followed car is — place, number, name with avatar, team,
// category with its colours, class with its logo — over a background image.

#include <cstdint>

#include "HostRecords.h"
#include "core/ui/IdentityBlock.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"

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
    ImageElement image;
    // Place, number, name, team, category and class of the focused car.
    IdentityBlock identity;
};

} // namespace orvane
