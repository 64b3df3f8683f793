// Following and steering the simulation's camera, and the instant replay.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "AsciiText.h"
#include "core/model/ProfileFile.h"
#include "core/ui/WidgetCommon.h"
#include "plugin/CallbackGuard.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace orvane {

namespace {

constexpr const char* kInstantReplay = "InstantReplay";
constexpr const char* kProfilePerCameraType = "ProfilePerCameraType";
// Bounds the comparison of category groups, so a group that fills all 32 characters without a
// terminator is still compared no further.
constexpr std::size_t kGroupWidth = 32;

// cameraMode holds these values as the console sends them, so renumbering them changes what a
// command does. Any other value, such as the initial 0, turns automatic switching off.
enum CameraMode : int32_t { kFollowLeader = 1, kCycleRunningCars = 2, kCycleCategoryLeaders = 3 };

// Reads the host's text no further than one character past the length of `wanted`.
bool EqualsIgnoringAsciiCase(const char* text, std::string_view wanted) {
    // The one extra character tells a longer name from a match. For the 13 letters of
    // InstantReplay, a text that continues stops at length 14 and compares unequal instead of
    // passing as a prefix.
    std::size_t length = 0;
    while (length <= wanted.size() && text[length] != '\0') {
        ++length;
    }
    return platform::EqualsIgnoringCase(std::string_view(text, length), wanted);
}

} // namespace

void ExampleInternalsPlugin::UpdateGraphics(const GraphicsInfoV02& graphics) {
    GuardedCall(debugLog, "UpdateGraphics", [&] {
        DrainConsoleCommands();
        // A negative ID keeps the car followed so far.
        if (graphics.mID >= 0 && graphics.mID != focusedSlotId) {
            focusedSlotId = graphics.mID;
        }
        // The profile is looked up only when the camera type changes, so one chosen by other means
        // stays until the next change.
        if (graphics.mCameraType != currentCameraType) {
            currentCameraType = graphics.mCameraType;
            FollowCameraType(currentCameraType);
        }
    });
}

void ExampleInternalsPlugin::FollowCameraType(int32_t cameraType) {
    char* key = reinterpret_cast<char*>(scratchBuffer);
    std::snprintf(key, sizeof scratchBuffer, "camera.%d", static_cast<int>(cameraType));
    int32_t profileNumber = ReadProfileInt(uiFile, kProfilePerCameraType, key, 0);
    // A missing, zero or negative entry falls back to the common one. With camera.4 absent and
    // camera.other at 3, type 4 selects profile 3; if both give 0, the active profile stays.
    if (profileNumber <= 0) {
        profileNumber = ReadProfileInt(uiFile, kProfilePerCameraType, "camera.other", 0);
    }
    if (profileNumber >= 1) {
        SelectProfileNumber(profileNumber);
    }
}

void ExampleInternalsPlugin::SelectProfileNumber(int32_t profileNumber) {
    const int32_t index = profileNumber - 1;
    // With 4 usable profiles, number 4 gives index 3, while number 5 falls back to index 0. Only
    // the upper end is checked here, which is why the number must be at least 1.
    activeProfile = index < UsableProfileCount() ? index : 0;
    SendWidgetStatus();
}

bool ExampleInternalsPlugin::CheckHWControl(const char* const controlName, double& value) {
    return GuardedCall(debugLog, "CheckHWControl", false, [&] {
        DrainConsoleCommands();
        // State 0 is let through for the session's opening press; in later states only a waiting
        // request is.
        if (!active || (replayState != 0 && !replayRequest)) {
            return false;
        }
        if (controlName == nullptr || !EqualsIgnoringAsciiCase(controlName, kInstantReplay)) {
            return false;
        }
        // The opening press leaves replayRequest untouched, so a request that is already waiting
        // is served by a later call.
        if (replayState == 0) {
            replayState = 1;
            value = 1.0;
            return true;
        }
        // The request is used up even when the return below is false: the seek still goes ahead,
        // and only the press is withheld. A start over a replay the host already shows therefore
        // just moves it.
        replayRequest = false;
        value = 1.0;
        replaySeekPending = true;
        // The control toggles the host's replay: a start presses it only when none is shown.
        return replayRequestStarts ? inRealtime && !hostReplayActive : inRealtime;
    });
}

