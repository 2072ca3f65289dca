#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/text/json.h"

namespace velk::state {

struct ObjectState {
  std::int64_t object_id = 0;
  Json record;

  // [object id, record], as the page receives it.
  Json to_json() const { return Json::array({object_id, record}); }
};

// Decodes one text from the controller against the configuration document it describes. Gives nothing
// for a document that is null or empty, for a text that is no state line ("#Y" + id + "$" + fields, no
// "!") and for an id that no object of a type reporting state holds. Fails with StateError (ParsingError
// for a missing "$") when the id is no decimal integer or the fields do not fit the object's type.
std::optional<ObjectState> parse_state(const Json& config, std::string_view data);

}  // namespace velk::state
