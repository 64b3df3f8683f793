// Following and steering the camera: the graphics update, the instant-replay control and
// the answers to the host's "view another vehicle?" question, frame by frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommandDatagram.h"
#include "ConsolePeer.h"
#include "PluginFolder.h"
#include "ScoringScript.h"
#include "core/ui/WidgetCommon.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/DriverDetail.h"
#include "widgets/standings/WidgetTower.h"

using orvane::ExampleInternalsPlugin;

namespace {

// The first byte of a datagram, by which StatusSent tells a widget status from anything else sent
// to the console.
constexpr uint8_t kWidgetStatusType = 6;
constexpr int kQuietMilliseconds = 50;
// A field still at its host value counts as not set by the plugin. No row expects slot 99, camera
// type 0 or 99 seconds from the plugin, since such an answer would look untouched.
constexpr float kHostSeconds = 99.0f;
constexpr int32_t kHostSlot = 99;
constexpr int32_t kHostCameraType = 0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// The host's camera record before the plugin fills it.
CameraControlInfoV01 HostCamera(bool hostReplay = false) {
    // Zeroed first, so mReplaySetTime starts false and a seek in the answer can only come from the
    // plugin.
    CameraControlInfoV01 camera = {};
    camera.mID = kHostSlot;
    camera.mCameraType = kHostCameraType;
    camera.mReplayActive = hostReplay;
    camera.mReplaySeconds = kHostSeconds;
    return camera;
}

// What a WantsToViewVehicle answer hands over: the result and the fields it set.
std::string Described(uint8_t result, const CameraControlInfoV01& camera) {
    std::ostringstream out;
    // Cast because a uint8_t would be streamed as a character. A full answer reads "view=3 seek
    // id=5 type=3 seconds=12.5"; fields left at the host's values do not appear, so one string
    // compares both what was set and what was left alone.
    out << "view=" << static_cast<int>(result);
    if (camera.mReplaySetTime) {
        out << " seek";
    }
    if (camera.mID != kHostSlot) {
        out << " id=" << camera.mID;
    }
    if (camera.mCameraType != kHostCameraType) {
        out << " type=" << camera.mCameraType;
    }
    if (camera.mReplaySeconds != kHostSeconds) {
        out << " seconds=" << camera.mReplaySeconds;
    }
    return out.str();
}

// Plays both neighbours of the plugin: the host, by calling its callbacks directly, and the remote
// console, as a local peer that receives what the plugin sends. Tests write the plugin's own
// fields to reach a state and read them back afterwards.
class CameraControl : public testing::Test {
protected:
    // The console opens first because its port goes into Orvane.ini, and both files are written
    // before the plugin is given the folder and starts a session. If the console cannot open, the
    // fatal assertion keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(console.Open(0));
        folder.WriteFile("Orvane.ini",
                         "[UI]\nini=ui.ini\n[RemoteConsole]\nAddress=127.0.0.1\nPort=" +
                             std::to_string(console.Port()) + "\n");
        folder.WriteFile("ui.ini", "[Profiles]\ncount=3\n");
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        plugin->StartSession();
        Configured();
    }

    // replayActive belongs to the namespace, not to the plugin, so a value left true would outlive
    // this plugin and reach the next test.
    void TearDown() override { orvane::replayActive = false; }

    // As the first frame leaves the widgets: the widget status can go out.
    void Configured() {
        plugin->driverDetail->common.initialized = true;
        plugin->widgetTower->common.initialized = true;
        // Received only to be dropped, so that a later StatusSent counts just what is sent after
        // this point.
        Datagrams();
    }

