#include "core/state/command_values.h"

#include "core/text/json_writer.h"

namespace velk::state {

bool true_like(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return false;
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
      return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned:
      return value.get<std::uint64_t>() != 0;
    case Json::value_t::number_float:
      return value.get<double>() != 0;  // NaN counts as set
    case Json::value_t::string:
      return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
      return !value.empty();
    default:
      return true;
  }
}

std::string text_of(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return text::to_compact_json(value);
}

}  // namespace velk::state
