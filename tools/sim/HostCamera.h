#pragma once
// The host's side of the camera and the instant replay: which car it shows with which
// camera, whether its replay is on and at what time. It tells the plugin in every
// graphics update and camera call, follows what the plugin answers, and says in a line
// what changed.

#include <cstdint>
#include <string>

#include "HostRecords.h"

class HostCamera {
public:
    // The camera type the host starts with: trackside, as a broadcast is shown.
    static constexpr int32_t kStartCameraType = 4;

    // The view starts on that car with the start camera; the replay is off.
    void StartOn(int32_t slotId);

    GraphicsInfoV02 Graphics() const;
    CameraControlInfoV01 Control() const;

    // The plugin's answer to CheckHWControl for the instant-replay control: a press
    // toggles the replay. The line to print, or empty when nothing was pressed.
    std::string ReplayControl(bool pressed, double now);

    // The plugin's answer to WantsToViewVehicle with the record it filled in. The line to
    // print, or empty when nothing was asked or the same as the call before was asked
    // again without changing what the host shows.
    std::string ViewAnswer(uint8_t answer, const CameraControlInfoV01& request, double now);

    // Going from the monitor into the car ends the replay; the line to print.
    std::string EnterRealtime(double now);

    // A frame of timeStep seconds has gone by: the replay plays on, or the live view is
    // at session time now.
    void Advance(double timeStep, double now);

    int32_t SlotId() const { return slotId; }
    int32_t CameraType() const { return cameraType; }
    bool ReplayActive() const { return replayActive; }
    double ReplaySeconds() const { return replaySeconds; }

private:
    struct Request {
        uint8_t answer = 0;
        int32_t slotId = 0;
        int32_t cameraType = 0;
        bool setTime = false;
        float seconds = 0.0f;
        bool operator==(const Request& other) const {
            return answer == other.answer && slotId == other.slotId &&
                   cameraType == other.cameraType && setTime == other.setTime &&
                   seconds == other.seconds;
        }
    };

    int32_t slotId = -1;
    int32_t cameraType = kStartCameraType;
    bool replayActive = false;
    double replaySeconds = 0.0;
    Request lastRequest; // answer 0: none in the call before
};
