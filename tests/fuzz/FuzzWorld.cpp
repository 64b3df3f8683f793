/*
 * Gives a plugin its surroundings and drives it through frames. Open comes first: ConsoleSettings
 * needs the console's port, Frame the device and screen. CopySampleLayout puts those settings into
 * the copied layout.
 */
#include "FuzzWorld.h"

#include <cstdio>
#include <cstdlib>

#include "d3d9/StandInDevice.h"
#include "plugin/ExampleInternalsPlugin.h"

void FuzzWorld::Open(int width, int height) {
    if (!console.Open(0)) {
        std::fprintf(stderr, "fuzz: no loopback socket for the console\n");
        std::exit(1);
    }
    device = standin::CreateDevice(width, height);
    screen.mAppWindow = &windowTag;
    screen.mDevice = device;
    screen.mWidth = width;
    screen.mHeight = height;
    screen.mOptionsLocation = 3; // on track
}

std::string FuzzWorld::ConsoleSettings(const std::string& extraKeys) const {
    // The extra keys run straight into the next section's header, so they must end with a newline.
    return "[RemoteConsole]\nAddress=127.0.0.1\nPort=" + std::to_string(console.Port()) + "\n" +
           extraKeys + "[Plugin.ConsoleListener]\nPort=0\n";
}

void FuzzWorld::CopySampleLayout(const std::string& extraConsoleKeys) {
    if (!folder.CopyLayout(ORVANE_SAMPLES_DIR "/Orvane")) {
        std::fprintf(stderr, "fuzz: the sample layout could not be copied\n");
        std::exit(1);
    }
    // Written after the copy, so these settings replace any Orvane.ini the sample brings.
    folder.WriteFile("Orvane.ini", "[UI]\nini=orvane_ui.ini\n[Mapping]\ndriver.ini=map_driver.ini\n"
                                   "vehicleClass.ini=map_vehicle_class.ini\n"
                                   "vehicleName.ini=map_vehicle_name.ini\n" +
                                       ConsoleSettings(extraConsoleKeys));
}

void FuzzWorld::Frame(orvane::ExampleInternalsPlugin& plugin, bool rasterize) {
    // Set anew for each frame, so a rasterised frame does not leave the next one rasterising too.
    standin::SetRasterizing(device, rasterize);
    standin::ClearFrame(device, 0xFF000000);
    plugin.UpdateHardware(0.016);
    GraphicsInfoV02 graphics = {};
    plugin.UpdateGraphics(graphics);
    plugin.RenderScreenBeforeOverlays(screen);
    plugin.RenderScreenAfterOverlays(screen);
}