    // One frame of the host: both questions in the given order. The host's replay
    // toggles when the plugin presses the control.
    std::string HostFrame(bool checkFirst, bool& hostReplay) {
        // Not 1.0 to begin with, so the check below proves that a press wrote the value.
        double value = 0.5;
        // Built before the questions, so it carries the flag as the frame began. A press in this
        // frame reaches the plugin as mReplayActive only in the next one.
        CameraControlInfoV01 camera = HostCamera(hostReplay);
        bool pressed = false;
        uint8_t result = 0;
        // Each question changes state that the other one reads, so the order decides the frame of
        // an answer: a press that comes after the view question can be followed by its seek only
        // one frame later.
        if (checkFirst) {
            pressed = plugin->CheckHWControl("InstantReplay", value);
            result = plugin->WantsToViewVehicle(camera);
        } else {
            result = plugin->WantsToViewVehicle(camera);
            pressed = plugin->CheckHWControl("InstantReplay", value);
        }
        if (pressed) {
            EXPECT_EQ(value, 1.0);
            hostReplay = !hostReplay;
        }
        return (pressed ? "press " : "") + Described(result, camera);
    }

    void Execute(const std::vector<uint8_t>& datagram) {
        // Handed straight to the plugin instead of going through the socket, so the command has
        // taken effect on return and a test need not wait for it.
        plugin->ExecuteConsoleDatagram(datagram.data(), datagram.size());
    }

    std::string View() {
        // The view question alone, as a host that shows no replay would ask it. The control is not
        // asked, so no press can come in between.
        CameraControlInfoV01 camera = HostCamera();
        const uint8_t result = plugin->WantsToViewVehicle(camera);
        return Described(result, camera);
    }

    void Update(ScoringScript& script, bool realtime = true) {
        plugin->UpdateScoring(script.Realtime(realtime).Info());
    }

    std::vector<std::vector<uint8_t>> Datagrams() { return console.ReceiveAll(kQuietMilliseconds); }

    std::size_t StatusSent() {
        std::size_t count = 0;
        for (const auto& datagram : Datagrams()) {
            // An empty datagram is passed over before its first byte is read. Counting also uses
            // up what has arrived, so the next call counts only newer datagrams.
            count += !datagram.empty() && datagram[0] == kWidgetStatusType ? 1 : 0;
        }
        return count;
    }

    ConsolePeer console;
    PluginFolder folder;
    // Declared last and so destroyed first, while the folder and the console it was set up with
    // still exist.
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

// Slots 1 to n at places 1 to n, with the given classes (one category group each).
ScoringScript Field(const std::vector<std::string>& classes) {
    ScoringScript script;
    for (std::size_t i = 0; i < classes.size(); ++i) {
        // Slots start at 1, which leaves 0 free to mean "no switch" in the tables below.
        const int32_t slot = static_cast<int32_t>(i) + 1;
        script.Car(slot, "Driver " + std::to_string(slot)).VehicleClass(classes[i]);
    }
    return script;
}

} // namespace

// A session start leaves replayState at 0. The press moves it to 1, the next view question answers
// 2 with the seek flag and moves it to 2, and after that nothing more is pressed. With the control
// asked first both fall in one frame; with the view asked first that question comes before the
// press, and its answer waits for the second frame.
TEST_F(CameraControl, ReplayControlIsPressedOnceAfterASessionStart) {
    struct Row {
        const char* name;
        bool checkFirst;
        bool enterRealtime;
        bool active;
        std::vector<std::string> frames;
    };
    const Row rows[] = {
        {"control asked first", true, false, true, {"press view=2 seek", "view=0", "view=0"}},
        {"view asked first", false, false, true, {"press view=0", "view=2 seek", "view=0"}},
        {"realtime entered since", true, true, true, {"view=0", "view=0", "view=0"}},
        {"not active", true, false, false, {"view=0", "view=0", "view=0"}},
    };
    for (const Row& row : rows) {
        plugin->StartSession();
        if (row.enterRealtime) {
            // Entering realtime cancels the press that a session start asks for, even with
            // replayActive set below.
            plugin->EnterRealtime();
        }
        if (!row.active) {
            plugin->EndSession();
        }
        // Set by hand, so that the check after the frames proves the plugin cleared it.
        orvane::replayActive = true;
        bool hostReplay = false;
        std::vector<std::string> frames;
        for (std::size_t i = 0; i < row.frames.size(); ++i) {
            frames.push_back(HostFrame(row.checkFirst, hostReplay));
        }
        EXPECT_EQ(frames, row.frames) << row.name;
        if (row.active && !row.enterRealtime) {
            EXPECT_FALSE(orvane::replayActive) << row.name;
            EXPECT_EQ(plugin->replayState, 2) << row.name;
        }
    }
}

