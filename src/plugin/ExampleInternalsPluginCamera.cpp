// Following and steering the simulation's camera, and the instant replay.

#include "plugin/CallbackGuard.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace orvane {

void ExampleInternalsPlugin::UpdateGraphics(const GraphicsInfoV02&) {}

bool ExampleInternalsPlugin::CheckHWControl(const char* const, double&) {
    return false;
}

uint8_t ExampleInternalsPlugin::WantsToViewVehicle(CameraControlInfoV01&) {
    return 0;
}

} // namespace orvane
