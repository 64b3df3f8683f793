#pragma once
// Overtake: each overtake the scoring update detects, shown as a short animation in
// which the overtaking car's box and the overtaken car's box trade places, the front
// place number showing the new place and the back one turning into the place behind it.
// Overtakes wait in a small first-in first-out queue and are shown one at a time.

#include <cstddef>
#include <cstdint>

#include "HostRecords.h"
#include "core/model/FixedQueue.h"
#include "core/ui/ImageElement.h"
#include "core/ui/WidgetCommon.h"
#include "core/ui/WidgetElement.h"

namespace orvane {

class DrawingResources;
class DriverInfo;

// One queued overtake. The names are copies, so the banner shows the cars as they were
// when the overtake happened, whatever byPlace holds later; 33 bytes keep a 32-character
// name whole with its terminator.
struct OvertakeEntry {
    static constexpr std::size_t kNameSize = 33;
    char overtaker[kNameSize] = {};
    char overtaken[kNameSize] = {};
    uint8_t oldPlace = 0;
    uint8_t newPlace = 0;
};

// A name box: its element and how far it has moved towards the other box.
struct MovingElement : WidgetElement {
    int32_t moveX = 0;
    int32_t moveY = 0;
};

class WidgetOvertake final {
public:
    static constexpr std::size_t kQueueSize = 51;
    // Up to three digits: a place behind place 255 reads "256".
    static constexpr std::size_t kPlaceTextSize = 4;
    static constexpr int32_t kDefaultBufferized = 2;
    static constexpr double kDefaultBeforeSeconds = 0.5;
    static constexpr double kDefaultForSeconds = 1.0;
    static constexpr double kDefaultAfterSeconds = 0.5;

    WidgetOvertake(const char* baseFolder, const char* uiFile);
    WidgetOvertake(const WidgetOvertake&) = delete;
    WidgetOvertake& operator=(const WidgetOvertake&) = delete;

    void Initialize(const ScreenInfoV01& screen, const DrawingResources& resources);
    // Queues one overtake unless the session is still inhibited or the queue is full;
    // a full queue drops the new one, so those waiting keep the order they happened in.
    void OnOvertake(double pluginClock, const DriverInfo& overtaken, const DriverInfo& overtaker,
                    uint8_t oldPlace, uint8_t newPlace);
    // One step of the display, once per scoring update after its overtakes.
    void Update(double pluginClock);
    void Render(int32_t profile, const ScreenInfoV01& screen, DrawingResources& resources,
                double pluginClock);
    // A new session: the queue empties and the banner goes.
    void StartSession();

    // 0 before the swap, 1 after it; a swap of no length jumps at its start.
    double Progress(double pluginClock) const;
    std::size_t QueueCount() const { return queue.Count(); }
    std::size_t MaxQueued() const { return queue.Limit(); }

    WidgetCommon common;
    double displayStart = 0.0;
    // The head entry is the one on screen while displaying.
    FixedQueue<OvertakeEntry, kQueueSize> queue{kDefaultBufferized + 1};
    int32_t bulgeAmplitude = 10;
    double timeBeforeAnimation = kDefaultBeforeSeconds;
    double timeForAnimation = kDefaultForSeconds;
    double timeAfterAnimation = kDefaultAfterSeconds;
    bool displaying = false;
    int32_t inhibitionDuration = 0;
    ImageElement mainImage;
    WidgetElement frontPlace;
    char frontPlaceText[kPlaceTextSize] = {};
    WidgetElement backPlace;
    char backPlaceText[kPlaceTextSize] = {};
    MovingElement winner;
    MovingElement looser;

private:
    void Move(double pluginClock);
};

} // namespace orvane
