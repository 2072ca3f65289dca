#pragma once

#include <cstdint>
#include <string_view>

#include "core/text/json.h"

// Reading the values handed to the encoders; each failure is an OpenThermError naming what was wrong.
namespace velk::opentherm::detail {

// An integer, a truth value or a real with a whole value. Fails with OpenThermError for anything else
// and for a value beyond 64 bits.
std::int64_t whole_number(const Json& value);

// Any number or truth value as a double. Fails with OpenThermError for anything else.
double real_number(const Json& value);

// A map's member. Fails with OpenThermError when the value is no map or lacks the key.
const Json& member(const Json& value, std::string_view key);

// The two elements of a pair. Fails with OpenThermError when the value is no list of two.
const Json& pair_element(const Json& value, std::size_t index);

}  // namespace velk::opentherm::detail