// A request passes both questions in turn. The control question uses it up, pressing only in
// realtime and not when a start finds the replay already running; the view question hands over the
// seek after that. So with the view asked first the seek comes a frame late, even where nothing is
// pressed.
TEST_F(CameraControl, ConsoleReplayRequestsInEitherCallbackOrder) {
    enum class Request { kStart, kStop };
    struct Row {
        const char* name;
        Request request;
        bool checkFirst;
        bool hostReplay; // the host shows a replay when the request comes
        bool realtime;
        std::vector<std::string> frames;
        bool hostReplayAfter;
    };
    // Slot 5, camera type 3 and 12.5 seconds are the arguments of the start command below. A stop
    // goes to the saved slot 2 and type 1 and sets no time, so the seconds stay the host's and are
    // missing from the text.
    const std::string startSeek = "view=3 seek id=5 type=3 seconds=12.5";
    const std::string stopSeek = "view=3 seek id=2 type=1";
    const Row rows[] = {
        // The start command sets the replay flag at once, so the control must not wait
        // for the view question to clear it.
        {"start, control asked first",
         Request::kStart,
         true,
         false,
         true,
         {"press " + startSeek, "view=0", "view=0"},
         true},
        {"start, view asked first",
         Request::kStart,
         false,
         false,
         true,
         {"press view=0", startSeek, "view=0"},
         true},
        // Pressing again would end the replay the host already shows.
        {"start during a replay, control first",
         Request::kStart,
         true,
         true,
         true,
         {startSeek, "view=0", "view=0"},
         true},
        {"start during a replay, view first",
         Request::kStart,
         false,
         true,
         true,
         {"view=0", startSeek, "view=0"},
         true},
        {"start outside realtime",
         Request::kStart,
         true,
         false,
         false,
         {startSeek, "view=0", "view=0"},
         false},
        {"stop, control asked first",
         Request::kStop,
         true,
         true,
         true,
         {"press " + stopSeek, "view=0", "view=0"},
         false},
        {"stop, view asked first",
         Request::kStop,
         false,
         true,
         true,
         {"press view=0", stopSeek, "view=0"},
         false},
        {"stop outside realtime",
         Request::kStop,
         false,
         true,
         false,
         {"view=0", stopSeek, "view=0"},
         true},
    };
    for (const Row& row : rows) {
        plugin->StartSession();
        // Without this the press that a session start asks for would mix with the one the request
        // causes.
        plugin->EnterRealtime();
        ScoringScript script = Field({"GT3", "GT3", "GT3"});
        // This update decides whether the request meets realtime: the rows that pass false see no
        // press, although EnterRealtime was called for them too.
        Update(script, row.realtime);
        // The first frame passes this flag on in its camera record. With the control asked first,
        // the plugin would otherwise have to decide on a press before hearing that a replay is
        // running.
        bool hostReplay = row.hostReplay;
        // A frame before the request: nothing is pressed, the host's flag is seen.
        ASSERT_EQ(HostFrame(row.checkFirst, hostReplay), "view=0") << row.name;

        // The console's own datagrams, so the request's kind comes as the command sets it.
        if (row.request == Request::kStart) {
            Execute(command::StartReplay(5, 3, 12.5));
        } else {
            // Where a stop goes back to, set by hand because no start came before it in this row.
            plugin->savedSlotId = 2;
            plugin->savedCameraType = 1;
            Execute(command::StopReplay());
        }
        ASSERT_TRUE(plugin->replayRequest) << row.name;

        std::vector<std::string> frames;
        for (std::size_t i = 0; i < row.frames.size(); ++i) {
            frames.push_back(HostFrame(row.checkFirst, hostReplay));
        }
        EXPECT_EQ(frames, row.frames) << row.name;
        // A press toggles the flag, so a press too many or too few shows here as well as in the
        // frames.
        EXPECT_EQ(hostReplay, row.hostReplayAfter) << row.name;
        EXPECT_FALSE(plugin->replayRequest) << row.name;
    }
}

