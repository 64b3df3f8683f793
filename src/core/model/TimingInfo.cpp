#include "core/model/TimingInfo.h"

namespace orvane {

// Defined here so the class's vtable lives in one object file.
TimingInfo::~TimingInfo() = default;

} // namespace orvane
