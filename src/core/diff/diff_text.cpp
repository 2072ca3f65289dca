#include "core/diff/diff_text.h"

#include <string_view>

#include "core/diff/secrets.h"
#include "core/diff/type_labels.h"

namespace velk::diff {
namespace {

constexpr std::string_view SETTINGS_HEADING = "Настройки устройства";
constexpr std::string_view UNKNOWN_HEADING = "Нераспознанные строки";
constexpr std::string_view ABSENT = "нет";
constexpr std::string_view SECRET_CHANGED = "изменён";

std::string show(const std::optional<Json>& value) {
  if (!value) return std::string(ABSENT);
  return value->dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string_view heading_of(const Entry& entry) {
  if (entry.is_object()) return type_label(entry.key);
  if (entry.kind == EntryKind::unknown_added || entry.kind == EntryKind::unknown_removed)
    return UNKNOWN_HEADING;
  return SETTINGS_HEADING;
}

char mark_of(EntryKind kind) {
  switch (kind) {
    case EntryKind::setting_added:
    case EntryKind::object_added:
    case EntryKind::unknown_added:
      return '+';
    case EntryKind::setting_removed:
    case EntryKind::object_removed:
    case EntryKind::unknown_removed:
      return '-';
    default:
      return '~';
  }
}

std::string describe_changes(const std::vector<Change>& changes) {
  std::string out;
  for (const Change& change : changes) {
    if (!out.empty()) out += "; ";
    if (!change.path.empty()) out += change.path + ": ";
    if (change.secret) {
      out += SECRET_CHANGED;
    } else {
      out += show(change.old_value) + " → " + show(change.new_value);
    }
  }
  return out;
}

std::string describe(const Entry& entry) {
  std::string line;
  if (entry.is_object()) {
    line = "#" + show(entry.id);
    if (!entry.name.empty()) line += " «" + entry.name + "»";
  } else if (entry.kind == EntryKind::unknown_added || entry.kind == EntryKind::unknown_removed) {
    return entry.line;
  } else {
    line = entry.key;
  }
  if (entry.value) line += ": " + show(without_secrets(entry.key, *entry.value));
  if (!entry.changes.empty()) {
    // A setting whose whole value changed reads "key: old → new".
    line += ": " + describe_changes(entry.changes);
  }
  return line;
}

}  // namespace

std::string diff_text(const std::vector<Entry>& entries) {
  std::string out;
  std::string_view current;
  bool first = true;
  for (const Entry& entry : entries) {
    const std::string_view heading = heading_of(entry);
    if (first || heading != current) {
      out += heading;
      out += '\n';
      current = heading;
      first = false;
    }
    out += "  ";
    out += mark_of(entry.kind);
    out += ' ';
    out += describe(entry);
    out += '\n';
  }
  return out;
}

}  // namespace velk::diff