// A result of 1 is a switch, 3 a seek and 2 the seek flag alone. When a switch and a seek both
// wait, one answer serves both: the host gets the seek's slot 5, while focusedSlotId still becomes
// the switch's 7. The seek's own type comes first, then the one requested with the switch; a seek
// alone without a type leaves the host's, and a switch alone without one uses the current type 4.
TEST_F(CameraControl, ViewAnswersWithTheWaitingSwitchAndSeek) {
    struct Row {
        const char* name;
        bool switchPending;
        int32_t requestedType;
        bool seekPending;
        int32_t replayType;
        double replaySeconds;
        uint8_t state;
        std::string answer;
        int32_t focused;
    };
    const Row rows[] = {
        {"nothing waits", false, -1, false, -1, 12.5, 2, "view=0", 2},
        {"switch, current type", true, -1, false, -1, 12.5, 2, "view=1 id=7 type=4", 7},
        {"switch, requested type", true, 3, false, -1, 12.5, 2, "view=1 id=7 type=3", 7},
        {"seek, host's type", false, -1, true, -1, 12.5, 2, "view=3 seek id=5 seconds=12.5", 2},
        {"seek with a type", false, -1, true, 2, 12.5, 2, "view=3 seek id=5 type=2 seconds=12.5",
         2},
        {"switch and seek", true, 3, true, -1, 12.5, 2, "view=3 seek id=5 type=3 seconds=12.5", 7},
        {"switch and seek with a type", true, 3, true, 2, 12.5, 2,
         "view=3 seek id=5 type=2 seconds=12.5", 7},
        {"stop: no time", false, -1, true, 1, -1.0, 2, "view=3 seek id=5 type=1", 2},
        // Right after the session's first press the seek flag alone goes out.
        {"control just pressed", true, 3, true, 2, 12.5, 1, "view=2 seek", 2},
    };
    for (const Row& row : rows) {
        // Set anew for each row, as an answer clears or changes several of these fields. The slots
        // 2, 7 and 5 differ, so the answer shows which field its slot came from.
        plugin->replayState = row.state;
        plugin->focusedSlotId = 2;
        plugin->currentCameraType = 4;
        plugin->switchCameraPending = row.switchPending;
        plugin->targetSlotId = 7;
        plugin->requestedCameraType = row.requestedType;
        plugin->replaySeekPending = row.seekPending;
        plugin->replaySlotId = 5;
        plugin->replayCameraType = row.replayType;
        plugin->replaySeconds = row.replaySeconds;

        EXPECT_EQ(View(), row.answer) << row.name;
        EXPECT_EQ(plugin->focusedSlotId, row.focused) << row.name;
        // Cleared in state 1 too, where the seek's slot, type and time are not handed over. Only
        // the switch outlives that answer.
        EXPECT_FALSE(plugin->replaySeekPending) << row.name;
        if (row.state == 2) {
            EXPECT_FALSE(plugin->switchCameraPending) << row.name;
            // A later switch without a modifier keeps the current type.
            EXPECT_EQ(plugin->requestedCameraType, row.switchPending ? -1 : row.requestedType)
                << row.name;
        } else {
            EXPECT_TRUE(plugin->switchCameraPending) << row.name;
        }
    }
}

