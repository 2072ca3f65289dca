#pragma once

#include <string_view>

#include "core/text/json.h"

namespace velk::state {

// A boiler adapter's whole state line ("#Y" + id + "$" + at least 20 numbers) to its record:
// {"ot": decoded OpenTherm values, "status": {...}, "mode": {...}, "flags": {...}}.
// Fails with ParsingError when the line has no "$", with StateError for any other fault.
Json parse_boiler_state(std::string_view line);

}  // namespace velk::state
