// What the plugin puts on the wire to the console, received over loopback: a full field's
// ranking burst and the race events of the same update, byte for byte and in order as the
// encoders make them, whole across a reload and a Shutdown, and nothing after Shutdown.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ConsolePeer.h"
#include "PluginFolder.h"
#include "ScoringScript.h"
#include "console/ConsoleDatagrams.h"
#include "plugin/ExampleInternalsPlugin.h"

using namespace orvane;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kCars = 255;
constexpr int kQuietMilliseconds = 500;
constexpr int32_t kSession = 12;

std::string CarName(int slot) {
    return "Car " + std::to_string(slot);
}

// A full field (slot k in place k) whose console is a loopback peer; the ranking goes out
// once a second of the plugin's clock has passed.
class ConsoleBroadcast : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(console.Open(0));
        folder.WriteFile("Orvane.ini", "[RemoteConsole]\nAddress=127.0.0.1\nPort=" +
                                           std::to_string(console.Port()) +
                                           "\nsend.ranking.every.ms=1000\n");
        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        ASSERT_TRUE(plugin->consoleAddressValid);
        script.Session(kSession).Track("Orvane Test Ring", 4321.0);
        for (int slot = 1; slot <= kCars; ++slot) {
            script.Car(slot, CarName(slot)).LapDist(10.0 * slot);
        }
        plugin->UpdateScoring(script.Time(1.0).Info());
        console.ReceiveAll(kQuietMilliseconds);
    }

    // An update whose clock is past the ranking's period, with an overtake, a spin, an
    // off-track and a finish in it. What the console is to receive for it: the events in
    // the order of the host's array, then the burst for the places as the update left them.
    std::vector<Bytes> UpdateWithEventsAndBurst() {
        script.Car(3, CarName(3)).Place(4);
        script.Car(4, CarName(4)).Place(3);
        script.Car(10, CarName(10)).LocalVelocity(20.0, 1.0);
        script.Car(20, CarName(20)).Lateral(30.0, 5.0);
        script.Car(30, CarName(30)).Finish(1);
        plugin->UpdateHardware(1.5);
        const ScoringInfoV01& info = script.Time(2.0).Info();
        plugin->UpdateScoring(info);

        std::vector<Bytes> expected;
        expected.push_back(ConsolePeer::Encoded([&](uint8_t* buffer, std::size_t capacity) {
            return EncodeOvertakeEvent(buffer, capacity, 2.0, 4, 3, "Car 4", "Car 3");
        }));
        expected.push_back(ConsolePeer::Encoded([&](uint8_t* buffer, std::size_t capacity) {
            return EncodeCarEvent(buffer, capacity, RaceEventType::Spin, 2.0, 10, "Car 10");
        }));
        expected.push_back(ConsolePeer::Encoded([&](uint8_t* buffer, std::size_t capacity) {
            return EncodeCarEvent(buffer, capacity, RaceEventType::OffTrack, 2.0, 20, "Car 20");
        }));
        expected.push_back(ConsolePeer::Encoded([&](uint8_t* buffer, std::size_t capacity) {
            return EncodeFinishStatusEvent(buffer, capacity, 2.0, 30, 1, "Car 30");
        }));
        AppendBurst(info, expected);
        return expected;
    }

    // The ranking burst for the places the last update left.
    void AppendBurst(const ScoringInfoV01& info, std::vector<Bytes>& out) const {
        out.push_back(ConsolePeer::Encoded([&](uint8_t* buffer, std::size_t capacity) {
            return EncodeRankingHeader(buffer, capacity, kCars, info.mTrackName);
        }));
        for (int i = 0; i < kCars; ++i) {
            const DriverInfo& entry = plugin->byPlace[static_cast<std::size_t>(i)];
            out.push_back(ConsolePeer::Encoded([&](uint8_t* buffer, std::size_t capacity) {
                return EncodeRankingEntry(
                    buffer, capacity, entry, info.mLapDist,
                    plugin->resources.Color(entry.categoryImageColorId, kNoImageColor),
                    plugin->resources.Color(entry.categoryTextColorId, kNoTextColor));
            }));
        }
        out.push_back(ConsolePeer::Encoded([&](uint8_t* buffer, std::size_t capacity) {
            return EncodeRankingEnd(buffer, capacity, kSession);
        }));
    }

    // Datagram by datagram, so that a failure names the first one out of place.
    static void ExpectSequence(const std::vector<Bytes>& received,
                               const std::vector<Bytes>& expected) {
        ASSERT_EQ(received.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(received[i], expected[i])
                << "datagram " << i << ": " << ConsolePeer::Describe(received[i]) << " instead of "
                << ConsolePeer::Describe(expected[i]);
        }
    }

    ConsolePeer console;
    PluginFolder folder;
    ScoringScript script;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
};

} // namespace

TEST_F(ConsoleBroadcast, AFullFieldsBurstFollowsTheEventsOfItsUpdateByteForByte) {
    const std::vector<Bytes> expected = UpdateWithEventsAndBurst();
    ASSERT_EQ(expected.size(), 4u + 1u + kCars + 1u);
    ExpectSequence(console.ReceiveAll(kQuietMilliseconds), expected);
}

TEST_F(ConsoleBroadcast, ShutdownSendsWhatWasPostedAndNothingAfterIt) {
    // Shutdown comes while the burst is still going out: all of it arrives.
    const std::vector<Bytes> expected = UpdateWithEventsAndBurst();
    plugin->Shutdown();

    // None of these sends anything once Shutdown has returned.
    plugin->UpdateHardware(1.5);
    plugin->UpdateScoring(script.Time(3.0).Info());
    plugin->SendEnvironmentPath();
    plugin->SendWidgetStatus();
    plugin->StartSession();
    plugin->EndSession();
    ExpectSequence(console.ReceiveAll(kQuietMilliseconds), expected);
}

TEST_F(ConsoleBroadcast, AReloadDuringABurstLosesNothingSentBeforeIt) {
    std::vector<Bytes> expected = UpdateWithEventsAndBurst();
    // More bursts right after, so that the reload finds the sender still at work. The
    // spin, the excursion and the finish go on: no new event, only the bursts.
    auto burst = [&](double sessionTime) {
        plugin->UpdateHardware(1.5);
        const ScoringInfoV01& info = script.Time(sessionTime).Info();
        plugin->UpdateScoring(info);
        AppendBurst(info, expected);
    };
    burst(3.0);
    burst(4.0);
    // The link closes and opens again.
    plugin->LoadUI();
    ASSERT_TRUE(plugin->consoleAddressValid);
    burst(5.0);
    ExpectSequence(console.ReceiveAll(kQuietMilliseconds), expected);
}
