/*
 * Converts JSON values to the plain numbers and members the encoders work with, checking kind and
 * range before any cast. Each rejection goes through fail, which throws and so never returns to
 * the reader that called it.
 */
#include "core/opentherm/encoder_input.h"

#include <cmath>
#include <string>

#include "core/opentherm/opentherm_error.h"
#include "core/text/json_writer.h"

namespace velk::opentherm::detail {
namespace {

// Fails with OpenThermError naming what was wrong and the value.
[[noreturn]] void fail(std::string_view what, const Json& value) {
  std::string shown = text::to_compact_json(value);
  // Keeps the quoted value to 40 bytes at most: 37 of its own plus the three dots.
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  throw OpenThermError(std::string(what) + ": " + shown);
}

constexpr double TWO_POW_63 = 9.223372036854775808e18;

}  // namespace

std::int64_t whole_number(const Json& value) {
  // Unsigned values must be tested first: is_number_integer is true for them too, and would let
  // one above the signed range through unchecked.
  if (value.is_number_unsigned()) {
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      fail("number out of range", value);
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // NaN differs from itself and fails the first test; infinities pass that one and are caught by
    // the range tests.
    if (std::trunc(d) != d || d < -TWO_POW_63 || d >= TWO_POW_63) fail("not a whole number", value);
    return static_cast<std::int64_t>(d);
  }
  fail("not a number", value);
}

double real_number(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  fail("not a number", value);
}

const Json& member(const Json& value, std::string_view key) {
  if (!value.is_object()) fail("not a map", value);
  const auto it = value.find(key);
  if (it == value.end()) fail("missing key '" + std::string(key) + "'", value);
  return *it;
}

const Json& pair_element(const Json& value, std::size_t index) {
  if (!value.is_array() || value.size() != 2) fail("not a pair", value);
  return value[index];
}

}  // namespace velk::opentherm::detail
