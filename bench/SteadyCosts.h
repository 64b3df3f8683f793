#pragma once
// What a steady-state loop (frames, scoring updates) cost beyond time, from construction
// to Report: its heap allocations and file calls as counters per loop, and the benchmark
// skipped when there was any, as the goal is none of either.

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

class SteadyCosts {
public:
    // unit names the counters ("allocations/<unit>", "file calls/<unit>"), what the loop in
    // a skip's reason ("<what> allocated", "<what> read or wrote a file"). Neither is
    // copied: both must outlive Report.
    SteadyCosts(const char* unit, const char* what);

    // Reads both counts before it sets a counter (setting one allocates). False, with the
    // benchmark skipped, when the loop allocated or touched a file.
    bool Report(benchmark::State& state) const;

private:
    const char* unit;
    const char* what;
    uint64_t allocationsBefore;
    // The reading after the loop counts its own read: one more than the count now.
    long long fileCallsBefore;
};

} // namespace bench
