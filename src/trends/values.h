#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/json.h"

namespace velk::trends {

// Milliseconds since 1970-01-01T00:00:00Z: every time in the store, so that the window, velk and a
// controller in another time zone agree on one axis and no change to summer time turns it back.
using Millis = std::int64_t;

// One recorded value of a state record's field. A field's value keeps what the record held: integers
// stay integers and reals reals (25.0 is not 25), and truth values are told from the numbers 0 and 1.
struct Value {
  enum class Kind : std::uint8_t { integer, real, boolean };
  Kind kind = Kind::integer;
  std::int64_t integer = 0;  // integer, or 0 and 1 for a truth value
  double real = 0;

  static Value of_integer(std::int64_t v) { return {Kind::integer, v, 0}; }
  static Value of_real(double v) { return {Kind::real, 0, v}; }
  static Value of_boolean(bool v) { return {Kind::boolean, v ? 1 : 0, 0}; }

  // The value on a chart's axis: truth values as 0 and 1.
  double number() const { return kind == Kind::real ? real : static_cast<double>(integer); }
  bool operator==(const Value&) const = default;
};

// The value as the command-line output writes it: 12, -273.0, 25.100000000000023, true, false.
std::string value_text(const Value& value);

namespace detail {
template <class Visit>
void visit_fields(const Json& map, std::string& path, Visit& visit);
}

// Calls visit(path, value) for every number and truth value of a state record, in the record's order.
// A nested map's members are named by their path, joined with dots: the boiler temperature of a boiler
// adapter is "ot.bt", its failure flag "status.boiler_fail". Texts, nulls and lists are skipped: they are
// no point on a curve (a list of flag names, a pair of bounds, the ids of a radio module's sensors), and
// so are reals that are no number at all (NaN, infinities).
template <class Visit>
void for_each_field(const Json& record, Visit&& visit) {
  if (!record.is_object()) return;
  std::string path;
  detail::visit_fields(record, path, visit);
}

struct FieldValue {
  std::string field;
  Value value;
  bool operator==(const FieldValue&) const = default;
};

// The same fields as a list.
std::vector<FieldValue> record_fields(const Json& record);

namespace detail {

// A number of the record as a value; false for what is no value on a curve.
bool value_of(const Json& member, Value& out);

template <class Visit>
void visit_fields(const Json& map, std::string& path, Visit& visit) {
  const std::size_t length = path.size();
  for (const auto& [key, member] : map.items()) {
    if (length != 0) path += '.';
    path += key;
    if (member.is_object()) {
      visit_fields(member, path, visit);
    } else if (Value value; value_of(member, value)) {
      visit(std::string_view(path), value);
    }
    path.resize(length);
  }
}

}  // namespace detail
}  // namespace velk::trends
