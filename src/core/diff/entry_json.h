#pragma once

#include <vector>

#include "core/diff/diff.h"

namespace velk::diff {

// The name of an entry kind in the page's JSON: "object_changed"...
const char* kind_name(EntryKind kind);

// An entry as the page receives it, for example
//   {"kind": "object_changed", "type": "pumps", "id": 5, "name": "Насос",
//    "changes": [{"path": "delay", "old": 90000, "new": 60000}]}
// A setting entry has "key" instead of "type", "id" and "name"; an added or removed setting has "value";
// an unknown line has "line". A side that is absent has no "old" or "new"; a password has neither but
// "secret": true, and an added or removed password setting's value is "***".
Json entry_to_json(const Entry& entry);
Json entries_to_json(const std::vector<Entry>& entries);

}  // namespace velk::diff
