/*
 * Renders diff entries as text in two languages through one routine, text_in, with a TextWords
 * table supplying everything that differs between them. For each entry it picks a heading, a mark
 * and a description. Headings are written only when they change from one entry to the next, so the
 * grouping depends on entries arriving already sorted, as diff returns them. Secret changes are
 * recognised by the flag set during the comparison, while added and removed settings are masked
 * here.
 */
#include "core/diff/diff_text.h"

#include <string_view>

#include "core/diff/secrets.h"
#include "core/diff/type_labels.h"

namespace velk::diff {
namespace {

// The words of one language; the marks, paths and values are the same in every one.
struct TextWords {
  std::string_view settings_heading;
  std::string_view unknown_heading;
  std::string_view absent;
  std::string_view secret_changed;
  // A function rather than a fixed word, because the heading of an object entry depends on its
  // type name.
  std::string_view (*type_heading)(std::string_view type_name);
};

constexpr TextWords RUSSIAN_TEXT = {"Настройки устройства", "Нераспознанные строки", "нет", "изменён",
                                    type_label};
constexpr TextWords ENGLISH_TEXT = {"Controller settings", "Unrecognised lines", "absent", "changed",
                                    type_label_en};

// An absent side and a JSON null stay distinct: the first gives the word for absent, the second
// prints null.
std::string show(const std::optional<Json>& value, const TextWords& words) {
  if (!value) return std::string(words.absent);
  // Indent -1 keeps nested values on one line, and the replace handler substitutes invalid UTF-8,
  // which dump would otherwise throw on.
  return value->dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string_view heading_of(const Entry& entry, const TextWords& words) {
  if (entry.is_object()) return words.type_heading(entry.key);
  if (entry.kind == EntryKind::unknown_added || entry.kind == EntryKind::unknown_removed)
    return words.unknown_heading;
  return words.settings_heading;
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

// A delay going from 90000 to 60000 followed by a secret password gives "delay: 90000 → 60000;
// password: changed" in English.
std::string describe_changes(const std::vector<Change>& changes, const TextWords& words) {
  std::string out;
  for (const Change& change : changes) {
    if (!out.empty()) out += "; ";
    if (!change.path.empty()) out += change.path + ": ";
    if (change.secret) {
      out += words.secret_changed;
    } else {
      out += show(change.old_value, words) + " → " + show(change.new_value, words);
    }
  }
  return out;
}

std::string describe(const Entry& entry, const TextWords& words) {
  std::string line;
  if (entry.is_object()) {
    line = "#" + show(entry.id, words);
    if (!entry.name.empty()) line += " «" + entry.name + "»";
  } else if (entry.kind == EntryKind::unknown_added || entry.kind == EntryKind::unknown_removed) {
    return entry.line;
  } else {
    line = entry.key;
  }
  // Only setting entries carry a value, so the key is a setting key here, as without_secrets
  // expects; a password inside a map setting is masked too.
  if (entry.value) line += ": " + show(without_secrets(entry.key, *entry.value), words);
  if (!entry.changes.empty()) {
    // A setting whose whole value changed reads "key: old → new".
    line += ": " + describe_changes(entry.changes, words);
  }
  return line;
}

std::string text_in(const std::vector<Entry>& entries, const TextWords& words) {
  std::string out;
  std::string_view current;
  // Needed because current starts as an empty view: an empty first heading would otherwise compare
  // equal to it and be skipped.
  bool first = true;
  for (const Entry& entry : entries) {
    const std::string_view heading = heading_of(entry, words);
    if (first || heading != current) {
      out += heading;
      out += '\n';
      current = heading;
      first = false;
    }
    out += "  ";
    out += mark_of(entry.kind);
    out += ' ';
    out += describe(entry, words);
    out += '\n';
  }
  return out;
}

}  // namespace

std::string diff_text(const std::vector<Entry>& entries) {
  return text_in(entries, RUSSIAN_TEXT);
}

std::string diff_text_en(const std::vector<Entry>& entries) {
  return text_in(entries, ENGLISH_TEXT);
}

}  // namespace velk::diff
