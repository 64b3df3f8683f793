/*
 * Compares each car's place with the one stored under its id; going from fifth to second adds one,
 * not three.
 */
#include "OvertakeCounter.h"

void OvertakeCounter::Update(const ScoringInfoV01& scoring) {
    if (scoring.mVehicle == nullptr) {
        return;
    }
    for (int32_t i = 0; i < scoring.mNumVehicles; ++i) {
        const VehicleScoringInfoV01& vehicle = scoring.mVehicle[i];
        const uint8_t place = vehicle.mPlace;
        const auto known = placeBySlot.find(vehicle.mID);
        if (known != placeBySlot.end() && place != 0 && known->second != 0 &&
            place < known->second && !vehicle.mInPits) {
            ++count;
        }
        // Stored for cars in the pits too, so places gained there are not counted later.
        placeBySlot[vehicle.mID] = place;
    }
}
