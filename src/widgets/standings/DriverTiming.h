#pragma once
// The Driver Timing panel: the followed car's splits against its best lap, the gap, the
// lap time, its own best and its category's. Live while the car drives, the completed lap
// for a few seconds after the line, or pinned on screen by the operator.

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

class DriverTiming {
public:
    static constexpr std::size_t kValueTextSize = 20;

    // A value element: the text it draws, written by Update.
    struct Value : WidgetElement {
        char valueText[kValueTextSize] = {};
    };
    // A variant of a tag or value element: drawn in its place while active.
    struct Variant : WidgetElement {
        bool active = false;
    };
    // A best-lap text: no picture.
    struct Best {
        bool available = false;
        TextElement text;
        char valueText[kValueTextSize] = {};
    };

    DriverTiming(const char* baseFolder, const char* uiFile);
    virtual ~DriverTiming();
    DriverTiming(const DriverTiming&) = delete;
    DriverTiming& operator=(const DriverTiming&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // The focused car, after its best times were taken; the field's and its category's
    // records.
    void Update(const ScoringInfoV01& scoring, const VehicleScoringInfoV01& vehicle,
                const DriverInfo& driver, const TimingInfo& overall, const TimingInfo& category);
    // An update without the focused car: its window closes and nothing is drawn, pinned
    // or not, until the car is in an update again.
    void FocusedCarMissing();
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);

    WidgetCommon common;
    // 32 characters of the account name and a terminator.
    char focusedAccountName[33] = {};
    bool pinned = false;
    int32_t displayDurationUnpinned = 10;
    bool lapCompleteShown = false;
    bool focusChanged = false;
    bool focusedInField = true;
    ImageElement mainImage;

    WidgetElement s1Tag;
    Variant s1TagIfBestInCat;
    Variant s1TagIfBestAllCat;
    Value s1Value;
    Variant s1ValueBetter;
    Variant s1ValueWorst;
    WidgetElement s2Tag;
    Variant s2TagIfBestInCat;
    Variant s2TagIfBestAllCat;
    Value s2Value;
    Variant s2ValueBetter;
    Variant s2ValueWorst;
    WidgetElement s3Tag;
    Variant s3TagIfBestInCat;
    Variant s3TagIfBestAllCat;
    Value s3Value;
    Variant s3ValueBetter;
    Variant s3ValueWorst;
    Value gap;
    Variant gapBetter;
    Variant gapWorst;
    Value laptime;
    Variant laptimeBetter;
    Variant laptimeWorst;
    Variant laptimeBest;
    Best selfBest;
    Best leaderBest;

private:
    void UpdateRecordTags(const DriverInfo& driver, const TimingInfo& record, Variant& sector1,
                          Variant& sector2, Variant& lap);
    void ShowFinished();
    void ShowCompletedLap(const VehicleScoringInfoV01& vehicle, const DriverInfo& driver,
                          const TimingInfo& overall);
    void ShowLive(const VehicleScoringInfoV01& vehicle, const DriverInfo& driver);
    // The gap text and its variant from a difference d.
    void ShowGap(double difference);
};

} // namespace orvane
