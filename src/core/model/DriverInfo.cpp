#include "core/model/DriverInfo.h"

namespace orvane {

// Defined here so the class's vtable lives in one object file.
DriverInfo::~DriverInfo() = default;

} // namespace orvane
