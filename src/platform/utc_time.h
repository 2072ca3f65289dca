#pragma once

#include <ctime>
#include <string>

namespace velk::platform {

// `time` in UTC as strftime writes it with `format` ("%Y-%m-%dT%H:%M:%SZ"): the thread-safe gmtime of each
// system behind one call.
std::string utc_time_text(std::time_t time, const char* format);

}  // namespace velk::platform
