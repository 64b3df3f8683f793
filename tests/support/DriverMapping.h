#pragma once
// A simulation folder whose settings name the three mapping files (drivers.ini,
// vehicles.ini, classes.ini) and a plugin loaded from it, for the tests of the drivers'
// identities.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "PluginFolder.h"
#include "ScoringScript.h"
#include "plugin/ExampleInternalsPlugin.h"

// The [Mapping] section that names the three files.
extern const char kMappingSettings[];

class DriverMapping : public testing::Test {
protected:
    // A new folder with the settings (kMappingSettings, then `settings`) and the files; a
    // file given as nullptr is not written at all. Then a plugin pointed at it.
    void Load(const char* drivers, const char* vehicles, const char* classes,
              const std::string& settings = "");

    // A car of the one vehicle and class most cases use.
    static ScoringScript::Vehicle Car(int32_t slotId, const std::string& driverName);

    std::unique_ptr<PluginFolder> folder;
    std::unique_ptr<orvane::ExampleInternalsPlugin> plugin;
};
