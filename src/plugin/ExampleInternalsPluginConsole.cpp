// The console's commands: taken from the listener's queue on the simulation's thread and
// applied whole.

#include "plugin/ExampleInternalsPlugin.h"

namespace orvane {

void ExampleInternalsPlugin::DrainConsoleCommands() {}

} // namespace orvane
