// Which fields of which object types hold object ids, and what the table says of each.
#include "core/parser/object_references.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bench/config_generator.h"
#include "bench/config_templates.h"
#include "core/parser/config_document.h"

namespace velk::parser {
namespace {

// Finds a field by its exact path, and gives null for an unknown type as well as for an unknown
// path. The pointer leads into the range that reference_fields returns, so it relies on that
// storage outliving the call.
const ReferenceField* reference_field_of(std::string_view type_name, std::string_view path) {
  const ObjectType* type = objtype_by_name(type_name);
  if (type == nullptr) return nullptr;
  for (const ReferenceField& field : reference_fields(*type)) {
    if (field.path == path) return &field;
  }
  return nullptr;
}

// Guards the table against misspelt type names: a target has to be registered or be "*", which
// stands for any type. An empty target list is refused too.
TEST(ObjectReferences, EveryTargetIsARegisteredTypeOrAny) {
  for (const ObjectType& type : object_types()) {
    for (const ReferenceField& field : reference_fields(type)) {
      EXPECT_FALSE(field.targets.empty()) << type.type_name << "." << field.path;
      for (const std::string_view target : field.targets)
        EXPECT_TRUE(target == "*" || objtype_by_name(target) != nullptr)
            << type.type_name << "." << field.path << " names " << target;
    }
  }
}

// Each path leads to a key that the type's reader gives, in objects read from text of every type.
TEST(ObjectReferences, EveryPathIsAKeyOfObjectsReadFromText) {
  const Json document =
      config_dict_from_text(bench::generate_config_text(bench::object_templates().size())).document;
  for (const ObjectType& type : object_types()) {
    for (const ReferenceField& field : reference_fields(type)) {
      // at() throws when a type is absent or its list is empty, so the generated text must hold an
      // object of every type that has reference fields.
      const Json& object = document.at(std::string(type.type_name)).at(0);
      const std::string_view path = field.path;
      // A path without a dot is a key of the object itself. One with a dot, such as
      // heating_zones[].heating_circuit, names a list and a key within its elements.
      const std::size_t dot = path.find('.');
      if (dot == std::string_view::npos) {
        EXPECT_TRUE(object.contains(std::string(path))) << type.type_name << "." << path;
        continue;
      }
      // Cuts the two brackets before the dot: in heating_zones[].heating_circuit the dot is at 15,
      // so the first 13 characters give heating_zones. The next line confirms that the brackets
      // were really there.
      const std::string list(path.substr(0, dot - 2));
      ASSERT_TRUE(path.substr(0, dot).ends_with("[]")) << path;
      // An empty list would leave no element to look at, so it fails here before the index 0 below
      // is used.
      ASSERT_TRUE(object.contains(list) && !object[list].empty()) << type.type_name << "." << list;
      EXPECT_TRUE(object[list][0].contains(std::string(path.substr(dot + 1))))
          << type.type_name << "." << path;
    }
  }
}

// The expected table entry of one field, found by type name and path.
struct ReferenceFieldCase {
  std::string_view type_name;
  std::string_view path;
  // True when the field holds several ids rather than one.
  bool list;
  // A fixed field accepts its listed targets and nothing else; in an open one they are no limit.
  bool fixed;
  // The value that stands for "no object" in a single field, null or zero.
  NoReference none;
};

// A sample over the families: single and list, fixed and open, both forms of "no object", nested.
const ReferenceFieldCase REFERENCE_FIELD_CASES[] = {
    {"wired_temperature_sensors", "io_extension_id", false, true, NoReference::null},
    {"radiosensors", "related_radiomodule_id", false, true, NoReference::zero},
    {"heating_circuits", "control_devices", true, false, NoReference::null},
    {"heating_circuits", "locker_id", false, false, NoReference::zero},
    {"heating_modes", "heating_zones[].heating_circuit", false, true, NoReference::zero},
    {"heating_modes", "heating_zones[].adjusting_sensor", false, true, NoReference::null},
    {"week_timetables", "temp7", true, true, NoReference::null},
    {"commands", "objectid", false, false, NoReference::zero},
    {"stop_scenarios", "return_id", false, false, NoReference::null},
};

TEST(ObjectReferences, FieldsAsTheFormatHoldsThem) {
  for (const ReferenceFieldCase& c : REFERENCE_FIELD_CASES) {
    const ReferenceField* field = reference_field_of(c.type_name, c.path);
    // Stops the test at a path that is not in the table, since the checks below dereference the
    // pointer.
    ASSERT_NE(field, nullptr) << c.type_name << "." << c.path;
    EXPECT_EQ(field->list, c.list) << c.path;
    EXPECT_EQ(field->fixed, c.fixed) << c.path;
    // In a list row the expected form of "no object" is a filler, so it is not compared.
    if (!c.list) {
      EXPECT_EQ(field->none, c.none) << c.path;
    }
  }
  // Types that refer to no other object must give an empty range. The result of objtype_by_name is
  // dereferenced unchecked, so the names here have to be registered ones.
  for (const std::string_view type_name : {"pauses", "day_timetables", "time_intervals", "pzas", "fobs"}) {
    EXPECT_TRUE(reference_fields(*objtype_by_name(type_name)).empty()) << type_name;
  }
}

// One question to the table: may this field hold the id of an object of the target type?
struct ReferenceAcceptCase {
  std::string_view type_name;
  std::string_view path;
  std::string_view target;
  bool accepted;
};

// The two fixed fields appear with a type they take and one they refuse. For the open field
// control_devices even a fob is accepted.
const ReferenceAcceptCase REFERENCE_ACCEPT_CASES[] = {
    {"wired_temperature_sensors", "io_extension_id", "io_extensions", true},
    {"wired_temperature_sensors", "io_extension_id", "pumps", false},
    {"heating_circuits", "air_temp_sensor", "radiosensors", true},
    {"heating_circuits", "air_temp_sensor", "analog_inputs", false},
    // An open field takes any object: its targets are only what it usually names.
    {"heating_circuits", "control_devices", "fobs", true},
    {"guard_zones", "relative_triggered_list", "guard_zones", true},
};

TEST(ObjectReferences, FixedFieldsTakeTheirTargetsOnly) {
  for (const ReferenceAcceptCase& c : REFERENCE_ACCEPT_CASES) {
    const ReferenceField* field = reference_field_of(c.type_name, c.path);
    ASSERT_NE(field, nullptr) << c.path;
    EXPECT_EQ(field->accepts(c.target), c.accepted) << c.type_name << "." << c.path << " " << c.target;
  }
}

TEST(ObjectReferences, ValuesThatNameNoObject) {
  // Two fields of one type, to show that the values meaning "nothing" belong to the field, not to
  // the type: 255 names no object in id_active but is an ordinary id in id_passive.
  const ReferenceField* active = reference_field_of("web_elements", "id_active");
  const ReferenceField* passive = reference_field_of("web_elements", "id_passive");
  // Both lookups can give null, and the calls below would dereference it.
  ASSERT_TRUE(active && passive);
  for (const std::int64_t id : {0, -1, 255}) EXPECT_TRUE(active->names_nothing(id)) << id;
  EXPECT_FALSE(active->names_nothing(17));
  EXPECT_FALSE(passive->names_nothing(255));
  EXPECT_TRUE(passive->names_nothing(0));
}

}  // namespace
}  // namespace velk::parser
