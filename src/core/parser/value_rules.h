#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text/json.h"

// The value conversions that the object converters share. Reading rules take an argument of an object
// line and give the document value; writing rules do the reverse. Every failure is a ConversionError.
namespace velk::parser {

// An integer stays; true/false give 1/0; a real is cut toward zero; a text is a decimal integer with an
// optional sign and surrounding white space. Fails with ConversionError for anything else and for an
// integer beyond 64 bits.
std::int64_t integer_of(const Json& value);

// A number or truth value as a double; a text as a decimal real. Fails with ConversionError for anything
// else.
double real_of(const Json& value);

// A number or truth value as a double, the way arithmetic on a read argument sees it. Fails with
// ConversionError for a text or anything else.
double number_of(const Json& value);

// Whether a value is a number (or truth value) equal to `number`.
bool equals_number(const Json& value, double number);

// The integer a bit register or a packed byte holds: as integer_of, except that a real with a fraction
// fails with ConversionError instead of being cut toward zero, since the bits written would not be the
// value the page shows.
std::int64_t whole_of(const Json& value);

// The bits of a bit register, a set of flags or packed bytes that a converter masks or unpacks: an
// integer's two's complement (an unsigned one up to 64 bits), a truth value as 1 or 0, a real as whole_of
// takes it. Fails with ConversionError for a real that whole_of refuses, as no bits hold a fraction, and for
// a text or anything else, which holds no bits at all.
std::uint64_t whole_bits(const Json& value);

// whole_of of a value that the line keeps in fewer bits: one outside low to high fails with
// ConversionError, naming the range, since reading would give back other bits than the page gave.
std::int64_t whole_within(const Json& value, std::int64_t low, std::int64_t high);

// Nearest integer, ties to even. Fails with ConversionError for values that are not finite or do not fit
// 64 bits.
std::int64_t round_half_even(double value);

// The element at `index`, or `fallback` when the list is too short. A present null stays null.
Json get_value(const Json& list, std::size_t index, const Json& fallback = nullptr);

// What the page means by "on": anything but false, null, a zero number, the empty text, an empty list or
// an empty map.
bool is_true_like(const Json& value);

// A member of a map. Fails with ConversionError, naming the key, when it is missing or the value is no map.
const Json& required_member(const Json& map, std::string_view key);

// null for a value equal to 0 (0, 0.0, false), else the value.
Json zero_to_none(const Json& value);

// {"rest": [elements from `start` on]} when there are any, else an empty map.
Json add_rest(const Json& list, std::size_t start);

std::int64_t author_bits(std::int64_t author);
std::int64_t get_author(std::int64_t number);

// Signed tenths in one byte: below 128 gives v / 10, otherwise -(256 - v) / 10. Fails with ConversionError
// when `raw` is no number from 0 to 255.
double parse_calibration_shift(const Json& raw);

// Each rule fails with ConversionError when the value is not of the kind it converts, except pass,
// zero_when_unset, unassigned_channel_read/_write and optional_reference_read/_write, which take anything.
namespace rule {

using Rule = Json (*)(const Json&);

Json pass(const Json& v);
Json integer(const Json& v);  // integer_of as a value
Json real(const Json& v);     // real_of as a value
Json rounded(const Json& x);  // nearest whole number, ties to even, of a number or numeric text
Json whole(const Json& x);    // whole_of as a value: bit registers
Json byte(const Json& x);     // whole_within 0 to 255 as a value
// A bit register or a set of flags that passes as it stands, except a real that whole_of refuses: no bits
// hold its fraction, so the page would show a value the controller cannot keep.
Json bits(const Json& x);
// Keys the editor may leave unset (absent, null, 0, the empty text, false) are written as 0.
Json zero_when_unset(const Json& x);

Json unassigned_channel_read(const Json& v);           // 255 gives -1
Json unassigned_channel_write(const Json& x);          // -1 gives 255
Json optional_reference_read(const Json& v);           // 0 gives null
Json optional_reference_write(const Json& x);          // null or 0 gives 0
Json optional_reference_write_integer(const Json& x);  // as above, integer of any other value
Json temperature_read(const Json& v);                  // tenths of a kelvin to degrees Celsius
Json temperature_write(const Json& x);
Json optional_temperature_read(const Json& v);   // 0 gives ""
Json optional_temperature_write(const Json& x);  // "" or null gives 0
Json tenths_read(const Json& v);
Json tenths_write(const Json& x);
Json hundredths_read(const Json& v);
Json hundredths_write(const Json& x);
Json milliseconds_read(const Json& v);  // milliseconds to seconds
Json milliseconds_write(const Json& x);
Json minutes_read(const Json& v);  // milliseconds to minutes
Json minutes_write(const Json& x);
Json signed_shift_read(const Json& v);
Json signed_shift_write(const Json& x);  // fails with ConversionError outside -12.8 to 12.7

// Two rules applied one after the other: chain<integer, milliseconds_read>.
template <Rule First, Rule Second>
Json chain(const Json& v) {
  return Second(First(v));
}

// The integer of an argument, then a rule: most arguments are read this way.
inline constexpr Rule seconds_of_integer = chain<integer, milliseconds_read>;
inline constexpr Rule minutes_of_integer = chain<integer, minutes_read>;
inline constexpr Rule tenths_of_integer = chain<integer, tenths_read>;
inline constexpr Rule temperature_of_integer = chain<integer, temperature_read>;
inline constexpr Rule optional_temperature_of_integer = chain<integer, optional_temperature_read>;
inline constexpr Rule reference_of_integer = chain<integer, optional_reference_read>;

}  // namespace rule
}  // namespace velk::parser
