#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/json.h"

// Reading the parts of a state line: "#Y" + object id + "$" + field text [+ "$" + ignored].
namespace velk::state {

// The text between the first "$" and the next one (or the end); nothing when the line has no "$".
std::optional<std::string_view> field_text_of(std::string_view line);

// A decimal integer with an optional sign and surrounding blanks, as the controller writes numbers.
enum class DecimalStatus { ok, invalid, out_of_range };
DecimalStatus parse_decimal(std::string_view text, std::int64_t& out);

// The field text cut at every ",". A field is read as a decimal integer only when a rule uses it.
class CommaFields {
 public:
  // Lines of some types may stop early: missing fields up to `filled_to` read as 0.
  explicit CommaFields(std::string_view text, std::size_t filled_to = 0);

  // Fails with StateError when the field is missing or is no decimal integer.
  std::int64_t integer(std::size_t index) const;

 private:
  std::vector<std::string_view> fields_;
};

// The field text decoded as an argument list.
class ArgumentFields {
 public:
  // Fails with StateError when the text is no argument list.
  explicit ArgumentFields(std::string_view text);

  std::size_t size() const { return list_.size(); }
  // Fails with StateError when the list is too short.
  const Json& at(std::size_t index) const;
  // The element as a whole number for its bits: an integer, a truth value or a whole real. Fails with
  // StateError when the list is too short or the element is none of them.
  std::int64_t bits(std::size_t index) const;
  // The element as a number for arithmetic; a truth value counts as 0 or 1. Fails with StateError when
  // the list is too short or the element is no number.
  double number(std::size_t index) const;
  // The element by integer coercion (a real cut toward zero, a decimal text read). Fails with StateError
  // when the list is too short or the element is no integer.
  std::int64_t integer(std::size_t index) const;

 private:
  Json list_;
};

// A whole number for a bit test: an integer, a truth value or a real without fraction. Fails with
// StateError, naming `what`, for anything else.
std::int64_t whole_number_for_bits(const Json& value, std::string_view what);

bool bit(std::int64_t value, int n);

// Tenths of a kelvin to degrees Celsius, always a real.
double temperature_of(double tenths_of_kelvin);

// The controller's reading when a sensor gives no value.
inline constexpr std::int64_t SENSOR_FAULT = 65535;

}  // namespace velk::state
