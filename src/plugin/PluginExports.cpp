// The five functions the simulation finds by name.

#include <new>

#include "Export.h"
#include "plugin/ExampleInternalsPlugin.h"

using orvane::ExampleInternalsPlugin;

ORVANE_EXPORT const char* GetPluginName() {
    return orvane::kPluginName;
}

ORVANE_EXPORT PluginObjectType GetPluginType() {
    return PO_INTERNALS;
}

ORVANE_EXPORT int32_t GetPluginVersion() {
    return orvane::kPluginVersion;
}

ORVANE_EXPORT PluginObject* CreatePluginObject() {
    try {
        // The implicit conversion hands out the PluginObject part, 8 bytes in.
        PluginObject* object = new ExampleInternalsPlugin;
        return object;
    } catch (...) {
        return nullptr;
    }
}

ORVANE_EXPORT void DestroyPluginObject(PluginObject* object) {
    if (object == nullptr) {
        return;
    }
    // Back to the concrete object (8 bytes before); there is no virtual destructor to
    // delete through a base.
    delete static_cast<ExampleInternalsPlugin*>(object);
}
