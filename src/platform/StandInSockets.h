#pragma once
// Fault injection of the socket stand-in (Linux build only): the next `count` socket
// creations fail as the system's would when it has no socket left.

namespace standin {

void FailNextSocketCreations(int count);

} // namespace standin
