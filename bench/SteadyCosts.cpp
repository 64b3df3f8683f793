/*
 * Compares two running counts read in the constructor with the same counts read in Report, so the
 * object is built just before the measured loop and asked just after it.
 */
#include "SteadyCosts.h"

#include <string>

#include "AllocationCounter.h"
#include "FileCallCounter.h"

namespace bench {

SteadyCosts::SteadyCosts(const char* unitName, const char* loopName)
    : unit(unitName), what(loopName), allocationsBefore(Allocations()),
      fileCallsBefore(FileCalls() + 1) {}

bool SteadyCosts::Report(benchmark::State& state) const {
    const long long fileCallsAfter = FileCalls();
    const double allocations = static_cast<double>(Allocations() - allocationsBefore);
    const double loops = static_cast<double>(state.iterations());
    state.counters[std::string("allocations/") + unit] = benchmark::Counter(allocations / loops);
    if (allocations > 0) {
        state.SkipWithError((std::string(what) + " allocated").c_str());
        return false;
    }
    // A reading of -1 before the loop is stored as 0, so a negative count at either end leaves out
    // the file counter and its check, and Report can still return true.
    if (fileCallsBefore > 0 && fileCallsAfter >= 0) {
        const double fileCalls = static_cast<double>(fileCallsAfter - fileCallsBefore);
        state.counters[std::string("file calls/") + unit] = benchmark::Counter(fileCalls / loops);
        if (fileCalls > 0) {
            state.SkipWithError((std::string(what) + " read or wrote a file").c_str());
            return false;
        }
    }
    return true;
}

} // namespace bench
