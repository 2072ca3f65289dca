/*
 * Finds the object ids that stand at the reference paths of an object's type, either to report
 * them or to change them in place. Both public functions go through references_walk, which follows
 * a path to its values, and referenced_id, which decides whether a value names an object at all.
 * The visitor's return value tells the walk which list elements to drop.
 */
#include "core/copy/references.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velk::copy {
namespace {

// Walks `path` from `node` and calls visit(value, location) for each value that holds one id. For the
// elements of a list field, visit returns whether the element is to be dropped (only a mutable walk
// drops). Keys that are absent, or hold another kind of value than the path says, hold no id.
template <class J, class Visit>
void references_walk(J& node, std::string_view path, const parser::ReferenceField& field,
                     const std::string& location, Visit& visit) {
  if (!node.is_object()) return;
  // Takes one step of the path per call. For "a[].b" the step is "a" with each set, the rest is
  // "b", and the second element is visited as "a[1].b". Without a dot, substr takes the whole
  // remaining path.
  const std::size_t dot = path.find('.');
  std::string_view step = path.substr(0, dot);
  const bool each = step.ends_with("[]");
  if (each) step.remove_suffix(2);
  const auto member = node.find(step);
  if (member == node.end()) return;
  J& value = *member;
  const std::string here = location + std::string(step);

  if (dot != std::string_view::npos) {
    const std::string_view below = path.substr(dot + 1);
    if (!each) return references_walk(value, below, field, here + ".", visit);
    if (!value.is_array()) return;
    for (std::size_t i = 0; i < value.size(); ++i)
      references_walk(value[i], below, field, here + "[" + std::to_string(i) + "].", visit);
    return;
  }
  // On the last step field.list decides whether the value is a list of ids, not the "[]" suffix.
  // What visit returns for a single value is ignored.
  if (!field.list) {
    visit(value, here);
    return;
  }
  if (!value.is_array()) return;
  // Erasing waits until the loop is done, so that each location shows the element's original
  // position. It then runs from the back: with 1 and 3 dropped, erasing 3 first leaves position 1
  // valid.
  std::vector<std::size_t> dropped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (visit(value[i], here + "[" + std::to_string(i) + "]")) dropped.push_back(i);
  }
  // A const walk must not even compile the erase.
  if constexpr (!std::is_const_v<J>) {
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) value.erase(static_cast<std::size_t>(*it));
  }
}

}  // namespace

std::optional<std::int64_t> referenced_id(const parser::ReferenceField& field, const Json& value) {
  std::int64_t id = 0;
  if (value.is_number_integer()) {
    id = value.get<std::int64_t>();
  } else if (value.is_number_float()) {
    // The page's numbers arrive as reals; a whole one is the id it shows.
    const double number = value.get<double>();
    // The largest int64 rounds up to 2^63 as a double, hence >=: that value would not fit the
    // cast. 12.0 gives 12, while 12.5 gives no id.
    if (!std::isfinite(number) || std::trunc(number) != number || number < 1 ||
        number >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
      return std::nullopt;
    id = static_cast<std::int64_t>(number);
  } else {
    return std::nullopt;
  }
  if (field.names_nothing(id)) return std::nullopt;
  return id;
}

void for_each_reference(const Json& object, const parser::ObjectType& type,
                        const std::function<void(const ReferenceSite&)>& visit) {
  for (const parser::ReferenceField& field : parser::reference_fields(type)) {
    auto visit_value = [&](const Json& value, const std::string& location) {
      if (const auto id = referenced_id(field, value)) visit(ReferenceSite{field, location, *id});
      return false;
    };
    references_walk(object, field.path, field, "", visit_value);
  }
}

void change_references(Json& object, const parser::ObjectType& type,
                       const std::function<ReferenceChange(const ReferenceSite&)>& change) {
  for (const parser::ReferenceField& field : parser::reference_fields(type)) {
    auto change_value = [&](Json& value, const std::string& location) {
      const auto id = referenced_id(field, value);
      if (!id) return false;
      const ReferenceChange decided = change(ReferenceSite{field, location, *id});
      switch (decided.kind) {
        case ReferenceChange::Kind::keep:
          return false;
        case ReferenceChange::Kind::replace:
          // Stored as an integer even where the old id was a real.
          value = decided.id;
          return false;
        case ReferenceChange::Kind::clear:
          // The element is only marked here; the walk erases it once the whole list has been
          // visited.
          if (field.list) return true;
          value = field.none == parser::NoReference::null ? Json(nullptr) : Json(0);
          return false;
      }
      return false;
    };
    references_walk(object, field.path, field, "", change_value);
  }
}

}  // namespace velk::copy
