#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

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

// The objects of a document that report state, by id, for decoding bursts of state lines without a
// search of the whole document per line. Holds pointers into the document: it must outlive the index
// and stay unchanged.
class StateIndex {
 public:
  explicit StateIndex(const Json& config);

  struct Entry {
    std::size_t type = 0;  // position in the table of types that report state
    const Json* object = nullptr;
  };
  const Entry* find(std::int64_t object_id) const;
  // Without a document nothing is read at all, not even the id of a line.
  bool has_document() const { return has_document_; }

 private:
  bool has_document_ = false;
  std::unordered_map<std::int64_t, Entry> entries_;
};

// The same as above, with the objects looked up in the index of the document; fails with StateError in
// the same cases.
std::optional<ObjectState> parse_state(const StateIndex& index, std::string_view data);

}  // namespace velk::state
