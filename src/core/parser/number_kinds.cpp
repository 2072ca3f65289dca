/*
 * Repairs a saved JSON document against the loaded one after a round trip that lost number kinds
 * and map order. restore_number_kinds sends lists named after an object type through matching by
 * id and other keys straight to restore_value, which descends both trees in step.
 * restore_counter_order separately rebuilds the counters map. Both change only `saved` and return
 * without effect when the shapes do not fit.
 */
#include "core/parser/number_kinds.h"

#include <cstdint>
#include <map>
#include <utility>

#include "core/parser/object_type.h"

namespace velk::parser {
namespace {

// Loaded 25.0 and saved 25 give 25.0; an edited 30 in that place becomes 30.0 as well. A saved
// value whose key or index has no loaded counterpart stays as it is.
void restore_value(const Json& loaded, Json& saved) {
  if (loaded.is_number_float() && saved.is_number_integer()) {
    saved = saved.get<double>();
  } else if (loaded.is_object() && saved.is_object()) {
    for (auto& [key, value] : saved.items()) {
      if (const auto found = loaded.find(key); found != loaded.end()) restore_value(*found, value);
    }
  } else if (loaded.is_array() && saved.is_array()) {
    for (std::size_t i = 0; i < saved.size() && i < loaded.size(); ++i) restore_value(loaded[i], saved[i]);
  }
}

// An object's id as the key to its loaded counterpart; ids arrive from the page as any number kind.
bool id_of(const Json& object, std::int64_t& id) {
  if (!object.is_object()) return false;
  const auto found = object.find("id");
  if (found == object.end() || !found->is_number()) return false;
  if (!found->is_number_float()) {
    id = found->get<std::int64_t>();
    return true;
  }
  const double real = found->get<double>();
  // The bounds lie just inside the 64-bit range, beyond which the cast below is undefined.
  if (!(real > -9.2e18 && real < 9.2e18)) return false;  // also NaN: no id an object can have
  id = static_cast<std::int64_t>(real);
  return true;
}

void restore_object_list(const Json& loaded, Json& saved) {
  if (!loaded.is_array() || !saved.is_array()) return;
  std::map<std::int64_t, const Json*> by_id;
  for (const Json& object : loaded) {
    std::int64_t id = 0;
    if (id_of(object, id)) by_id.emplace(id, &object);  // the first of a repeated id, as lookups do
  }
  for (Json& object : saved) {
    std::int64_t id = 0;
    if (!id_of(object, id)) continue;
    if (const auto found = by_id.find(id); found != by_id.end()) restore_value(*found->second, object);
  }
}

}  // namespace

void restore_number_kinds(const Json& loaded, Json& saved) {
  if (!loaded.is_object() || !saved.is_object()) return;
  for (auto& [key, value] : saved.items()) {
    const auto found = loaded.find(key);
    if (found == loaded.end()) continue;
    if (objtype_by_name(key) != nullptr) {
      restore_object_list(*found, value);
    } else {
      restore_value(*found, value);
    }
  }
}

void restore_counter_order(const Json& loaded, Json& saved) {
  if (!loaded.is_object() || !saved.is_object()) return;
  const auto from = loaded.find("counters");
  const auto to = saved.find("counters");
  if (from == loaded.end() || to == saved.end() || !from->is_object() || !to->is_object()) return;
  // Loaded order 12, 3 and saved order 3, 12, 20 give 12, 3, 20, each with its saved value; an
  // author gone from `saved` is not brought back.
  Json ordered = Json::object();
  for (const auto& [author, value] : from->items()) {
    if (const auto found = to->find(author); found != to->end()) ordered[author] = *found;
  }
  for (const auto& [author, value] : to->items()) {
    if (!ordered.contains(author)) ordered[author] = value;
  }
  *to = std::move(ordered);
}

}  // namespace velk::parser
