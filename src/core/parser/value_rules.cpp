/*
 * Converts single JSON values between the raw numbers of a configuration line and the forms a
 * document holds, throwing ConversionError for a value that does not fit. The basic conversions
 * differ in what they accept: number_of takes numbers and booleans, real_of and integer_of also
 * parse text, and whole_of adds a refusal of fractions. The functions in namespace rule are thin
 * combinations of these with one shared shape, Json in and Json out, so that callers can pass them
 * as a field's conversion. A _read rule turns a stored number into its document form and the
 * matching _write rule turns it back, so the two must change together. No state is kept between
 * calls.
 */
#include "core/parser/value_rules.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "core/parser/conversion_error.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

// Keeps error messages short: a text over 40 bytes is cut to 37 plus three dots, which makes 40
// again.
std::string describe(const Json& value) {
  std::string text = text::to_compact_json(value);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// Fails with ConversionError naming what was wrong and the value.
[[noreturn]] void fail(const char* what, const Json& value) {
  throw ConversionError(std::string(what) + ": " + describe(value));
}

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view trim_ascii_space(std::string_view text) {
  const auto is_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Only the first text is lowered, so the second must already be in lower case.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// A real from text the way people write them: optional sign, digits, fraction, exponent; also the
// spelled-out infinities and NaN.
bool parse_real_text(std::string_view text, double& out) {
  text = trim_ascii_space(text);
  if (text.empty()) return false;
  std::string_view body = text;
  const bool negative = body.front() == '-';
  if (body.front() == '+' || body.front() == '-') body.remove_prefix(1);
  if (iequals(body, "inf") || iequals(body, "infinity")) {
    out = negative ? -INFINITY : INFINITY;
    return true;
  }
  if (iequals(body, "nan")) {
    out = NAN;
    return true;
  }
  // The sign is already taken off, and from_chars would accept a minus of its own, so a second
  // sign such as "--5" has to be refused here.
  if (body.empty() || body.front() == '+' || body.front() == '-') return false;
  double value = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (end != body.data() + body.size()) return false;
  // from_chars leaves the value untouched when the number does not fit a double, so the exponent's
  // sign picks the result: 1e-400 becomes 0 and 1e400 infinity.
  if (ec == std::errc::result_out_of_range) {
    const auto e = body.find_first_of("eE");
    const bool underflow = e != std::string_view::npos && body.substr(e + 1).starts_with('-');
    value = underflow ? 0.0 : INFINITY;
  } else if (ec != std::errc()) {
    return false;
  }
  out = negative ? -value : value;
  return true;
}

Json divided(const Json& v, double divisor) {
  return number_of(v) / divisor;
}

// Takes numeric text as well, which divided refuses: 1.5 or "1.5" with factor 10 gives 15.
Json multiplied_and_rounded(const Json& x, double factor) {
  return round_half_even(real_of(x) * factor);
}

}  // namespace

// A real loses its fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. Text gets no such
// leniency: "2.9" fails, because the digits must reach the end of the text. Use whole_of where a
// lost fraction would matter.
std::int64_t integer_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
      return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
      const auto u = value.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(INT64_MAX)) fail("integer out of range", value);
      return static_cast<std::int64_t>(u);
    }
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_float: {
      const double d = std::trunc(value.get<double>());
      // The upper bound is 2^63 itself and is excluded, as the largest 64-bit integer has no exact
      // double. Casting a real outside these bounds would be undefined behaviour.
      if (!std::isfinite(d) || d < -9.223372036854775808e18 || d >= 9.223372036854775808e18) {
        fail("not an integer", value);
      }
      return static_cast<std::int64_t>(d);
    }
    case Json::value_t::string: {
      std::string_view text = trim_ascii_space(value.get_ref<const std::string&>());
      // from_chars does not accept a leading plus, so it is dropped first.
      if (text.starts_with('+')) text.remove_prefix(1);
      std::int64_t result = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), result);
      if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        fail("not an integer", value);
      return result;
    }
    default:
      fail("not an integer", value);
  }
}

