#pragma once

#include <cstdint>

#include "core/parser/value_rules.h"

// Value rules that the input, radio and bus families share.
namespace velk::parser {

// The controller keeps 32-bit values (NTC resistances, calibration voltages) as two parallel lists of
// 16-bit halves. A half must be an integer: join_halves fails with ConversionError for anything else.
std::int64_t join_halves(const Json& low, const Json& high);  // low OR (high shifted left by 16)
std::int64_t low_half(std::int64_t value);                    // bits 0 to 15
std::int64_t high_half(std::int64_t value);                   // bits 16 to 31 of the two's complement

// An argument that must be a list. Fails with ConversionError when it is none.
const Json& list_argument(const Json& value);

}  // namespace velk::parser
