#pragma once
// What every widget has: its profiles, its widget file and whether it is available, read
// when the widget is built; and the gate every Render passes first.

#include <cstddef>
#include <cstdint>

#include "core/ui/WidgetProfile.h"

namespace orvane {

// Set while a replay is shown: then every widget hides but the replay marker.
extern bool replayActive;

class WidgetCommon {
public:
    static constexpr int kProfileSlots = 10;
    static constexpr std::size_t kWidgetFileSize = 800;

    // Reads the profiles (section "Profile.%d", keys "<stem>.offsetX", ".offsetY",
    // ".hide") and the widget file named by [UI Widgets] "<stem>.ini" with its
    // [<section>] "available". A widget file whose path does not fit is none.
    void Construct(const char* baseFolder, const char* uiFile, const char* stem,
                   const char* section, bool readOffsetX = true);
    // Only the widget file and its "available" (a widget without profiles).
    void ConstructWithoutProfiles(const char* baseFolder, const char* uiFile, const char* stem,
                                  const char* section);

    // The offsets in screen pixels: the values read by the constructor times the scale,
    // so any number of passes gives the same result.
    void ScaleProfiles(float scaleX, float scaleY);

    // A profile outside 0..9 reads as shown with zero offsets.
    const WidgetProfile& Profile(int32_t index) const;
    // Null outside 0..9: writing such a profile does nothing.
    WidgetProfile* ProfileToWrite(int32_t index);

    // Available, no replay on screen and not hidden in the profile; shownInReplay lets a
    // widget so configured draw during a replay as well.
    bool Visible(int32_t profileIndex, bool shownInReplay = false) const;

    bool initialized = false;
    int32_t profileCount = 0;
    WidgetProfile profiles[kProfileSlots];
    char widgetFile[kWidgetFileSize] = {};
    bool available = false;

private:
    void ReadWidgetFile(const char* baseFolder, const char* uiFile, const char* stem,
                        const char* section);

    double offsetXRead[kProfileSlots] = {};
    double offsetYRead[kProfileSlots] = {};
};

} // namespace orvane
