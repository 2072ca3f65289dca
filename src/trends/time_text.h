#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "trends/values.h"

namespace velk::trends {

// The current time, from the system clock.
Millis now_millis();

// ISO 8601 in UTC with milliseconds: "2026-12-15T10:00:00.123Z".
std::string utc_text(Millis time);

// A time in ISO 8601: a date ("2026-12-15"), or a date and a time of day to the minute, the second or
// any fraction of a second ("2026-12-15T10:00", "2026-12-15 10:00:00.5"), then "Z", an offset from UTC
// ("+03:00", "+0300", "-05") or nothing, which is taken as UTC, like the times the store gives. Nothing
// for anything else, a 30 February or a 24:00 included.
std::optional<Millis> parse_time(std::string_view text);

}  // namespace velk::trends
