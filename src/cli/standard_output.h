#pragma once

#include <cstdio>

namespace velk::cli {

// Standard output is buffered, and the system says only when the buffer goes out whether there was room
// for it (a full disk, a device that takes nothing). Without these a command would print half its result
// and still exit 0.

// Fails with std::runtime_error when not everything written to `out` arrived: flushes it first.
void finish_output(std::FILE* out);
// The same for std::cout and the standard output it writes through.
void finish_standard_output();

}  // namespace velk::cli
