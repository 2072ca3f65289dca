#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/parser/object_references.h"
#include "core/text/json.h"

namespace velk::copy {

// The object id a value of a reference field holds: a whole number above 0 that is no special value of
// the field. Null, 0, texts and fractions name no object.
std::optional<std::int64_t> referenced_id(const parser::ReferenceField& field, const Json& value);

// One id that a reference field of an object holds.
struct ReferenceSite {
  const parser::ReferenceField& field;
  std::string
      location;  // the path with list positions: "control_devices[2]", "heating_zones[0].heating_circuit"
  std::int64_t id;
};

// Every id the object's reference fields hold, in the order of the type's fields and of each list.
void for_each_reference(const Json& object, const parser::ObjectType& type,
                        const std::function<void(const ReferenceSite&)>& visit);

// What becomes of one id in a copied object.
struct ReferenceChange {
  enum class Kind { keep, replace, clear } kind = Kind::keep;
  std::int64_t id = 0;  // the new id, for replace

  static ReferenceChange keep() { return {}; }
  static ReferenceChange replace(std::int64_t id) { return {Kind::replace, id}; }
  static ReferenceChange clear() { return {Kind::clear, 0}; }
};

// Visits the ids as for_each_reference does and applies each change: a replaced id is written as an
// integer; a cleared single reference takes the field's "no object" value, a cleared list element is
// dropped from its list.
void change_references(Json& object, const parser::ObjectType& type,
                       const std::function<ReferenceChange(const ReferenceSite&)>& change);

}  // namespace velk::copy
