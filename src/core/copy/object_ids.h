#pragma once

#include <cstdint>
#include <set>

#include "core/text/json.h"

namespace velk::copy {

// The lowest number an object may take: a reference of 0 names no object, so object 0 could never be
// referred to.
inline constexpr std::int64_t FIRST_OBJECT_ID = 1;

// The ids a document's objects hold, with those of object lines it keeps as unknown lines (types this
// program does not know still own their numbers on the controller).
std::set<std::int64_t> used_object_ids(const Json& document);

// Hands out the lowest ids that are free: not used, not reserved, not handed out before.
class IdAllocator {
 public:
  explicit IdAllocator(std::set<std::int64_t> used) : used_(std::move(used)) {}

  bool is_used(std::int64_t id) const { return used_.contains(id); }
  void reserve(std::int64_t id) { used_.insert(id); }
  std::int64_t take_lowest_free();

 private:
  std::set<std::int64_t> used_;
  std::int64_t next_ = FIRST_OBJECT_ID;  // every id from FIRST_OBJECT_ID below it is used
};

}  // namespace velk::copy