uint8_t ExampleInternalsPlugin::WantsToViewVehicle(CameraControlInfoV01& camera) {
    // The return type is spelled out because the returns mix int literals with a uint8_t, from
    // which none could be deduced.
    return GuardedCall(debugLog, "WantsToViewVehicle", uint8_t{0}, [&]() -> uint8_t {
        DrainConsoleCommands();
        hostReplayActive = camera.mReplayActive;
        // Completes the opening press. It returns before the pending switch is looked at, so that
        // switch waits for the next call.
        if (replayState == 1) {
            replaySeekPending = false;
            replayState = 2;
            camera.mReplaySetTime = true;
            replayActive = false;
            return 2;
        }
        // Outside realtime replayActive keeps what the console commands last set.
        if (inRealtime) {
            replayActive = camera.mReplayActive;
        }

        uint8_t result = 0;
        if (switchCameraPending) {
            switchCameraPending = false;
            camera.mID = targetSlotId;
            // A negative type asks for no change of camera, so the current one goes with the new
            // car.
            camera.mCameraType = requestedCameraType >= 0 ? requestedCameraType : currentCameraType;
            focusedSlotId = targetSlotId;
            requestedCameraType = -1;
            result = 1;
        }
        // Comes after the switch and overrides it: with both pending, the car is replaySlotId and
        // the result is 3.
        if (replaySeekPending) {
            replaySeekPending = false;
            // Only a time the host's float can hold; NaN or negative keeps the host's own.
            if (std::isfinite(replaySeconds) && replaySeconds >= 0.0) {
                // Converting a double beyond float's range is undefined, so 1e39 is first cut to
                // the largest float.
                constexpr double kLargest = std::numeric_limits<float>::max();
                camera.mReplaySeconds = static_cast<float>(std::min(replaySeconds, kLargest));
            }
            camera.mReplaySetTime = true;
            if (replayCameraType >= 0) {
                camera.mCameraType = replayCameraType;
            }
            camera.mID = replaySlotId;
            result = 3;
        }
        // Automatic switching gives way to an explicit request. The test for cars also keeps the
        // remainder in CycleCars from dividing by zero.
        if (result == 0 && numVehicles > 0) {
            result = AutomaticCamera(camera);
        }
        return result;
    });
}

uint8_t ExampleInternalsPlugin::AutomaticCamera(CameraControlInfoV01& camera) {
    switch (cameraMode) {
    case kFollowLeader:
        return FollowLeader(camera);
    case kCycleRunningCars:
    case kCycleCategoryLeaders:
        return CycleCars(camera);
    default:
        return 0;
    }
}

uint8_t ExampleInternalsPlugin::FollowLeader(CameraControlInfoV01& camera) {
    // The leader of this session's latest scoring update; byPlace may still hold an
    // earlier session's field.
    if (!overallTiming || overallTiming->leaderSlotId < 0) {
        return 0;
    }
    const int32_t leader = overallTiming->leaderSlotId;
    // Already on the leader with an acceptable camera, where a negative forced type accepts any.
    // Otherwise each call would ask for the same switch again.
    if (leader == focusedSlotId &&
        (forcedCameraType < 0 || forcedCameraType == currentCameraType)) {
        return 0;
    }
    focusedSlotId = leader;
    camera.mID = leader;
    if (forcedCameraType >= 0) {
        currentCameraType = forcedCameraType;
    }
    camera.mCameraType = currentCameraType;
    return 1;
}

uint8_t ExampleInternalsPlugin::CycleCars(CameraControlInfoV01& camera) {
    // Written as a negated comparison so that a NaN counts as not yet due. With the last switch at
    // 5 and an interval of 10, the next is due at 15.
    if (!(pluginClock - lastCameraSwitch >= cameraCycleInterval)) {
        return 0;
    }
    // Restarted even if no car is found below, so a fruitless search is repeated only after a full
    // interval.
    lastCameraSwitch = pluginClock;
    const int32_t listed = std::min(numVehicles, kPlaceCount);
    if (focusedSlotId < 0) {
        return 0;
    }
    int32_t focused = -1;
    for (int32_t i = 0; i < listed; ++i) {
        if (byPlace[i].slotId == focusedSlotId) {
            focused = i;
            break;
        }
    }
    const bool byCategory = cameraMode == kCycleCategoryLeaders;
    if (focused < 0 || (byCategory && categoryTimingTable.empty())) {
        return 0;
    }
    const char* focusedGroup = byPlace[focused].categoryGroup;
    const DriverInfo* chosen = nullptr;
    // Walks the places as a ring, from the one behind the focused car round to the one ahead of
    // it. With 5 listed and index 3 focused, it visits 4, 0, 1, 2; with one car it visits none.
    for (int32_t i = (focused + 1) % listed; i != focused; i = (i + 1) % listed) {
        const DriverInfo& entry = byPlace[i];
        if (entry.slotId < 0) {
            continue; // a place no car filled
        }
        if (!byCategory) {
            if (entry.finishStatus == 0) {
                chosen = &entry;
                break;
            }
            continue;
        }
        // In category mode, cars of the focused car's own group are passed over, so the view moves
        // to another category's leader.
        if (std::strncmp(entry.categoryGroup, focusedGroup, kGroupWidth) == 0) {
            continue;
        }
        AssignCategoryKey(strKey, entry.categoryGroup);
        const TimingInfo* category = FindCategory(categoryTimingTable, strKey);
        if (category != nullptr && category->leaderSlotId == entry.slotId) {
            chosen = &entry;
            break;
        }
    }
    if (chosen == nullptr) {
        return 0;
    }
    // Remembered as the starting point of the next search.
    focusedSlotId = chosen->slotId;
    if (forcedCameraType >= 0) {
        currentCameraType = forcedCameraType;
    }
    camera.mID = focusedSlotId;
    camera.mCameraType = currentCameraType;
    return 1;
}

} // namespace orvane
