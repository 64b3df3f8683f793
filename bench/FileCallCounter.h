#pragma once
// The read and write calls the process has made so far (Linux's I/O accounting), so a
// benchmark can report how many files one iteration reads or writes. Socket sends and
// receives are not counted there.

namespace bench {

// The count so far, or -1 where the system keeps none. Reading it costs one read call of
// its own.
long long FileCalls();

} // namespace bench
