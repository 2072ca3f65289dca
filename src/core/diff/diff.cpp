#include "core/diff/diff.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "core/diff/secrets.h"
#include "core/diff/value_compare.h"
#include "core/parser/object_type.h"

namespace velk::diff {
namespace {

constexpr std::string_view UNKNOWN_KEY = "unknown";
constexpr std::string_view COUNTERS_KEY = "counters";

bool is_object_list_key(std::string_view key, const Json& value) {
  return value.is_array() && parser::objtype_by_name(key) != nullptr;
}

bool is_setting_key(std::string_view key, const Json& value, const DiffOptions& options) {
  if (key == UNKNOWN_KEY) return false;
  if (key == COUNTERS_KEY) return options.include_counters;
  return !is_object_list_key(key, value);
}

// An object's id member: its last member as the document holds it, or found by name.
const Json* id_member(const Json& object) {
  if (!object.is_object()) return nullptr;
  const Json::object_t& members = object.get_ref<const Json::object_t&>();
  if (members.empty()) return nullptr;
  if (members.back().first == "id") return &members.back().second;
  const auto found = members.find("id");
  return found == members.end() ? nullptr : &found->second;
}

// An object's id as the number it stands for: the page may send a whole-valued real.
std::optional<std::int64_t> object_number(const Json& object) {
  const Json* id = id_member(object);
  if (id == nullptr) return std::nullopt;
  if (id->is_number_integer()) return id->get<std::int64_t>();
  if (id->is_number_float()) {
    const double d = id->get<double>();
    if (std::trunc(d) == d && std::abs(d) < 9.2e18) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// Whether two objects carry the same integer id, the common case, without converting anything.
bool same_integer_id(const Json& a, const Json& b) {
  const Json* left = id_member(a);
  const Json* right = id_member(b);
  return left != nullptr && right != nullptr && left->type() == Json::value_t::number_integer &&
         right->type() == Json::value_t::number_integer &&
         left->get_ref<const Json::number_integer_t&>() == right->get_ref<const Json::number_integer_t&>();
}

std::string object_name(const Json& object) {
  if (!object.is_object()) return {};
  const auto found = object.find("name");
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

Json object_id(const Json& object) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find("id");
  return found == object.end() ? Json(nullptr) : found.value();
}

// Marks the changes that are passwords; a changed map that holds one gets it replaced by "***".
void mark_secrets(std::string_view type_name, std::string_view prefix, std::vector<Change>& changes) {
  for (Change& change : changes) {
    const std::string path = prefix.empty()        ? change.path
                             : change.path.empty() ? std::string(prefix)
                                                   : std::string(prefix) + "." + change.path;
    change.secret = is_secret_path(type_name, path);
    for (std::optional<Json>* side : {&change.old_value, &change.new_value}) {
      if (change.secret || !*side || !(*side)->is_object()) continue;
      for (auto member = (*side)->begin(); member != (*side)->end(); ++member) {
        const std::string inner = path.empty() ? member.key() : path + "." + member.key();
        if (is_secret_path(type_name, inner)) member.value() = "***";
      }
    }
  }
}

void compare_settings(const Json& a, const Json& b, const DiffOptions& options, std::vector<Entry>& out) {
  for (auto it = a.begin(); it != a.end(); ++it) {
    if (!is_setting_key(it.key(), it.value(), options)) continue;
    const auto found = b.find(it.key());
    if (found == b.end() || !is_setting_key(found.key(), found.value(), options)) {
      out.push_back({.kind = EntryKind::setting_removed,
                     .key = it.key(),
                     .value = it.value(),
                     .secret = is_secret_path("", it.key())});
      continue;
    }
    std::vector<Change> changes;
    compare_values("", it.value(), found.value(), changes);
    if (changes.empty()) continue;
    mark_secrets("", it.key(), changes);
    out.push_back({.kind = EntryKind::setting_changed, .key = it.key(), .changes = std::move(changes)});
  }
  for (auto it = b.begin(); it != b.end(); ++it) {
    if (!is_setting_key(it.key(), it.value(), options)) continue;
    const auto found = a.find(it.key());
    if (found != a.end() && is_setting_key(found.key(), found.value(), options)) continue;
    out.push_back({.kind = EntryKind::setting_added,
                   .key = it.key(),
                   .value = it.value(),
                   .secret = is_secret_path("", it.key())});
  }
}

const Json& object_list(const Json& document, std::string_view type_name) {
  static const Json EMPTY = Json::array();
  const auto found = document.find(std::string(type_name));
  return found != document.end() && found->is_array() ? found.value() : EMPTY;
}

Entry object_entry(EntryKind kind, std::string_view type_name, const Json& object) {
  return {.kind = kind, .key = std::string(type_name), .id = object_id(object), .name = object_name(object)};
}

// The changes between two objects paired by id; none when they are alike.
void compare_pair(std::string_view type_name, const Json& old_object, const Json& new_object,
                  std::vector<Entry>& out) {
  if (same_value(old_object, new_object)) return;
  std::vector<Change> changes;
  if (old_object.is_object() && new_object.is_object()) {
    // The id matched already; a whole real against an integer is no change.
    Json old_copy = old_object;
    Json new_copy = new_object;
    old_copy.erase("id");
    new_copy.erase("id");
    compare_values("", old_copy, new_copy, changes);
  } else {
    compare_values("", old_object, new_object, changes);
  }
  if (changes.empty()) return;
  mark_secrets(type_name, "", changes);
  Entry entry = object_entry(EntryKind::object_changed, type_name, new_object);
  if (entry.name.empty()) entry.name = object_name(old_object);
  entry.changes = std::move(changes);
  out.push_back(std::move(entry));
}

// Objects of one type, matched by id: the n-th object with an id in `a` pairs with the n-th with that id
// in `b` (reading keeps two lines of one id as two objects). Objects without a whole-numbered id pair
// only with an equal object.
void compare_objects(std::string_view type_name, const Json& a, const Json& b, std::vector<Entry>& out) {
  // Lists mostly keep their order: pair them side by side while the ids agree, and look ids up only
  // for the rest. Pairing an equal prefix that way gives the same pairs as counting occurrences.
  std::size_t common = 0;
  for (const std::size_t limit = std::min(a.size(), b.size()); common < limit; ++common) {
    if (!same_integer_id(a[common], b[common])) {
      const auto old_number = object_number(a[common]);
      if (!old_number || old_number != object_number(b[common])) break;
    }
    compare_pair(type_name, a[common], b[common], out);
  }
  if (common == a.size() && common == b.size()) return;

  struct Slot {
    std::vector<std::size_t> indices;
    std::size_t taken = 0;
  };
  std::unordered_map<std::int64_t, Slot> in_b;
  in_b.reserve(b.size() - common);
  std::vector<std::size_t> without_id_in_b;
  for (std::size_t i = common; i < b.size(); ++i) {
    if (const auto number = object_number(b[i])) {
      in_b[*number].indices.push_back(i);
    } else {
      without_id_in_b.push_back(i);
    }
  }
  std::vector<bool> matched(b.size(), false);
  for (std::size_t k = common; k < a.size(); ++k) {
    const Json& old_object = a[k];
    std::optional<std::size_t> partner;
    if (const auto number = object_number(old_object)) {
      const auto slot = in_b.find(*number);
      if (slot != in_b.end() && slot->second.taken < slot->second.indices.size()) {
        partner = slot->second.indices[slot->second.taken++];
      }
    } else {
      for (const std::size_t i : without_id_in_b) {
        if (!matched[i] && same_value(old_object, b[i])) {
          partner = i;
          break;
        }
      }
    }
    if (!partner) {
      out.push_back(object_entry(EntryKind::object_removed, type_name, old_object));
      continue;
    }
    matched[*partner] = true;
    compare_pair(type_name, old_object, b[*partner], out);
  }
  for (std::size_t i = common; i < b.size(); ++i) {
    if (!matched[i]) out.push_back(object_entry(EntryKind::object_added, type_name, b[i]));
  }
}

void compare_unknown_lines(const Json& a, const Json& b, std::vector<Entry>& out) {
  const auto lines = [](const Json& document) {
    std::vector<std::string> result;
    const auto found = document.find(UNKNOWN_KEY);
    if (found == document.end() || !found->is_array()) return result;
    for (const Json& line : *found)
      result.push_back(line.is_string() ? line.get<std::string>() : line.dump());
    return result;
  };
  const std::vector<std::string> old_lines = lines(a);
  const std::vector<std::string> new_lines = lines(b);
  // The n-th copy of a line on one side has no partner when the other side holds fewer than n copies.
  const auto unmatched = [&out](const std::vector<std::string>& side, const std::vector<std::string>& other,
                                EntryKind kind) {
    std::unordered_map<std::string_view, long> available;
    for (const std::string& line : other) ++available[line];
    for (const std::string& line : side) {
      if (--available[line] < 0) out.push_back({.kind = kind, .line = line});
    }
  };
  unmatched(old_lines, new_lines, EntryKind::unknown_removed);
  unmatched(new_lines, old_lines, EntryKind::unknown_added);
}

}  // namespace

bool Entry::is_object() const {
  return kind == EntryKind::object_added || kind == EntryKind::object_removed ||
         kind == EntryKind::object_changed;
}

std::vector<Entry> diff(const Json& a, const Json& b, const DiffOptions& options) {
  std::vector<Entry> entries;
  if (!a.is_object() || !b.is_object()) {
    throw std::invalid_argument("a configuration document is a map");
  }
  compare_settings(a, b, options, entries);
  for (const parser::ObjectType& type : parser::object_types()) {
    const Json& old_list = object_list(a, type.type_name);
    const Json& new_list = object_list(b, type.type_name);
    if (old_list.empty() && new_list.empty()) continue;
    compare_objects(type.type_name, old_list, new_list, entries);
  }
  compare_unknown_lines(a, b, entries);
  return entries;
}

}  // namespace velk::diff
