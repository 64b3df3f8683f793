// The host's side of the camera in the simulation stand-in: what it tells the plugin,
// how it follows the plugin's answers, and which answers it prints (changes, not the
// same request once a frame).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "HostCamera.h"

namespace {

constexpr int32_t kPlayer = 10;

// One camera call: the plugin's answer and what it wrote into the record.
struct Call {
    uint8_t answer;
    int32_t slotId;
    int32_t cameraType;
    bool setTime;
    float seconds;
    // What the host shows after it, and the line printed ("" for none).
    int32_t viewedSlot;
    int32_t viewedCamera;
    std::string line;
};

struct CameraCase {
    const char* name;
    std::vector<Call> calls;
};

// Test names, not bytes, in the listings.
void PrintTo(const CameraCase& c, std::ostream* out) {
    *out << c.name;
}

class HostCameraAnswers : public testing::TestWithParam<CameraCase> {};

TEST_P(HostCameraAnswers, FollowAndPrintChanges) {
    HostCamera camera;
    camera.StartOn(kPlayer);
    double now = 2.0;
    for (size_t i = 0; i < GetParam().calls.size(); ++i) {
        const Call& call = GetParam().calls[i];
        CameraControlInfoV01 control = camera.Control();
        if (call.answer != 0) {
            control.mID = call.slotId;
            control.mCameraType = call.cameraType;
            control.mReplaySetTime = call.setTime;
            control.mReplaySeconds = call.seconds;
        }
        EXPECT_EQ(camera.ViewAnswer(call.answer, control, now), call.line) << "call " << i;
        EXPECT_EQ(camera.SlotId(), call.viewedSlot) << "call " << i;
        EXPECT_EQ(camera.CameraType(), call.viewedCamera) << "call " << i;
        EXPECT_EQ(camera.Graphics().mID, call.viewedSlot) << "the next graphics update, call " << i;
        EXPECT_EQ(camera.Graphics().mCameraType, call.viewedCamera) << "call " << i;
        now += 0.5;
    }
}

constexpr int32_t kStart = HostCamera::kStartCameraType;

INSTANTIATE_TEST_SUITE_P(
    Calls, HostCameraAnswers,
    testing::Values(
        CameraCase{"NothingAsked", {{0, 7, 3, false, 0.0f, kPlayer, kStart, ""}}},
        // The same request every frame is printed once; asked again after a pause, again.
        CameraCase{"ViewPrintedOnceWhileRepeated",
                   {{1, 7, 3, false, 0.0f, 7, 3, "camera: view car 7, camera type 3 at 2.000 s"},
                    {1, 7, 3, false, 0.0f, 7, 3, ""},
                    {0, 0, 0, false, 0.0f, 7, 3, ""},
                    {1, 7, 3, false, 0.0f, 7, 3, "camera: view car 7, camera type 3 at 3.500 s"}}},
        // A request the host already shows is still a request, printed once.
        CameraCase{"ViewOfTheCarShown",
                   {{1, kPlayer, kStart, false, 0.0f, kPlayer, kStart,
                     "camera: view car 10, camera type 4 at 2.000 s"}}},
        CameraCase{"CameraTypeChangeAlone",
                   {{1, 7, 3, false, 0.0f, 7, 3, "camera: view car 7, camera type 3 at 2.000 s"},
                    {1, 7, 0, false, 0.0f, 7, 0, "camera: view car 7, camera type 0 at 2.500 s"}}},
        // Answer 2 touches only the replay time, never the car shown.
        CameraCase{"SeekOnly",
                   {{2, 99, 1, true, 40.0f, kPlayer, kStart, "replay: seek to 40.000 s at 2.000 s"},
                    {2, 99, 1, true, 40.0f, kPlayer, kStart, ""}}},
        CameraCase{"SeekWithCar",
                   {{3, 7, 2, true, 35.0f, 7, 2,
                     "replay: seek to 35.000 s, car 7, camera type 2 at 2.000 s"}}},
        CameraCase{"AnswerThreeWithoutTheSeekFlagIsAView",
                   {{3, 7, 2, false, 35.0f, 7, 2, "camera: view car 7, camera type 2 at 2.000 s"}}},
        CameraCase{"AnswerTwoWithoutTheSeekFlag",
                   {{2, 7, 2, false, 35.0f, kPlayer, kStart,
                     "replay: answer 2 without the seek flag at 2.000 s"}}},
        CameraCase{"UnknownAnswerNamedNotFollowed",
                   {{9, 7, 2, true, 35.0f, kPlayer, kStart, "camera: unknown answer 9 at 2.000 s"},
                    {9, 7, 2, true, 35.0f, kPlayer, kStart, ""}}},
        // Slot ids the host does not know are its own business: shown as asked.
        CameraCase{
            "UnknownSlotFollowed",
            {{1, -5, 7, false, 0.0f, -5, 7, "camera: view car -5, camera type 7 at 2.000 s"}}}),
    [](const testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

TEST(HostCamera, TellsThePluginItsViewAndReplay) {
    HostCamera camera;
    camera.StartOn(kPlayer);
    const CameraControlInfoV01 control = camera.Control();
    EXPECT_EQ(control.mID, kPlayer);
    EXPECT_EQ(control.mCameraType, HostCamera::kStartCameraType);
    EXPECT_FALSE(control.mReplayActive);
    EXPECT_FALSE(control.mReplaySetTime);
    EXPECT_FLOAT_EQ(control.mReplaySeconds, 0.0f);
    EXPECT_EQ(camera.Graphics().mID, kPlayer);
}

TEST(HostCamera, InstantReplayPressesToggleTheReplayWhichPlaysOn) {
    HostCamera camera;
    camera.StartOn(kPlayer);
    EXPECT_EQ(camera.ReplayControl(false, 0.5), "");
    EXPECT_FALSE(camera.ReplayActive());

    EXPECT_EQ(camera.ReplayControl(true, 0.5),
              "replay: InstantReplay pressed at 0.500 s, replay on");
    EXPECT_TRUE(camera.Control().mReplayActive);
    camera.Advance(0.1, 0.6);
    camera.Advance(0.1, 0.7);
    EXPECT_NEAR(camera.ReplaySeconds(), 0.7, 1e-9);

    // A seek moves the replay's own time; it plays on from there.
    CameraControlInfoV01 seek = camera.Control();
    seek.mReplaySetTime = true;
    seek.mReplaySeconds = 40.0f;
    camera.ViewAnswer(2, seek, 0.7);
    camera.Advance(0.1, 0.8);
    EXPECT_NEAR(camera.ReplaySeconds(), 40.1, 1e-6);
    EXPECT_NEAR(camera.Control().mReplaySeconds, 40.1f, 1e-4);

    EXPECT_EQ(camera.ReplayControl(true, 0.8),
              "replay: InstantReplay pressed at 0.800 s, replay off");
    EXPECT_FALSE(camera.Control().mReplayActive);
    camera.Advance(0.1, 0.9);
    EXPECT_NEAR(camera.ReplaySeconds(), 0.9, 1e-9) << "live again: the session's time";
}

TEST(HostCamera, EnteringRealtimeEndsTheReplay) {
    HostCamera camera;
    camera.StartOn(kPlayer);
    camera.ReplayControl(true, 0.0);
    EXPECT_EQ(camera.EnterRealtime(1.0), "realtime: entered at 1.000 s, replay off");
    EXPECT_FALSE(camera.ReplayActive());
    EXPECT_EQ(camera.EnterRealtime(2.0), "realtime: entered at 2.000 s");
}

} // namespace
