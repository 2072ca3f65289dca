/*
 * Turns members of a JSON state record into typed values, and values into text. The walk over
 * nested maps is the template in the header; it calls value_of for each member that is not a map
 * and passes on those it accepts. record_fields runs that walk and gathers the results.
 */
#include "trends/values.h"

#include <cmath>
#include <limits>

#include "core/text/json_writer.h"

namespace velk::trends {

std::string value_text(const Value& value) {
  switch (value.kind) {
    case Value::Kind::boolean:
      return value.integer != 0 ? "true" : "false";
    case Value::Kind::real:
      return text::format_real(value.real);
    case Value::Kind::integer:
      break;
  }
  return std::to_string(value.integer);
}

std::vector<FieldValue> record_fields(const Json& record) {
  std::vector<FieldValue> fields;
  for_each_field(record, [&](std::string_view field, const Value& value) {
    // The name is copied because the walk hands out a view of one path string that it goes on
    // changing.
    fields.push_back({std::string(field), value});
  });
  return fields;
}

namespace detail {

bool value_of(const Json& member, Value& out) {
  switch (member.type()) {
    case Json::value_t::boolean:
      out = Value::of_boolean(member.get<bool>());
      return true;
    case Json::value_t::number_integer:
      out = Value::of_integer(member.get<std::int64_t>());
      return true;
    case Json::value_t::number_unsigned: {
      const auto unsigned_value = member.get<std::uint64_t>();
      // Beyond the integers SQLite keeps, a real is the nearest the store can do.
      if (unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        // 9223372036854775807 still stays an integer; 9223372036854775808 becomes a real.
        out = Value::of_real(static_cast<double>(unsigned_value));
      } else {
        out = Value::of_integer(static_cast<std::int64_t>(unsigned_value));
      }
      return true;
    }
    case Json::value_t::number_float: {
      const double real = member.get<double>();
      // False leaves `out` untouched, and the walk then skips the member.
      if (!std::isfinite(real)) return false;
      out = Value::of_real(real);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace detail
}  // namespace velk::trends
