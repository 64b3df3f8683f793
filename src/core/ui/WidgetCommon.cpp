/*
 * Builds a widget's settings from ini files and answers whether it may draw. Construct fills the
 * profile slots, then ReadWidgetFile finds the widget's own file and its available flag.
 * ScaleProfiles later turns the offsets read into screen offsets, so it must run after Construct.
 * Visible combines the flag, the profile's hide and the global replayActive.
 */
#include "core/ui/WidgetCommon.h"

#include <cstdio>

#include "core/model/BoundedText.h"
#include "core/model/ProfileFile.h"

namespace orvane {

bool replayActive = false;

namespace {
constexpr std::size_t kWidgetNameSize = 999;
constexpr std::size_t kKeySize = 96;
} // namespace

void WidgetCommon::Construct(const char* baseFolder, const char* uiFile, const char* stem,
                             const char* section, bool readOffsetX) {
    initialized = false;
    for (WidgetProfile& profile : profiles) {
        profile = WidgetProfile();
    }
    profileCount = ReadProfileInt(uiFile, "Profiles", "count", 0);
    // Sections count from 1 and slots from 0, so "Profile.1" fills profiles[0]. A count of 12
    // stays 12 in profileCount, but only ten sections are read.
    for (int32_t n = 1; n <= profileCount && n <= kProfileSlots; ++n) {
        char profileSection[32];
        char key[kKeySize];
        std::snprintf(profileSection, sizeof profileSection, "Profile.%d", static_cast<int>(n));
        WidgetProfile& profile = profiles[n - 1];
        if (readOffsetX) {
            std::snprintf(key, sizeof key, "%s.offsetX", stem);
            offsetXRead[n - 1] = ReadProfileInt(uiFile, profileSection, key, 0);
        }
        std::snprintf(key, sizeof key, "%s.offsetY", stem);
        offsetYRead[n - 1] = ReadProfileInt(uiFile, profileSection, key, 0);
        std::snprintf(key, sizeof key, "%s.hide", stem);
        profile.hide = ReadProfileInt(uiFile, profileSection, key, 0) != 0;
        // Until ScaleProfiles runs, the offsets are the unscaled ones. Without readOffsetX,
        // offsetXRead keeps what it held, zero in a new widget.
        profile.offsetX = offsetXRead[n - 1];
        profile.offsetY = offsetYRead[n - 1];
    }
    ReadWidgetFile(baseFolder, uiFile, stem, section);
}

void WidgetCommon::ConstructWithoutProfiles(const char* baseFolder, const char* uiFile,
                                            const char* stem, const char* section) {
    initialized = false;
    ReadWidgetFile(baseFolder, uiFile, stem, section);
}

void WidgetCommon::ReadWidgetFile(const char* baseFolder, const char* uiFile, const char* stem,
                                  const char* section) {
    char key[kKeySize];
    char name[kWidgetNameSize];
    std::snprintf(key, sizeof key, "%s.ini", stem);
    ReadProfileString(uiFile, "UI Widgets", key, "", name, sizeof name);
    // A widget without an entry, or whose path does not fit, has no file: unavailable.
    if (name[0] == '\0' || !JoinText(widgetFile, baseFolder, name)) {
        widgetFile[0] = '\0';
    }
    available = ReadProfileInt(widgetFile, section, "available", 0) != 0;
}

void WidgetCommon::ScaleProfiles(float scaleX, float scaleY) {
    for (int32_t i = 0; i < profileCount && i < kProfileSlots; ++i) {
        // Scaling starts from the value read, not from the last result: 100 at scale 1.5 gives 150
        // on a second pass too, not 225.
        profiles[i].offsetX = offsetXRead[i] * static_cast<double>(scaleX);
        profiles[i].offsetY = offsetYRead[i] * static_cast<double>(scaleY);
    }
}

const WidgetProfile& WidgetCommon::Profile(int32_t index) const {
    // Static because a reference to it is returned, which must outlive the call.
    static const WidgetProfile kShown;
    return index >= 0 && index < kProfileSlots ? profiles[index] : kShown;
}

WidgetProfile* WidgetCommon::ProfileToWrite(int32_t index) {
    return index >= 0 && index < kProfileSlots ? &profiles[index] : nullptr;
}

bool WidgetCommon::Visible(int32_t profileIndex, bool shownInReplay) const {
    return available && (!replayActive || shownInReplay) && !Profile(profileIndex).hide;
}

} // namespace orvane