// 3.0 passes as 3 and 3.5 fails. NaN fails here too, as it differs from itself, while an infinity
// equals its own truncation and is refused by integer_of.
std::int64_t whole_of(const Json& value) {
  if (value.is_number_float() && std::trunc(value.get<double>()) != value.get<double>()) {
    fail("not a whole number", value);
  }
  return integer_of(value);
}

// Keeps the full 64-bit pattern: unsigned values above the signed range pass unchanged, and -1
// becomes 64 set bits. Text is refused even when it spells a number, unlike in whole_of.
std::uint64_t whole_bits(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_unsigned:
      return value.get<std::uint64_t>();
    case Json::value_t::number_integer:
      return static_cast<std::uint64_t>(value.get<std::int64_t>());
    case Json::value_t::boolean:
    case Json::value_t::number_float:
      return static_cast<std::uint64_t>(whole_of(value));
    default:
      fail("not an integer", value);
  }
}

std::int64_t whole_within(const Json& value, std::int64_t low, std::int64_t high) {
  const std::int64_t whole = whole_of(value);
  if (whole < low || whole > high) {
    throw ConversionError("outside " + std::to_string(low) + " to " + std::to_string(high) + ": " +
                          describe(value));
  }
  return whole;
}

double real_of(const Json& value) {
  if (value.is_string()) {
    double result = 0;
    if (!parse_real_text(value.get_ref<const std::string&>(), result)) fail("not a number", value);
    return result;
  }
  return number_of(value);
}

double number_of(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_integer:
      return static_cast<double>(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return static_cast<double>(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::boolean:
      return value.get<bool>() ? 1.0 : 0.0;
    default:
      fail("not a number", value);
  }
}

// Text and null equal no number, so "0" is not treated as 0, whereas false equals 0 and true
// equals 1.
bool equals_number(const Json& value, double number) {
  if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>()) == number;
  if (value.is_number() || value.is_boolean()) return number_of(value) == number;
  return false;
}

// A tie goes to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// The range is checked after rounding, since the rounded value is the one that gets cast.
std::int64_t round_half_even(double value) {
  if (!std::isfinite(value)) fail("cannot be rounded", value);
  const double rounded = std::nearbyint(value);
  if (rounded < -9.223372036854775808e18 || rounded >= 9.223372036854775808e18) {
    fail("number out of range", value);
  }
  return static_cast<std::int64_t>(rounded);
}

Json get_value(const Json& list, std::size_t index, const Json& fallback) {
  return index < list.size() ? list[index] : fallback;
}

// Text counts as true whenever it is not empty, so "0" and "false" are both true.
bool is_true_like(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return false;
    case Json::value_t::string:
      return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
      return !value.empty();
    default:
      return !equals_number(value, 0);
  }
}

// Returns a reference into the map, which must outlive its use. A key holding null counts as
// present.
const Json& required_member(const Json& map, std::string_view key) {
  if (!map.is_object()) throw ConversionError("not a map, so it has no key '" + std::string(key) + "'");
  const auto it = map.find(key);
  if (it == map.end()) throw ConversionError("key '" + std::string(key) + "' is missing");
  return *it;
}

Json zero_to_none(const Json& value) {
  return equals_number(value, 0) ? Json(nullptr) : value;
}

// The "rest" key appears only when there are extra elements: three elements with start 2 give a
// list of the last one, with start 3 an empty object.
Json add_rest(const Json& list, std::size_t start) {
  Json result = Json::object();
  if (list.size() > start)
    result["rest"] = Json(list.begin() + static_cast<std::ptrdiff_t>(start), list.end());
  return result;
}

// Leaves the low 12 bits zero, and get_author drops those bits again: author 3 gives 12288, and
// 12290 still gives author 3.
std::int64_t author_bits(std::int64_t author) {
  return author << 12;
}
std::int64_t get_author(std::int64_t number) {
  return number >> 12;
}

