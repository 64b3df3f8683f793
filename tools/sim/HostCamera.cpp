/*
 * Holds the car, the camera and the replay state that a host would show, and turns the plugin's
 * answers into changes of that state and lines to print. StartOn sets the state, Graphics and
 * Control copy it into the records the plugin gets, and ReplayControl and ViewAnswer take the
 * answers back. Advance then moves the replay time on.
 */
#include "HostCamera.h"

#include <cstdarg>
#include <cstdio>

namespace {

// Declared apart from its definition because GCC takes this attribute on a declaration only; it
// has the compiler check the arguments against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 255 characters is cut off, not written past the buffer.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    return line;
}

} // namespace

void HostCamera::StartOn(int32_t slot) {
    slotId = slot;
    cameraType = kStartCameraType;
    replayActive = false;
    replaySeconds = 0.0;
    // Forgets the last request, so the first one after a start is reported even if it equals one
    // made before.
    lastRequest = Request();
}

GraphicsInfoV02 HostCamera::Graphics() const {
    GraphicsInfoV02 graphics = {};
    graphics.mID = slotId;
    graphics.mCameraType = cameraType;
    return graphics;
}

CameraControlInfoV01 HostCamera::Control() const {
    CameraControlInfoV01 control = {};
    control.mID = slotId;
    control.mCameraType = cameraType;
    control.mReplayActive = replayActive;
    // Handed over as false, so a set flag in the answered record comes from the plugin.
    control.mReplaySetTime = false;
    control.mReplaySeconds = static_cast<float>(replaySeconds);
    return control;
}

std::string HostCamera::ReplayControl(bool pressed, double now) {
    if (!pressed) {
        return std::string();
    }
    replayActive = !replayActive;
    if (replayActive) {
        // The replay starts from the present moment. Switching it off leaves the time alone, as
        // the next Advance sets it to now.
        replaySeconds = now;
    }
    return Format("replay: InstantReplay pressed at %.3f s, replay %s", now,
                  replayActive ? "on" : "off");
}

std::string HostCamera::ViewAnswer(uint8_t answer, const CameraControlInfoV01& request,
                                   double now) {
    Request asked;
    if (answer != 0) {
        asked.answer = answer;
        asked.slotId = request.mID;
        asked.cameraType = request.mCameraType;
        asked.setTime = request.mReplaySetTime;
        asked.seconds = request.mReplaySeconds;
    }
    const bool repeated = asked == lastRequest;
    // Stored for answer 0 too, as an empty request: asking for car 13, then nothing, then car 13
    // again prints two lines.
    lastRequest = asked;
    if (answer == 0) {
        return std::string();
    }
    if (answer > 3) {
        return repeated ? std::string()
                        : Format("camera: unknown answer %u at %.3f s", answer, now);
    }
    const bool view = answer == 1 || answer == 3;
    const bool seek = (answer == 2 || answer == 3) && request.mReplaySetTime;
    // Worked out before the assignments below, after which the two sides would be equal.
    const bool moves = view && (request.mID != slotId || request.mCameraType != cameraType);
    if (view) {
        slotId = request.mID;
        cameraType = request.mCameraType;
    }
    // Applied even when the request is a repeat, so a plugin that keeps asking for 40 s holds the
    // replay there without printing again.
    if (seek) {
        replaySeconds = request.mReplaySeconds;
    }
    if (repeated && !moves) {
        return std::string();
    }
    if (seek && view) {
        return Format("replay: seek to %.3f s, car %d, camera type %d at %.3f s",
                      static_cast<double>(request.mReplaySeconds), request.mID, request.mCameraType,
                      now);
    }
    if (seek) {
        return Format("replay: seek to %.3f s at %.3f s",
                      static_cast<double>(request.mReplaySeconds), now);
    }
    if (view) {
        return Format("camera: view car %d, camera type %d at %.3f s", request.mID,
                      request.mCameraType, now);
    }
    return Format("replay: answer 2 without the seek flag at %.3f s", now);
}

std::string HostCamera::EnterRealtime(double now) {
    // Read before the flag is cleared, since the line mentions the replay only if it was on.
    const bool wasOn = replayActive;
    replayActive = false;
    replaySeconds = now;
    return Format("realtime: entered at %.3f s%s", now, wasOn ? ", replay off" : "");
}

void HostCamera::Advance(double timeStep, double now) {
    // With the replay on at 40.0 s, a step of 0.02 s gives 40.02 s, whatever now is.
    replaySeconds = replayActive ? replaySeconds + timeStep : now;
}
