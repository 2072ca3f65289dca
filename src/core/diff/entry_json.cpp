/*
 * Converts diff entries to JSON, choosing the members of each object by the entry's kind. Secret
 * values are held back on two paths: whole setting values pass through without_secrets, while
 * changes rely on their secret flag.
 */
#include "core/diff/entry_json.h"

#include "core/diff/secrets.h"

namespace velk::diff {

const char* kind_name(EntryKind kind) {
  switch (kind) {
    case EntryKind::setting_added:
      return "setting_added";
    case EntryKind::setting_removed:
      return "setting_removed";
    case EntryKind::setting_changed:
      return "setting_changed";
    case EntryKind::object_added:
      return "object_added";
    case EntryKind::object_removed:
      return "object_removed";
    case EntryKind::object_changed:
      return "object_changed";
    case EntryKind::unknown_added:
      return "unknown_added";
    case EntryKind::unknown_removed:
      return "unknown_removed";
  }
  // Reached only by a value outside the enumerators; with no default case, compilers can warn when
  // a new kind is left out of the switch.
  return "";
}

Json entry_to_json(const Entry& entry) {
  Json out = Json::object();
  out["kind"] = kind_name(entry.kind);
  if (entry.is_object()) {
    out["type"] = entry.key;
    out["id"] = entry.id;
    if (!entry.name.empty()) out["name"] = entry.name;
  } else if (entry.kind == EntryKind::unknown_added || entry.kind == EntryKind::unknown_removed) {
    out["line"] = entry.line;
  } else {
    out["key"] = entry.key;
  }
  if (entry.value) out["value"] = without_secrets(entry.key, *entry.value);
  // The kind decides, not whether the list is empty, so a changed entry has a "changes" array in
  // every case.
  if (entry.kind == EntryKind::setting_changed || entry.kind == EntryKind::object_changed) {
    Json changes = Json::array();
    for (const Change& change : entry.changes) {
      // The double braces make an object with one member, "path", to which the sides are added
      // below.
      Json item = {{"path", change.path}};
      if (change.secret) {
        item["secret"] = true;
      } else {
        // The test is for presence, not for null: an old value of JSON null is written as "old":
        // null, an absent one gets no member.
        if (change.old_value) item["old"] = *change.old_value;
        if (change.new_value) item["new"] = *change.new_value;
      }
      changes.push_back(std::move(item));
    }
    out["changes"] = std::move(changes);
  }
  return out;
}

Json entries_to_json(const std::vector<Entry>& entries) {
  Json out = Json::array();
  for (const Entry& entry : entries) out.push_back(entry_to_json(entry));
  return out;
}

}  // namespace velk::diff
