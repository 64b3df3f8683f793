#pragma once
// Counts the heap allocations of the whole program (global operator new replaced), so a
// benchmark can report how many one iteration makes.

#include <cstdint>

namespace bench {

uint64_t Allocations();

} // namespace bench
