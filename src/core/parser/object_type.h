#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/parser/config_line.h"

namespace velk::parser {

using ObjectWriterFn = ObjectLine (*)(const Json& object);
using ObjectReaderFn = Json (*)(Json& args);

// One row of the registry: every name an object type has in the core. The page's schema shows the same
// labels; its tests compare them with `velk config types`.
struct ObjectType {
  std::int64_t type_id;
  std::string_view type_name;
  std::string_view label;      // the Russian plural the editor shows ("Насосы")
  std::string_view label_en;   // the same in English ("Pumps")
  ObjectWriterFn to_string;    // object map to object line
  ObjectReaderFn from_string;  // arguments after the type code to object map (without "id"); takes from them

  bool has_converters() const { return to_string != nullptr && from_string != nullptr; }
};

// All registered object types in registry order: the order of object lines in a written configuration.
std::span<const ObjectType> object_types();

// The registered type of a type code. Codes compare numerically (1.0 and true find type 1); a text or
// null finds nothing. Fails with ConversionError for a list or a map.
const ObjectType* objtype_by_type_id(const Json& type_code);
const ObjectType* objtype_by_type_id(std::int64_t type_code);
const ObjectType* objtype_by_name(std::string_view type_name);

// The type code of the registered type whose writer is `to_string`. Fails with std::logic_error for a
// writer that is not registered.
std::int64_t type_code_of_writer(ObjectWriterFn to_string);

// The position of a type in object_types().
std::size_t type_index(const ObjectType& type);

}  // namespace velk::parser