// Converting a double beyond the float range is undefined in C++, so the time has to be limited
// first. A finite 3.5e38, just above the largest float of about 3.4e38, becomes that largest
// float. Infinities, NaN and negative times are not handed over at all, and the host's 99 seconds
// stay.
TEST_F(CameraControl, ReplayTimeReachesTheHostOnlyAsAFloatItCanHold) {
    struct Row {
        double seconds;
        float handed;
    };
    const Row rows[] = {
        {12.5, 12.5f},
        {0.0, 0.0f},
        {1e300, kLargestFloat},
        {3.5e38, kLargestFloat},
        {kInfinity, kHostSeconds},
        {-kInfinity, kHostSeconds},
        {kNaN, kHostSeconds},
        {-1.0, kHostSeconds},
    };
    for (const Row& row : rows) {
        plugin->replayState = 2;
        plugin->replaySeekPending = true;
        plugin->replaySeconds = row.seconds;
        CameraControlInfoV01 camera = HostCamera();
        // A refused time does not cancel the seek: the answer is still 3 with the seek flag set,
        // and only the seconds are left alone.
        EXPECT_EQ(plugin->WantsToViewVehicle(camera), 3) << row.seconds;
        EXPECT_EQ(camera.mReplaySeconds, row.handed) << row.seconds;
        EXPECT_TRUE(camera.mReplaySetTime) << row.seconds;
    }
}

// Mode 1 shows the car at place 1, here slot 1. It answers only when the slot or a forced type
// differs from what is shown and records both with the answer, so a second question finds nothing
// to do. A forced type 2 over the current 4 gives one switch, and currentCameraType is 2 from then
// on.
TEST_F(CameraControl, FollowTheLeader) {
    struct Row {
        const char* name;
        int32_t focused;
        int32_t current;
        int32_t forced;
        std::vector<std::string> answers;
        int32_t currentAfter;
    };
    const Row rows[] = {
        {"leader on screen", 1, 4, -1, {"view=0", "view=0"}, 4},
        {"leader on screen, forced type", 1, 4, 2, {"view=1 id=1 type=2", "view=0"}, 2},
        {"leader on screen in the forced type", 1, 2, 2, {"view=0"}, 2},
        {"another car on screen", 3, 4, -1, {"view=1 id=1 type=4", "view=0"}, 4},
    };
    ScoringScript script = Field({"GT3", "GT3", "GT3"});
    Update(script);
    plugin->cameraMode = 1;
    for (const Row& row : rows) {
        plugin->focusedSlotId = row.focused;
        plugin->currentCameraType = row.current;
        plugin->forcedCameraType = row.forced;
        std::vector<std::string> answers;
        for (std::size_t i = 0; i < row.answers.size(); ++i) {
            answers.push_back(View());
        }
        EXPECT_EQ(answers, row.answers) << row.name;
        EXPECT_EQ(plugin->focusedSlotId, 1) << row.name;
        EXPECT_EQ(plugin->currentCameraType, row.currentAfter) << row.name;
    }
}

TEST_F(CameraControl, FollowTheLeaderWithoutALeaderDoesNothing) {
    plugin->cameraMode = 1;
    plugin->focusedSlotId = 3;

    // No car at place 1: the first place of byPlace holds no car.
    ScoringScript gap;
    gap.Car(2, "Bert").Place(2);
    gap.Car(3, "Carl").Place(3);
    Update(gap);
    EXPECT_EQ(View(), "view=0");

    // A new session has no leader yet; byPlace still holds the last session's field.
    ScoringScript script = Field({"GT3", "GT3", "GT3"});
    Update(script);
    plugin->StartSession();
    // Not slot 1, the last session's leader, so following that stale entry would show as "view=1
    // id=1" instead of no answer.
    plugin->focusedSlotId = 3;
    EXPECT_EQ(View(), "view=0");
    EXPECT_EQ(plugin->focusedSlotId, 3);
}

