#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velk::bench {

// A configuration text of the device settings and `object_count` object lines that cycle through every
// object type, with ids counting up from `first_id` and names made distinct. The same count always gives
// the same text.
std::string generate_config_text(std::size_t object_count, long first_id = 1000);

// Objects of the types that report state, and one state line for each object.
struct StateBurst {
  std::string config_text;
  std::vector<std::string> lines;
};

// `line_count` state lines over as many objects, cycling through every type that reports state.
StateBurst generate_state_burst(std::size_t line_count);

}  // namespace velk::bench
