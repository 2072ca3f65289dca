#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/parser/object_type.h"

namespace velk::parser {

// How a single reference says that it names no object: the value its reading converter gives for the
// text's 0.
enum class NoReference {
  null,  // the optional-reference rule: 0 in the text reads as null
  zero,  // the id passes unchanged, so 0 stays 0
};

// One field of an object type that holds object ids. The configuration keeps a reference as a bare id;
// nothing in the text says which type it names. `targets` are the types the field's meaning names ("*":
// any type besides those listed); only where `fixed` is set is an object of another type a fault, and
// everywhere else any object is taken.
struct ReferenceField {
  // Keys from the object map down to the field, joined by '.'; "key[]" steps into every map of a list
  // ("heating_zones[].heating_circuit").
  std::string_view path;
  bool list;  // the field holds a list of ids rather than one id
  std::span<const std::string_view> targets;
  bool fixed;
  NoReference none;                       // single references only; a list drops an element
  std::span<const std::int64_t> special;  // values that name no object but mean something of their own

  // Whether the field takes an object of this type.
  bool accepts(std::string_view type_name) const;
  // Whether a value of the field stands for no object at all: null, 0 or a special value. Values that
  // are not whole numbers name no object either; they are left as they are.
  bool names_nothing(std::int64_t id) const;
};

// The reference fields of a type, in the order of its keys; empty for a type that refers to nothing.
std::span<const ReferenceField> reference_fields(const ObjectType& type);

}  // namespace velk::parser