// Mode 2 steps to the next running car in place order and mode 3 to the next category leader, both
// starting over at the end. With slot 3 finished, mode 2 goes from 2 to 4, then 1, 2 and 4 again.
// A focused slot 9 is not in the field and gives no place to step from, so nothing is switched.
// Mode 3 ignores finishes, so slot 3 is still shown as its category's leader.
TEST_F(CameraControl, CyclesThroughRunningCarsAndCategoryLeaders) {
    struct Row {
        const char* name;
        int32_t mode;
        std::vector<std::string> classes; // slots 1.. at places 1..
        std::vector<int32_t> finished;    // slots
        int32_t focused;
        int32_t forced;
        std::vector<int32_t> shown; // focused slot after each call; 0: no switch
    };
    const std::vector<std::string> four(4, "GT3");
    // Places follow slots, so the category leaders are slots 1, 3 and 5. From slot 4, which leads
    // nothing, the next leader down the field is 5, and then 1 again.
    const std::vector<std::string> mixed = {"LMP", "LMP", "GT3", "GT3", "GTE"};
    const Row rows[] = {
        {"running cars in place order", 2, four, {}, 2, -1, {3, 4, 1, 2, 3}},
        {"finished cars passed over", 2, four, {3}, 2, -1, {4, 1, 2, 4}},
        {"every other car finished", 2, four, {1, 3, 4}, 2, -1, {0, 0}},
        {"focused car not listed", 2, four, {}, 9, -1, {0}},
        {"forced type", 2, four, {}, 4, 1, {1}},
        {"category leaders", 3, mixed, {}, 1, -1, {3, 5, 1, 3}},
        {"from a car that does not lead", 3, mixed, {}, 4, -1, {5, 1}},
        {"a single category", 3, four, {}, 2, -1, {0, 0}},
        {"finished leaders still lead", 3, mixed, {3}, 1, -1, {3}},
    };
    for (const Row& row : rows) {
        plugin->StartSession();
        ScoringScript script = Field(row.classes);
        for (int32_t slot : row.finished) {
            script.Car(slot, "Driver " + std::to_string(slot)).Finish(1);
        }
        // byPlace carries the previous update's state: two updates show the finishes.
        Update(script);
        Update(script);
        plugin->cameraMode = row.mode;
        // Without an interval each call may switch. The loop below does not move the clock, so a
        // longer interval would hold back the later calls.
        plugin->cameraCycleInterval = 0.0;
        plugin->focusedSlotId = row.focused;
        plugin->currentCameraType = 4;
        plugin->forcedCameraType = row.forced;
        std::vector<int32_t> shown;
        for (std::size_t i = 0; i < row.shown.size(); ++i) {
            const int32_t before = plugin->focusedSlotId;
            CameraControlInfoV01 camera = HostCamera();
            const uint8_t result = plugin->WantsToViewVehicle(camera);
            if (result == 1) {
                EXPECT_EQ(camera.mID, plugin->focusedSlotId) << row.name;
                EXPECT_EQ(camera.mCameraType, row.forced >= 0 ? row.forced : 4) << row.name;
                shown.push_back(plugin->focusedSlotId);
            } else {
                EXPECT_EQ(result, 0) << row.name;
                // The next step counts from the focused car, so an answer of 0 must not move it.
                EXPECT_EQ(plugin->focusedSlotId, before) << row.name;
                shown.push_back(0);
            }
        }
        EXPECT_EQ(shown, row.shown) << row.name;
        // A forced type stays as the current one after the switch; without one the type 4 is
        // carried from car to car.
        EXPECT_EQ(plugin->currentCameraType, row.forced >= 0 ? row.forced : 4) << row.name;
    }
}

TEST_F(CameraControl, CycleNeverPicksAPlaceNoCarHolds) {
    // Two cars at places 1 and 3: the entry of place 2 holds no car.
    ScoringScript script;
    script.Car(1, "Anna").Place(1);
    script.Car(3, "Carl").Place(3);
    Update(script);
    Update(script);
    // From slot 1 the entry next in line is the empty one of place 2. No switch is expected, not
    // even to slot 3 behind it, and the focus stays where it was.
    plugin->cameraMode = 2;
    plugin->focusedSlotId = 1;
    EXPECT_EQ(View(), "view=0");
    EXPECT_EQ(plugin->focusedSlotId, 1);
}

