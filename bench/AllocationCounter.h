#pragma once
// Counts the heap allocations of the whole program, so a benchmark can report how many one
// iteration makes: every malloc, calloc and realloc (the C library's own, interposed in
// the benchmark program only, so the shared libraries' calls count too) and every
// operator new (replaced, it allocates through the counted malloc).

#include <cstdint>

namespace bench {

uint64_t Allocations();

} // namespace bench
