#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/text/json.h"

namespace velk::diff {

enum class EntryKind {
  setting_added,
  setting_removed,
  setting_changed,
  object_added,
  object_removed,
  object_changed,
  unknown_added,
  unknown_removed,
};

// One value that differs inside a changed object or setting. The path leads from the object (or the
// setting's value) to it: "delay", "timetable.time", "rol_connection_lost[2]"; empty for a setting's whole
// value. An absent side means the key or list element is not there.
struct Change {
  std::string path{};
  std::optional<Json> old_value{};
  std::optional<Json> new_value{};
  bool secret = false;  // a password: its values are never shown
};

struct Entry {
  EntryKind kind = EntryKind::object_changed;
  std::string key{};  // the setting's key or the object's type name; empty for unknown lines
  Json id{};          // the object's id; null for settings and unknown lines
  std::string name{};
  std::string line{};             // an unknown line
  std::optional<Json> value{};    // an added or removed setting's value
  std::vector<Change> changes{};  // a changed object or setting
  bool secret = false;            // an added or removed setting that is a password

  bool is_object() const;
};

struct DiffOptions {
  // The change counters differ whenever anyone changed anything; they are noise unless asked for.
  bool include_counters = false;
};

// What changed from document `a` to document `b`: settings in document order, then objects by type in
// registry order (changed and removed in the order of `a`, then added in the order of `b`), then unknown
// lines. Objects are matched by type and id, never by position; numbers compare by value (25 equals
// 25.0); maps compare by key, whatever the order of their members; unknown lines compare as a multiset.
// Fails with std::invalid_argument when a document is no map.
std::vector<Entry> diff(const Json& a, const Json& b, const DiffOptions& options = {});

}  // namespace velk::diff
