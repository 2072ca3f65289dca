/*
 * Indexes a document's objects by id and, from that index and the chosen ids, builds the ordered
 * list a copy works through. The index holds pointers into the document and the type registry, so
 * the document must stay alive and unmodified while its entries are in use. References are
 * followed only after every chosen id has been found.
 */
#include "core/copy/selection.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <utility>

#include "core/copy/references.h"

namespace velk::copy {
namespace {

std::string selection_missing_text(const std::vector<std::int64_t>& ids) {
  std::string text = ids.size() == 1 ? "no object " : "no objects ";
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i == 0 ? "" : ", ") + std::to_string(ids[i]);
  return text;
}

}  // namespace

// The base class is initialised first, so the text is built from ids before they are moved into
// ids_.
MissingObjectError::MissingObjectError(std::vector<std::int64_t> ids)
    : std::runtime_error(selection_missing_text(ids)), ids_(std::move(ids)) {}

std::map<std::int64_t, SourceObject> objects_by_id(const Json& document) {
  std::map<std::int64_t, SourceObject> found;
  if (!document.is_object()) return found;
  for (const parser::ObjectType& type : parser::object_types()) {
    const auto list = document.find(type.type_name);
    if (list == document.end() || !list->is_array()) continue;
    for (const Json& object : *list) {
      if (!object.is_object()) continue;
      const auto id = object.find("id");
      if (id == object.end() || !id->is_number_integer()) continue;
      const std::int64_t number = id->get<std::int64_t>();
      // emplace leaves an existing entry alone, so if two types both list id 5, the type earlier
      // in the registry keeps it.
      found.emplace(number, SourceObject{&object, &type, number});
    }
  }
  return found;
}

std::vector<SourceObject> objects_to_copy(const std::map<std::int64_t, SourceObject>& source,
                                          std::span<const std::int64_t> chosen, bool follow) {
  std::vector<SourceObject> order;
  std::set<std::int64_t> taken;
  std::vector<std::int64_t> missing;
  for (const std::int64_t id : chosen) {
    const auto it = source.find(id);
    if (it == source.end()) {
      if (std::find(missing.begin(), missing.end(), id) == missing.end()) missing.push_back(id);
    } else if (taken.insert(id).second) {
      order.push_back(it->second);
    }
  }
  if (!missing.empty()) throw MissingObjectError(std::move(missing));
  if (!follow) return order;

  // The list grows while it is walked: everything after `next` is still to be looked into.
  for (std::size_t next = 0; next < order.size(); ++next) {
    // A copy, not a reference: the push_back in the callback may reallocate order while this
    // object is still being read.
    const SourceObject current = order[next];
    for_each_reference(*current.object, *current.type, [&](const ReferenceSite& site) {
      const auto it = source.find(site.id);
      if (it == source.end() || !site.field.accepts(it->second.type->type_name)) return;
      // The taken set also ends cycles: with 5 chosen, 5 referring to 7 and 9, and 7 to 5 and 8,
      // the order is 5, 7, 9, 8.
      if (taken.insert(site.id).second) order.push_back(it->second);
    });
  }
  return order;
}

}  // namespace velk::copy