TEST_F(CameraControl, CycleWaitsForItsIntervalWhichRestartsWithoutASwitch) {
    ScoringScript script = Field({"GT3", "GT3", "GT3"});
    Update(script);
    plugin->cameraMode = 2;
    plugin->cameraCycleInterval = 5.0;
    plugin->lastCameraSwitch = 0.0;
    plugin->focusedSlotId = 1;
    struct Step {
        double clock;
        int32_t shown; // 0: no switch
        double lastSwitch;
    };
    // With an interval of 5, clock 4.5 is too early and 5.0 is just enough. The next wait runs
    // from the switch itself: 9.0 is only 4 later, while 10.5 is 5.5 later and becomes the new
    // start, not 10.0.
    const Step steps[] = {
        {4.5, 0, 0.0},
        {5.0, 2, 5.0},
        {9.0, 0, 5.0},
        {10.5, 3, 10.5},
    };
    for (const Step& step : steps) {
        plugin->pluginClock = step.clock;
        CameraControlInfoV01 camera = HostCamera();
        const uint8_t result = plugin->WantsToViewVehicle(camera);
        EXPECT_EQ(result == 1 ? plugin->focusedSlotId : 0, step.shown) << step.clock;
        EXPECT_EQ(plugin->lastCameraSwitch, step.lastSwitch) << step.clock;
    }

    // A focused car that is not listed: no switch, and the interval starts again.
    plugin->focusedSlotId = 9;
    // The interval is over, as 20.0 is 9.5 after the last switch, so the cycle is tried and
    // lastCameraSwitch moves although no car is found.
    plugin->pluginClock = 20.0;
    EXPECT_EQ(View(), "view=0");
    EXPECT_EQ(plugin->lastCameraSwitch, 20.0);
}

// Keys count profiles from 1 and activeProfile from 0, so camera.3=2 selects profile 1. A missing,
// zero or negative key falls back on camera.other, and if that gives none either the profile
// stays. A number above the count, or above ten however many are configured, selects profile 0. A
// widget status goes out in the rows where a profile is selected.
TEST_F(CameraControl, CameraTypeSelectsItsProfile) {
    struct Row {
        const char* name;
        std::string keys; // of [ProfilePerCameraType]
        int profileCount;
        int32_t startProfile;
        int32_t cameraType;
        int32_t profile;
        bool sent;
    };
    const Row rows[] = {
        {"its own key", "camera.3=2\n", 3, 0, 3, 1, true},
        {"no key, camera.other 0", "camera.other=0\n", 3, 2, 3, 2, false},
        {"no keys at all", "", 3, 2, 3, 2, false},
        {"no key, camera.other", "camera.other=3\n", 3, 0, 1, 2, true},
        {"its key 0: camera.other", "camera.3=0\ncamera.other=2\n", 3, 0, 3, 1, true},
        {"its key negative: camera.other", "camera.3=-4\ncamera.other=2\n", 3, 0, 3, 1, true},
        {"beyond the count", "camera.3=5\n", 3, 2, 3, 0, true},
        {"tenth profile", "camera.3=10\n", 12, 0, 3, 9, true},
        {"beyond the ten profiles", "camera.3=11\n", 12, 2, 3, 0, true},
        {"no profiles", "camera.3=1\n", 0, 2, 3, 0, true},
        {"a negative type", "camera.-1=2\n", 3, 0, -1, 1, true},
    };
    for (const Row& row : rows) {
        folder.WriteFile("ui.ini", "[Profiles]\ncount=" + std::to_string(row.profileCount) +
                                       "\n[ProfilePerCameraType]\n" + row.keys);
        // Reads the rewritten ui.ini. Configured comes after it, to mark the widgets ready again
        // and drop any datagram sent so far, before the row's own status is counted.
        plugin->LoadUI();
        Configured();
        plugin->activeProfile = row.startProfile;
        // A type that no row uses, so the graphics update below sees a change of camera in each of
        // them.
        plugin->currentCameraType = 99;

        GraphicsInfoV02 graphics = {};
        // A negative id leaves the focused car alone, so only the camera type acts here.
        graphics.mID = -1;
        graphics.mCameraType = row.cameraType;
        plugin->UpdateGraphics(graphics);
        EXPECT_EQ(plugin->currentCameraType, row.cameraType) << row.name;
        EXPECT_EQ(plugin->activeProfile, row.profile) << row.name;
        EXPECT_EQ(StatusSent(), row.sent ? 1u : 0u) << row.name;

        // The same type again changes nothing.
        plugin->activeProfile = row.startProfile;
        plugin->UpdateGraphics(graphics);
        EXPECT_EQ(plugin->activeProfile, row.startProfile) << row.name;
        EXPECT_EQ(StatusSent(), 0u) << row.name;
    }
}

