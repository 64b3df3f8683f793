#pragma once
// The texts derived from what the host says of a car: its number from the vehicle name,
// the three-letter code from the display name, the section of the driver mapping file.

#include <cstddef>

namespace orvane {

// From the last '#' of the vehicle name: the integer after it (leading zeros and a sign
// dropped), or the first characters after it when no digit follows; at most 4.
void CarNumberFromVehicleName(const char* vehicleName, char (&carNumber)[5]);

// Upper-cased: the whole name when shorter than 4; else the first 3 characters, or with a
// blank the first character and up to 2 after the last blank.
void ThreeLetterCodeFromName(const char* displayName, char (&code)[4]);

// The driver's name with every '[' and ']' replaced by '*'.
void DriverSection(const char* driverName, char* section, std::size_t size);

} // namespace orvane