double parse_calibration_shift(const Json& raw) {
  const double v = number_of(raw);
  // The controller keeps the shift in one byte. Anything else is a damaged line: read as it stands it
  // would give a shift that writes back as yet another value, so every save would change it again.
  if (!(v >= 0 && v <= 255)) fail("calibration shift outside one byte (0 to 255)", raw);
  // Bytes from 128 up stand for negative tenths: 127 gives 12.7, 128 gives -12.8 and 246 gives
  // -(256 - 246) / 10 = -1.
  return v < 128 ? v / 10 : -(256 - v) / 10;
}

namespace rule {

Json pass(const Json& v) {
  return v;
}
Json integer(const Json& v) {
  return integer_of(v);
}
Json real(const Json& v) {
  return real_of(v);
}
Json rounded(const Json& x) {
  return round_half_even(real_of(x));
}
Json whole(const Json& x) {
  return whole_of(x);
}
// Numeric text such as "12" passes too, so a caller that wants real numbers only must check with
// number_of first, as packed_time_write does.
Json byte(const Json& x) {
  return whole_within(x, 0, 255);
}
Json bits(const Json& x) {
  // Called only for its failure on a fraction; the value itself is returned unconverted, so text
  // and null pass through.
  if (x.is_number_float()) whole_of(x);
  return x;
}
Json zero_when_unset(const Json& x) {
  const bool empty_text = x.is_string() && x.get_ref<const std::string&>().empty();
  return x.is_null() || empty_text || equals_number(x, 0) ? Json(0) : x;
}

Json unassigned_channel_read(const Json& v) {
  return equals_number(v, 255) ? Json(-1) : v;
}
Json unassigned_channel_write(const Json& x) {
  return equals_number(x, -1) ? Json(255) : x;
}

Json optional_reference_read(const Json& v) {
  return zero_to_none(v);
}
Json optional_reference_write(const Json& x) {
  return x.is_null() || equals_number(x, 0) ? Json(0) : x;
}
// Unlike optional_reference_write, this forces an integer: "7" becomes 7 and 5.7 becomes 5.
Json optional_reference_write_integer(const Json& x) {
  return x.is_null() || equals_number(x, 0) ? Json(0) : Json(integer_of(x));
}

// The stored number counts tenths from -273 °C: 2935 reads as 20.5, and temperature_write makes
// (20.5 + 273) * 10 = 2935 of it.
Json temperature_read(const Json& v) {
  return number_of(v) / 10 - 273;
}
Json temperature_write(const Json& x) {
  return round_half_even((real_of(x) + 273) * 10);
}

// A stored 0 means unset and reads as an empty text instead of -273; writing turns an empty text
// or null back into 0.
Json optional_temperature_read(const Json& v) {
  return equals_number(v, 0) ? Json("") : temperature_read(v);
}
Json optional_temperature_write(const Json& x) {
  if (x.is_null() || (x.is_string() && x.get_ref<const std::string&>().empty())) return 0;
  return temperature_write(x);
}

Json tenths_read(const Json& v) {
  return divided(v, 10);
}
Json tenths_write(const Json& x) {
  return multiplied_and_rounded(x, 10);
}
Json hundredths_read(const Json& v) {
  return divided(v, 100);
}
Json hundredths_write(const Json& x) {
  return multiplied_and_rounded(x, 100);
}
Json milliseconds_read(const Json& v) {
  return divided(v, 1000);
}
Json milliseconds_write(const Json& x) {
  return multiplied_and_rounded(x, 1000);
}
Json minutes_read(const Json& v) {
  return divided(v, 60000);
}
Json minutes_write(const Json& x) {
  return multiplied_and_rounded(x, 60000);
}

Json signed_shift_read(const Json& v) {
  return parse_calibration_shift(v);
}
Json signed_shift_write(const Json& x) {
  const std::int64_t s = round_half_even(real_of(x) * 10);
  // The byte holds -128 to 127 tenths; beyond them it would read back as another shift, or not at all.
  if (s < -128 || s > 127) fail("calibration shift outside -12.8 to 12.7", x);
  // Negative tenths wrap into the upper half of the byte: -1.0 gives -10, stored as 246, which
  // parse_calibration_shift reads back as -1.
  return s >= 0 ? s : 256 + s;
}

}  // namespace rule
}  // namespace velk::parser
