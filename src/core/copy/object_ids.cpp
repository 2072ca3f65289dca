/*
 * Collects the object ids a document occupies and hands out free ones in rising order.
 */
#include "core/copy/object_ids.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

#include "core/copy/selection.h"
#include "core/parser/config_line.h"

namespace velk::copy {

std::set<std::int64_t> used_object_ids(const Json& document) {
  std::set<std::int64_t> used;
  for (const auto& [id, object] : objects_by_id(document)) used.insert(id);
  if (!document.is_object()) return used;
  const auto unknown = document.find("unknown");
  if (unknown == document.end() || !unknown->is_array()) return used;
  for (const Json& line : *unknown) {
    if (!line.is_string()) continue;
    try {
      const parser::ConfigLine parsed = parser::parse_line(line.get<std::string>());
      if (const auto* object = std::get_if<parser::ObjectLine>(&parsed)) used.insert(object->object_id);
    } catch (const std::exception&) {
      // A line that does not even read as an object line holds no number.
    }
  }
  return used;
}

std::int64_t IdAllocator::take_lowest_free() {
  while (used_.contains(next_)) {
    // Tested before the increment, which would overflow at the largest value.
    if (next_ == std::numeric_limits<std::int64_t>::max()) throw std::overflow_error("no object id is free");
    ++next_;
  }
  // Marking the id as used makes the next call move past it: with 1, 2 and 4 used, two calls give
  // 3 and then 5.
  used_.insert(next_);
  return next_;
}

}  // namespace velk::copy
