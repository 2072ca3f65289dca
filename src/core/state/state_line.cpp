/*
 * Cuts a state line into fields and converts them to numbers. The free functions report a bad text
 * through an empty optional or a status, while the two field classes turn such results, and the
 * conversion errors of the shared parser rules, into StateError with the position of the field.
 * CommaFields converts a field only when it is asked for, whereas ArgumentFields decodes the whole
 * list on construction.
 */
#include "core/state/state_line.h"

#include <charconv>
#include <cmath>

#include "core/parser/arguments.h"
#include "core/parser/conversion_error.h"
#include "core/parser/value_rules.h"
#include "core/state/state_error.h"
#include "core/text/json_writer.h"

namespace velk::state {
namespace {

std::string_view trim_blanks(std::string_view text) {
  // The range from '\t' to '\r' also takes in line feed, vertical tab and form feed.
  const auto is_blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string shown(const Json& value) {
  std::string text = text::to_compact_json(value);
  // 37 characters plus three dots keep a shortened value at the limit of 40.
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

std::string element_name(std::size_t index) {
  return "element " + std::to_string(index);
}

// Conversions of the shared rules fail with their own error; a state line reports them as its own.
template <class Convert>
auto converted(std::size_t index, Convert&& convert) {
  try {
    return convert();
  } catch (const parser::ConversionError& e) {
    throw StateError(element_name(index) + ": " + e.what());
  }
}

}  // namespace

std::optional<std::string_view> field_text_of(std::string_view line) {
  const auto dollar = line.find('$');
  if (dollar == std::string_view::npos) return std::nullopt;
  // A "$" at the very end leaves an empty text, not nothing: "#Y5$" gives "", and "#Y5$1,2$x"
  // gives "1,2".
  const std::string_view after = line.substr(dollar + 1);
  return after.substr(0, after.find('$'));
}

DecimalStatus parse_decimal(std::string_view text, std::int64_t& out) {
  text = trim_blanks(text);
  // std::from_chars accepts a leading minus but no plus, so one plus is removed by hand; "++5"
  // stays invalid.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return DecimalStatus::invalid;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // This test comes before the range test so that a huge number followed by other characters
  // counts as invalid, not as out of range. std::from_chars leaves `out` unchanged in both failure
  // cases without a usable value.
  if (end != text.data() + text.size()) return DecimalStatus::invalid;
  if (ec == std::errc::result_out_of_range) return DecimalStatus::out_of_range;
  return ec == std::errc() ? DecimalStatus::ok : DecimalStatus::invalid;
}

// The fields are views, so the characters behind `text` must outlive this object. An empty text
// still gives one empty field, and "1,,2" gives three. Filling only appends: an empty field that
// is present stays empty and fails in integer().
CommaFields::CommaFields(std::string_view text, std::size_t filled_to) {
  for (std::size_t start = 0;;) {
    const auto comma = text.find(',', start);
    fields_.push_back(
        text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  while (fields_.size() < filled_to) fields_.push_back("0");
}

std::int64_t CommaFields::integer(std::size_t index) const {
  if (index >= fields_.size()) {
    throw StateError("field " + std::to_string(index) + " is missing: the line has " +
                     std::to_string(fields_.size()) + " fields");
  }
  std::int64_t value = 0;
  switch (parse_decimal(fields_[index], value)) {
    case DecimalStatus::ok:
      return value;
    case DecimalStatus::out_of_range:
      throw StateError("field " + std::to_string(index) + " is out of range: " + std::string(fields_[index]));
    case DecimalStatus::invalid:
      break;
  }
  throw StateError("field " + std::to_string(index) + " is not a decimal integer: '" +
                   std::string(fields_[index]) + "'");
}

ArgumentFields::ArgumentFields(std::string_view text) {
  try {
    list_ = parser::decode_arguments(text);
  } catch (const parser::ConversionError& e) {
    throw StateError(std::string("the fields are no argument list: ") + e.what());
  }
}

const Json& ArgumentFields::at(std::size_t index) const {
  if (index >= list_.size()) {
    throw StateError(element_name(index) + " is missing: the list has " + std::to_string(list_.size()) +
                     " elements");
  }
  // The reference points into this object's own list and is valid only as long as the object
  // lives.
  return list_[index];
}

std::int64_t ArgumentFields::bits(std::size_t index) const {
  return whole_number_for_bits(at(index), element_name(index));
}

double ArgumentFields::number(std::size_t index) const {
  const Json& element = at(index);
  return converted(index, [&] { return parser::number_of(element); });
}

std::int64_t ArgumentFields::integer(std::size_t index) const {
  const Json& element = at(index);
  return converted(index, [&] { return parser::integer_of(element); });
}

std::int64_t whole_number_for_bits(const Json& value, std::string_view what) {
  if (value.is_number_integer() || value.is_boolean()) {
    try {
      return parser::integer_of(value);
    } catch (const parser::ConversionError&) {
      // an unsigned value beyond 64 signed bits: reported below
    }
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // The comparison with trunc rejects fractions and NaN, and the bounds reject infinities. The
    // upper bound is exclusive because 2^63 is a valid double but does not fit in int64_t, where
    // the cast would be undefined.
    if (std::trunc(d) == d && d >= -9.223372036854775808e18 && d < 9.223372036854775808e18) {
      return static_cast<std::int64_t>(d);
    }
  }
  throw StateError(std::string(what) + " is no whole number: " + shown(value));
}

bool bit(std::int64_t value, int n) {
  // `n` must lie between 0 and 63, as a wider shift is undefined. For value 12 bits 2 and 3 are
  // set, and bits 0 and 1 are not.
  return (static_cast<std::uint64_t>(value) >> n & 1u) != 0;
}

double temperature_of(double tenths_of_kelvin) {
  // The offset is a whole 273, so 2730 gives exactly 0 and 2731 about 0.1.
  return tenths_of_kelvin / 10 - 273;
}

}  // namespace velk::state
