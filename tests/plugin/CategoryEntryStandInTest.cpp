// Frames drawn by the sample layout's widgets after a session change, while byPlace and
// the line-gap board still hold rows of the old session: no row may read the category
// entries the change freed (the address sanitizer reports any such read).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConsolePeer.h"
#include "PluginFolder.h"
#include "ScoringScript.h"
#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"
#include "widgets/standings/WidgetCuttingLineGap.h"

using orvane::DriverInfo;
using orvane::ExampleInternalsPlugin;

namespace {

class CategoryEntryFrames : public testing::Test {
protected:
    void SetUp() override {
        // The console must be open before the ini is written, because the ini text takes its port
        // from console.Port().
        ASSERT_TRUE(console.Open(0));
        ASSERT_TRUE(folder.CopyLayout(ORVANE_SAMPLES_DIR "/Orvane"));
        folder.WriteFile("Orvane.ini", "[UI]\nini=orvane_ui.ini\n[Mapping]\n"
                                       "driver.ini=map_driver.ini\n"
                                       "vehicleClass.ini=map_vehicle_class.ini\n"
                                       "vehicleName.ini=map_vehicle_name.ini\n"
                                       "[RemoteConsole]\nAddress=127.0.0.1\nPort=" +
                                           std::to_string(console.Port()) +
                                           "\nsend.ranking.every.ms=1000000\n"
                                           "[Plugin.ConsoleListener]\nPort=0\n");
        device = standin::CreateDevice(1920, 1080);
        standin::SetRasterizing(device, false);
        screen.mAppWindow = &windowTag;
        screen.mDevice = device;
        screen.mWidth = 1920;
        screen.mHeight = 1080;
        screen.mOptionsLocation = 3; // on track

        plugin = std::make_unique<ExampleInternalsPlugin>();
        plugin->SetEnvironment(folder.Environment());
        ASSERT_TRUE(plugin->WidgetsExist());
        plugin->StartSession();
        plugin->InitScreen(screen);
        script.Session(10).Track("Entry Ring", 4000.0).Realtime(true);
        const char* const classes[] = {"GT3", "LMP2", "GT3", "GT4", "LMP2", "GT3"};
        // Cars sit 100 apart in slot order, from 2900 for slot 1 down to 2400 for slot 6, and only
        // slot 1 has no gap to a car ahead.
        for (int32_t slot = 1; slot <= 6; ++slot) {
            script.Car(slot, "Driver " + std::to_string(slot))
                .VehicleClass(classes[slot - 1])
                .LapDist(3000.0 - 100.0 * slot)
                .TimeBehindNext(slot == 1 ? 0.0 : 0.8);
        }
    }

    void TearDown() override {
        // The plugin was given the device in InitScreen, so it is destroyed before the device is
        // released; left to the fixture's own destruction it would go after it.
        plugin.reset();
        device->Release();
    }

    // Every car completes a lap per update; frames in between, in every category.
    void Race(int updates) {
        for (int update = 0; update < updates; ++update) {
            ++laps;
            for (int32_t slot = 1; slot <= 6; ++slot) {
                script.Car(slot, "Driver " + std::to_string(slot)).Laps(laps);
            }
            // The clock advances before it is passed on, so the first update is at 190, not 100.
            plugin->UpdateScoring(script.Time(time += 90.0).Info());
            Frames();
        }
    }

    void Frames() {
        // The six cars have three classes, so index 4 is past the last one and also draws a
        // category without cars.
        for (int32_t category = 0; category <= 4; ++category) {
            plugin->activeCategoryIndex = category;
            plugin->pluginClock += 0.05;
            plugin->RenderScreenBeforeOverlays(screen);
            plugin->RenderScreenAfterOverlays(screen);
        }
        plugin->activeCategoryIndex = 0;
    }

    // Compares pointers without following them, so it can run after the table is emptied. One held
    // entry makes it true; false means no row holds one.
    bool BoardHoldsEntries() const {
        for (const DriverInfo& row : plugin->widgetCuttingLineGap->snapshot) {
            if (row.categoryTiming != nullptr) {
                return true;
            }
        }
        return false;
    }

    ConsolePeer console;
    PluginFolder folder;
    IDirect3DDevice9* device = nullptr;
    int windowTag = 0;
    ScreenInfoV01 screen = {};
    ScoringScript script;
    std::unique_ptr<ExampleInternalsPlugin> plugin;
    int16_t laps = 0;
    double time = 100.0;
};

} // namespace

TEST_F(CategoryEntryFrames, FramesAfterASessionChangeReadNoFreedEntry) {
    const struct {
        const char* label;
        void (ExampleInternalsPlugin::*change)();
    } changes[] = {
        {"session start", &ExampleInternalsPlugin::StartSession},
        {"session end", &ExampleInternalsPlugin::EndSession},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.label);
        Race(4);
        // Without these three preconditions the checks after the change could pass merely because
        // no row had held an entry.
        ASSERT_TRUE(plugin->widgetCuttingLineGap->boardActive) << "the board shows old rows";
        ASSERT_TRUE(BoardHoldsEntries());
        ASSERT_NE(plugin->byPlace[0].categoryTiming, nullptr);

        ((*plugin).*change.change)();
        EXPECT_TRUE(plugin->categoryTimingTable.empty());
        EXPECT_FALSE(BoardHoldsEntries());
        for (const DriverInfo& row : plugin->byPlace) {
            ASSERT_EQ(row.categoryTiming, nullptr);
        }
        // No scoring update has run since the change, so these frames draw the rows left from the
        // old session.
        Frames();
        // The next session's first update finds them again.
        plugin->StartSession();
        Race(1);
        // Comparing addresses proves the row points into the table itself. A GT3 row is looked up
        // as "C_GT3", and at() throws if that key is missing.
        EXPECT_EQ(
            plugin->byPlace[0].categoryTiming,
            &plugin->categoryTimingTable.at("C_" + std::string(plugin->byPlace[0].categoryGroup)));
    }
}
