/*
 * Writes a test's settings and mapping files into a fresh simulation folder, then points a new
 * plugin at it, and supplies a car record with a fixed vehicle, class, team and place.
 */
#include "DriverMapping.h"

const char kMappingSettings[] = "[Mapping]\ndriver.ini=drivers.ini\n"
                                "vehicleName.ini=vehicles.ini\nvehicleClass.ini=classes.ini\n";

void DriverMapping::Load(const char* drivers, const char* vehicles, const char* classes,
                         const std::string& settings) {
    folder = std::make_unique<PluginFolder>();
    // The extra settings follow the last mapping line, so a key placed before any section header
    // in them still belongs to [Mapping].
    folder->WriteFile("Orvane.ini", kMappingSettings + settings);
    if (drivers != nullptr) {
        folder->WriteFile("drivers.ini", drivers);
    }
    if (vehicles != nullptr) {
        folder->WriteFile("vehicles.ini", vehicles);
    }
    if (classes != nullptr) {
        folder->WriteFile("classes.ini", classes);
    }
    plugin = std::make_unique<orvane::ExampleInternalsPlugin>();
    plugin->SetEnvironment(folder->Environment());
}

ScoringScript::Vehicle DriverMapping::Car(int32_t slotId, const std::string& driverName) {
    ScoringScript::Vehicle car(slotId);
    car.DriverName(driverName)
        .VehicleName("Orvane GT3 #21")
        .VehicleClass("GT3")
        .PitGroup("Halden Motorsport")
        .Place(3);
    return car;
}
