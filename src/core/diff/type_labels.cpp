/*
 * Looks up an object type's display label in the type registry; for an unknown name the caller's
 * own view comes back, valid only as long as its text.
 */
#include "core/diff/type_labels.h"

#include "core/parser/object_type.h"

namespace velk::diff {

std::string_view type_label(std::string_view type_name) {
  const parser::ObjectType* type = parser::objtype_by_name(type_name);
  return type != nullptr ? type->label : type_name;
}

std::string_view type_label_en(std::string_view type_name) {
  const parser::ObjectType* type = parser::objtype_by_name(type_name);
  return type != nullptr ? type->label_en : type_name;
}

}  // namespace velk::diff
