#include <algorithm>
#include <cstring>

#include "core/model/BoundedText.h"
#include "core/model/DriverIdentity.h"
#include "core/model/ProfileFile.h"
#include "core/model/ProfileFileSnapshot.h"
#include "core/model/ProfileSection.h"
#include "plugin/ExampleInternalsPlugin.h"

namespace orvane {

namespace {

constexpr const char* kDefaultClassSection = "**DEFAULT**";

// The host's texts, each terminated within its own field's width.
struct HostTexts {
    explicit HostTexts(const VehicleScoringInfoV01& vehicle) {
        CopyHostText(driverName, vehicle.mDriverName);
        CopyHostText(vehicleName, vehicle.mVehicleName);
        CopyHostText(vehicleClass, vehicle.mVehicleClass);
        CopyHostText(pitGroup, vehicle.mPitGroup);
    }
    char driverName[sizeof VehicleScoringInfoV01::mDriverName + 1];
    char vehicleName[sizeof VehicleScoringInfoV01::mVehicleName + 1];
    char vehicleClass[sizeof VehicleScoringInfoV01::mVehicleClass + 1];
    char pitGroup[sizeof VehicleScoringInfoV01::mPitGroup + 1];
};

// Whether a record's name (terminated within its field) is the host's field read to its
// terminator or its width, without copying the host's text first.
template <std::size_t N, std::size_t M>
bool SameHostName(const char (&name)[N], const char (&hostField)[M]) {
    static_assert(N > M, "the record's field holds the host's whole text");
    // The usual case at once: the same bytes over the host's whole field (what the host
    // leaves after its terminator matching the record's zeros).
    if (std::memcmp(name, hostField, M) == 0) {
        return name[M] == '\0' || std::memchr(hostField, '\0', M) != nullptr;
    }
    std::size_t length = 0;
    while (length < M && hostField[length] != '\0') {
        if (name[length] != hostField[length]) {
            return false;
        }
        ++length;
    }
    return name[length] == '\0';
}

// A text key of a mapping section into a field, read at most to limit - 1 characters.
template <std::size_t N>
void ReadInto(char (&field)[N], const ProfileSection& section, const char* key,
              const char* defaultValue, std::size_t limit) {
    section.String(key, defaultValue, field, limit < N ? limit : N);
}

} // namespace

DriverInfo& ExampleInternalsPlugin::GetDriverInfo(const VehicleScoringInfoV01& vehicle,
                                                  DriverInfo* known) {
    DriverInfo* const found = known != nullptr ? known : driverInfoTable.Find(vehicle.mID);
    // The name is compared to its terminator: what the host leaves after it is not a
    // new driver.
    if (found != nullptr && SameHostName(found->accountName, vehicle.mDriverName)) {
        return *found;
    }

    DriverInfo* record = nullptr;
    if (found == nullptr || reinitOnDriverNameChange) {
        // Rebuilt in place, so pointers to the record (the focused car) stay valid.
        record = &driverInfoTable[vehicle.mID];
        *record = DriverInfo();
        record->slotId = vehicle.mID;
        record->place = vehicle.mPlace;
        record->previousTotalLaps = vehicle.mTotalLaps;
    } else {
        // Another driver in the same car: the car's times and counters carry over.
        record = found;
        // pitStops already holds the earlier drivers' stops (the offset); adding it to
        // the offset would count them again at every later change. Right after another
        // change, before the update refreshed pitStops, the offset alone is the count.
        record->pitStopOffset = std::max(record->pitStopOffset, record->pitStops);
        record->pitStops = 0;
    }
    ResolveIdentity(vehicle, *record);
    // The group may have changed with the driver: its entry is found once, here.
    LinkCategory(categoryTimingTable, strKey, *record);
    LogNewDriver(vehicle, *record);
    return *record;
}

void ExampleInternalsPlugin::ResolveIdentity(const VehicleScoringInfoV01& vehicle,
                                             DriverInfo& record) {
    // Outside a scoring update's first pass, each identity reads the files as they are,
    // section by section; within it, from the files read whole once.
    const ProfileFileSnapshot* driverFile = nullptr;
    const ProfileFileSnapshot* vehicleFile = nullptr;
    const ProfileFileSnapshot* classFile = nullptr;
    if (mappingSectionsShared) {
        driverMapSnapshot.Take(driverMapFile);
        vehicleNameMapSnapshot.Take(vehicleNameMapFile);
        vehicleClassMapSnapshot.Take(vehicleClassMapFile);
        driverFile = &driverMapSnapshot;
        vehicleFile = &vehicleNameMapSnapshot;
        classFile = &vehicleClassMapSnapshot;
    } else {
        vehicleNameMapSections.Clear();
        vehicleClassMapSections.Clear();
    }
    const HostTexts host(vehicle);
    CopyText(record.accountName, host.driverName);

    char driverSection[sizeof host.driverName];
    DriverSection(host.driverName, driverSection, sizeof driverSection);
    driverMapSection.Read(driverMapFile, driverSection, driverFile);
    const ProfileSection& drivers = driverMapSection;
    // Each key asks its cache again: an answer stays valid only until the next.
    const auto vehicles = [&]() -> const ProfileSection& {
        return vehicleNameMapSections.Get(vehicleNameMapFile, host.vehicleName, vehicleFile);
    };
    const auto classes = [&](const char* section) -> const ProfileSection& {
        return vehicleClassMapSections.Get(vehicleClassMapFile, section, classFile);
    };

    ReadInto(record.carNumber, drivers, "number", "", 5);
    if (record.carNumber[0] == '\0') {
        ReadInto(record.carNumber, vehicles(), "vehicle.number", "", 5);
    }
    if (record.carNumber[0] == '\0') {
        CarNumberFromVehicleName(host.vehicleName, record.carNumber);
    }

    ReadInto(record.team, drivers, "team", host.pitGroup, 32);
    ReadInto(record.displayName, drivers, "name", host.driverName, 32);
    record.avatarId = IndexOfFileId(drivers.Int("avatar.id", 0));
    ReadInto(record.threeLetterCode, drivers, "threeLetterCode", "", 4);
    if (record.threeLetterCode[0] == '\0') {
        ThreeLetterCodeFromName(record.displayName, record.threeLetterCode);
    }

    char classSection[31];
    ReadInto(classSection, vehicles(), "vehicleClass.section", host.vehicleClass, 31);

    ReadInto(record.categoryName, classes(classSection), "category.name", "", 32);
    const char* categorySection = classSection;
    if (record.categoryName[0] == '\0') {
        categorySection = kDefaultClassSection;
        ReadInto(record.categoryName, classes(categorySection), "category.name", classSection, 32);
    }
    ReadInto(record.categoryGroup, classes(categorySection), "category.group", record.categoryName,
             32);
    record.categoryTextColorId =
        IndexOfFileId(classes(categorySection).Int("category.text.color.id", 0));
    record.categoryImageColorId =
        IndexOfFileId(classes(categorySection).Int("category.image.color.id", 0));

    record.classLogoId = IndexOfFileId(classes(classSection).Int("class.logo.id", 0));
    if (record.classLogoId == -1) {
        record.classLogoId = IndexOfFileId(classes(kDefaultClassSection).Int("class.logo.id", 0));
    }
    ReadInto(record.className, classes(classSection), "classname", classSection, 31);
    if (record.className[0] == '\0') {
        ReadInto(record.className, classes(kDefaultClassSection), "classname", classSection, 31);
    }
}

void ExampleInternalsPlugin::LogNewDriver(const VehicleScoringInfoV01& vehicle,
                                          const DriverInfo& record) const {
    if (!debugMode) {
        return;
    }
    const HostTexts host(vehicle);
    LogLine(LogMode::Append, "------- Creating new Driver Info. -------");
    LogLine(LogMode::Append, "-- rF2 data:");
    LogInt(LogMode::Append, "Driver Slot Id: %d\n", vehicle.mID);
    LogString(LogMode::Append, "Driver Name (Account): %s\n", host.driverName);
    LogString(LogMode::Append, "Vehicle Name: %s\n", host.vehicleName);
    LogString(LogMode::Append, "Vehicle Class: %s\n", host.vehicleClass);
    LogLine(LogMode::Append, "-- Data after mapping resolution:");
    LogString(LogMode::Append, "Driver Name: %s\n", record.displayName);
    LogString(LogMode::Append, "Car number: %s\n", record.carNumber);
    LogString(LogMode::Append, "Team: %s\n", record.team);
    LogString(LogMode::Append, "Vehicle Class: %s\n", record.className);
    LogString(LogMode::Append, "Vehicle Category: %s\n", record.categoryName);
    LogInt(LogMode::Append, "Class Logo Id: %d\n", record.classLogoId + 1);
    LogInt(LogMode::Append, "Avatar Id: %d\n", record.avatarId + 1);
    LogLine(LogMode::Append, "------- new Driver Info Created. -------");
}

} // namespace orvane
