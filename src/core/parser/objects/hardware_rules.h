#pragma once

#include <cstdint>

#include "core/parser/value_rules.h"

// Value rules that the input, radio and bus families share.
namespace velk::parser {

// The controller keeps 32-bit values (NTC resistances, calibration voltages) as two parallel lists of
// 16-bit halves. A half must be an integer; anything else fails.
std::int64_t join_halves(const Json& low, const Json& high);  // low OR (high shifted left by 16)
std::int64_t low_half(std::int64_t value);                    // bits 0 to 15
std::int64_t high_half(std::int64_t value);                   // bits 16 to 31 of the two's complement

// An argument that must be a list.
const Json& list_argument(const Json& value);

namespace rule {

// Nearest whole number, ties to even, of a number or numeric text.
Json rounded(const Json& x);

inline constexpr auto minutes_of_integer = chain<integer, minutes_read>;
inline constexpr auto tenths_of_integer = chain<integer, tenths_read>;
inline constexpr auto optional_temperature_of_integer = chain<integer, optional_temperature_read>;

}  // namespace rule
}  // namespace velk::parser
