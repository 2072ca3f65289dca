#include "core/parser/objects/hardware_rules.h"

#include <string>

#include "core/parser/conversion_error.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

constexpr std::int64_t LOW_HALF_MASK = 0xFFFF;
constexpr std::int64_t HIGH_HALF_MASK = 0xFFFF0000;

// Fails with ConversionError for anything but an integer.
std::int64_t half_of(const Json& half) {
  if (!half.is_number_integer()) throw ConversionError("not a 16-bit half: " + text::to_compact_json(half));
  return integer_of(half);
}

}  // namespace

std::int64_t join_halves(const Json& low, const Json& high) {
  // Shifted as unsigned so that an odd (negative or oversized) high half cannot overflow.
  const auto shifted = static_cast<std::uint64_t>(half_of(high)) << 16;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(half_of(low)) | shifted);
}

std::int64_t low_half(std::int64_t value) {
  return value & LOW_HALF_MASK;
}

std::int64_t high_half(std::int64_t value) {
  return (value & HIGH_HALF_MASK) >> 16;
}

const Json& list_argument(const Json& value) {
  if (!value.is_array()) throw ConversionError("not a list: " + text::to_compact_json(value));
  return value;
}

}  // namespace velk::parser
