// The counters the other benchmarks' zero figures rest on: a counter that missed a kind of
// allocation or file call would print 0 for a frame that allocates. Each kind is made once
// per iteration here and must be counted once.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "AllocationCounter.h"
#include "FileCallCounter.h"

namespace {

// Called through a volatile pointer, so the compiler can neither see nor drop the calls.
void* (*volatile mallocCall)(std::size_t) = std::malloc;
void* (*volatile callocCall)(std::size_t, std::size_t) = std::calloc;
void* (*volatile reallocCall)(void*, std::size_t) = std::realloc;
char* (*volatile strdupCall)(const char*) = strdup;

void CounterCheck(benchmark::State& state) {
    for (auto _ : state) {
        struct Kind {
            const char* name;
            void (*make)();
        } kinds[] = {
            {"malloc", [] { std::free(mallocCall(64)); }},
            {"calloc", [] { std::free(callocCall(8, 8)); }},
            {"realloc", [] { std::free(reallocCall(nullptr, 64)); }},
            // Inside the C library: its own call of malloc.
            {"strdup", [] { std::free(strdupCall("counted")); }},
            {"operator new", [] { benchmark::DoNotOptimize(std::make_unique<int>(1).get()); }},
        };
        for (const Kind& kind : kinds) {
            const uint64_t before = bench::Allocations();
            kind.make();
            if (bench::Allocations() - before != 1) {
                state.SkipWithError(
                    (std::string("the allocation counter missed ") + kind.name).c_str());
            }
        }
        const long long before = bench::FileCalls();
        const int file = open("/proc/self/stat", O_RDONLY);
        char byte = 0;
        const bool read1 = file >= 0 && read(file, &byte, 1) == 1;
        if (file >= 0) {
            close(file);
        }
        // The reading of the count is a read call of its own.
        if (before >= 0 && read1 && bench::FileCalls() - before != 2) {
            state.SkipWithError("the file call counter missed a read");
        }
    }
}

BENCHMARK(CounterCheck)->Iterations(1);

} // namespace