// Slot 0 is a real car and replaces a focus of -1, so the limit lies below zero: ids -1 and -7
// both keep slot 4.
TEST_F(CameraControl, GraphicsUpdateTakesTheHostsCarButNoNegativeId) {
    struct Row {
        int32_t focused;
        int32_t hostId;
        int32_t after;
    };
    const Row rows[] = {{4, 6, 6}, {4, 4, 4}, {-1, 0, 0}, {4, -1, 4}, {4, -7, 4}};
    for (const Row& row : rows) {
        plugin->focusedSlotId = row.focused;
        GraphicsInfoV02 graphics = {};
        graphics.mID = row.hostId;
        // The current type is handed back, so no profile selection mixes with the change of car.
        graphics.mCameraType = plugin->currentCameraType;
        plugin->UpdateGraphics(graphics);
        EXPECT_EQ(plugin->focusedSlotId, row.after) << row.hostId;
    }
}

// The whole name has to match, in upper or lower case: one letter more or less is another control.
// A press also needs an active session, which EndSession takes away.
TEST_F(CameraControl, OnlyTheInstantReplayControlIsPressed) {
    struct Row {
        const char* name;
        bool active;
        bool pressed;
    };
    const Row rows[] = {
        {"InstantReplay", true, true},
        {"instantreplay", true, true},
        {"INSTANTREPLAY", true, true},
        {"iNSTANTrEPLAY", true, true},
        {"InstantReplayX", true, false},
        {"InstantRepla", true, false},
        {"", true, false},
        {"Horn", true, false},
        {"InstantReplay", false, false},
    };
    for (const Row& row : rows) {
        plugin->StartSession();
        if (!row.active) {
            plugin->EndSession();
        }
        double value = 0.5;
        EXPECT_EQ(plugin->CheckHWControl(row.name, value), row.pressed) << row.name;
        EXPECT_EQ(value, row.pressed ? 1.0 : 0.5) << row.name;
        // A press moves the state from 0 to 1. For any other name it stays at 0, so the session's
        // press is still to come when the right control is asked.
        EXPECT_EQ(plugin->replayState, row.pressed ? 1 : 0) << row.name;
    }

    plugin->StartSession();
    double value = 0.5;
    // A null name is answered like an unknown control, with the value left as it was.
    EXPECT_FALSE(plugin->CheckHWControl(nullptr, value));
    EXPECT_EQ(value, 0.5);

    // Another name leaves a waiting console request to the replay control.
    plugin->EnterRealtime();
    // Set directly, without a console command. In realtime the replay control would use this
    // request up, so the check that it is still there shows that the other name did not reach that
    // step.
    plugin->replayRequest = true;
    EXPECT_FALSE(plugin->CheckHWControl("Horn", value));
    EXPECT_TRUE(plugin->replayRequest);
    EXPECT_EQ(value, 0.5);
}
