/*
 * Turns a JSON argument into command text, giving strings without their JSON quotes.
 */
#include "core/state/command_values.h"

#include "core/text/json_writer.h"

namespace velk::state {

std::string text_of(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return text::to_compact_json(value);
}

}  // namespace velk::state
