#pragma once
// The session panel: one caption with the lap count or the session clock ("Last Lap",
// "FINISHED" at the end), a flag per track sector, the start lights and the safety car
// while the whole course is under yellow. Recomputed at every scoring update from the
// host's scoring record and one car: the leader in races, the followed car otherwise.

#include <cstddef>
#include <cstdint>

#include "HostRecords.h"
#include "core/model/DriverTables.h"
#include "core/ui/ImageElement.h"
#include "core/ui/TextElement.h"
#include "core/ui/WidgetCommon.h"

namespace orvane {

class DrawingResources;
class DriverInfo;

class WidgetSessionStatus final {
public:
    static constexpr int kSectors = 3;
    // 19 characters and the terminator.
    static constexpr std::size_t kInfoTextSize = 20;

    // Sector flag states.
    static constexpr int32_t kNoFlag = 0;
    static constexpr int32_t kYellowFlag = 1;
    static constexpr int32_t kFinishFlag = 2;
    // Start light states.
    static constexpr int32_t kNoLight = 0;
    static constexpr int32_t kRedLight = 1;
    static constexpr int32_t kGreenLight = 2;

    // A picture element: drawn only while available and naming a picture.
    struct Picture {
        bool available = false;
        ImageElement image;
    };

    WidgetSessionStatus(const char* baseFolder, const char* uiFile);
    WidgetSessionStatus(const WidgetSessionStatus&) = delete;
    WidgetSessionStatus& operator=(const WidgetSessionStatus&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // Once per scoring update, when the update reaches the followed car (focusedDriver).
    void Update(bool isRace, const ScoringInfoV01& scoring, const DriverInfo& focusedDriver,
                const ByPlaceTable& byPlace);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources);

    WidgetCommon common;
    bool lapBased = false;
    float toggleTime = 0.0f;
    bool showLastLap = false;
    ImageElement mainImage;
    bool infoAvailable = false;
    TextElement info;
    char infoText[kInfoTextSize] = {};
    int32_t lapCountStartAt = 0;
    bool safetyAvailable = false;
    ImageElement safety;
    bool safetyShown = false;
    int32_t sectorFlagState[kSectors] = {};
    Picture noFlag[kSectors];
    Picture yellowFlag[kSectors];
    Picture finishFlag[kSectors];
    int32_t lightState = kNoLight;
    Picture noLight;
    Picture redLight;
    Picture greenLight;

private:
    static bool IsLapBased(const ScoringInfoV01& scoring, const DriverInfo& driver);
    void UpdateCaption(bool isRace, const ScoringInfoV01& scoring, const DriverInfo& car);
    void ShowLapCount(bool isRace, const ScoringInfoV01& scoring, const DriverInfo& car);
    void ShowClock(const ScoringInfoV01& scoring, const DriverInfo& car);
};

} // namespace orvane
