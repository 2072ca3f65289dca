#pragma once

#include <nlohmann/json.hpp>

namespace velk {

// Documents keep their members in insertion order and tell integers from reals, like the page and the
// controller's files expect.
using Json = nlohmann::ordered_json;

}  // namespace velk
