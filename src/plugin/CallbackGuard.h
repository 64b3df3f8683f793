#pragma once
// Every host callback and export runs its body through one of these: the host is built
// with another compiler's runtime, and an exception reaching it ends the simulation.

#include "core/log/DebugLog.h"

namespace orvane {

template <typename Result, typename Body>
Result GuardedCall(const DebugLog& log, const char* where, Result fallback, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        log.String(LogMode::Append, "Exception caught in %s\n", where);
        return fallback;
    }
}

template <typename Body>
void GuardedCall(const DebugLog& log, const char* where, Body&& body) noexcept {
    try {
        body();
    } catch (...) {
        log.String(LogMode::Append, "Exception caught in %s\n", where);
    }
}

} // namespace orvane
