/*
 * Holds a compile-time table that says, for a type code, which fields of an object carry ids of
 * other objects and which types those ids may name. Arrays of type names feed arrays of
 * ReferenceField built by small constexpr helpers, and REF_BY_TYPE ties these to type codes.
 * reference_fields finds the rows for a type; accepts and names_nothing then judge a type name or
 * an id against one row. The tables are constant and viewed through spans, so a lookup copies no
 * rows and the result stays valid.
 */
#include "core/parser/object_references.h"

#include <algorithm>
#include <array>

namespace velk::parser {
namespace {

using Names = std::span<const std::string_view>;

// What the controller runs when an event fires; the reaction lists name these.
constexpr std::array<std::string_view, 4> REF_REACTIONS = {"output_actions", "notifications", "scenarios",
                                                           "commands"};
// The reactions with guard_zones added, for touched keys and fob buttons. Both lists are open, so
// accepts() lets other types through too.
constexpr std::array<std::string_view, 5> REF_TOUCH_ACTIONS = {"guard_zones", "output_actions",
                                                               "notifications", "scenarios", "commands"};
// Shared by the sensor fields of heating circuits, heating modes and boiler cascades, all of them
// fixed: a type left out here is refused in those fields.
constexpr std::array<std::string_view, 3> REF_TEMPERATURE_SENSORS = {
    "wired_temperature_sensors", "analog_temperature_sensors", "radiosensors"};
constexpr std::array<std::string_view, 8> REF_SENSORS = {"analog_inputs",
                                                         "wired_temperature_sensors",
                                                         "analog_temperature_sensors",
                                                         "radiosensors",
                                                         "radiosensors433",
                                                         "analog_duts",
                                                         "digital_duts",
                                                         "radio_duts"};
constexpr std::array<std::string_view, 7> REF_CONTROL_DEVICES = {
    "boiler_adapters", "boiler_groups", "boiler_cascades", "relay_controls",
    "threeway_taps",   "pumps",         "analog_outputs"};
// heating_circuits is among the sources, so one circuit can name another, and following
// heat_source may lead back to the start.
constexpr std::array<std::string_view, 4> REF_HEAT_SOURCES = {"boiler_adapters", "boiler_groups",
                                                              "boiler_cascades", "heating_circuits"};
constexpr std::array<std::string_view, 3> REF_TIMETABLES = {"interval_timetables", "week_timetables",
                                                            "day_timetables"};
constexpr std::array<std::string_view, 3> REF_LEVEL_GAUGES = {"radio_duts", "analog_duts", "digital_duts"};
constexpr std::array<std::string_view, 5> REF_UI_ITEMS = {"web_elements", "heating_circuits", "guard_zones",
                                                          "scenarios", "graph_panels"};
// logic_expressions is itself a condition, so expressions can nest and a walk over `conditions`
// may meet the same object again.
constexpr std::array<std::string_view, 3> REF_CONDITIONS = {"comparators", "logic_expressions",
                                                            "time_comparators"};
// Scenarios, conditional operators and object arrays hold reference lists of their own, so
// statements nest too; nothing in this table rules out a cycle.
constexpr std::array<std::string_view, 7> REF_STATEMENTS = {
    "output_actions",        "commands",       "scenarios",    "pauses",
    "conditional_operators", "stop_scenarios", "object_arrays"};
constexpr std::array<std::string_view, 2> REF_KEYS_AND_FOBS = {"tm_keys", "fobs"};
constexpr std::array<std::string_view, 2> REF_ALARM_OUTPUTS = {"buzzers", "guard_indicators"};
constexpr std::array<std::string_view, 2> REF_OPERANDS = {"sensor_readings", "*"};
constexpr std::array<std::string_view, 1> REF_ANY = {"*"};
// A single type, named by the field itself.
constexpr std::array<std::string_view, 1> REF_ANALOG_INPUTS = {"analog_inputs"};
// A Names span only views its array, so even a single name needs an array that lives as long as
// the tables.
constexpr std::array<std::string_view, 1> REF_BOILERS = {"boiler_adapters"};
constexpr std::array<std::string_view, 1> REF_CALIBRATION_TABLES = {"calibration_tables"};
constexpr std::array<std::string_view, 1> REF_DAY_TIMETABLES = {"day_timetables"};
constexpr std::array<std::string_view, 1> REF_FOBS = {"fobs"};
constexpr std::array<std::string_view, 1> REF_GUARD_ZONES = {"guard_zones"};
constexpr std::array<std::string_view, 1> REF_HEATING_CIRCUITS = {"heating_circuits"};
constexpr std::array<std::string_view, 1> REF_IO_EXTENSIONS = {"io_extensions"};
constexpr std::array<std::string_view, 1> REF_MODBUS_SIGNALS = {"modbus_signals"};
constexpr std::array<std::string_view, 1> REF_NTC_CURVES = {"ntc_temperature_curves"};
constexpr std::array<std::string_view, 1> REF_OUTPUT_ACTIONS = {"output_actions"};
constexpr std::array<std::string_view, 1> REF_RADIOMODULES = {"radiomodules"};
constexpr std::array<std::string_view, 1> REF_TIME_INTERVALS = {"time_intervals"};
constexpr std::array<std::string_view, 1> REF_USER_ROLES = {"user_roles"};
constexpr std::array<std::string_view, 1> REF_USERS = {"users"};

// A web element's active object: -1 (255 in the text) and 255 are the controller's own codes.
constexpr std::array<std::int64_t, 2> REF_WEB_ELEMENT_CODES = {-1, 255};

// An open field: with `fixed` false, accepts() returns true before it looks at the targets, so
// dropping a name from them refuses nothing.
constexpr ReferenceField ref_one(std::string_view path, Names targets, NoReference none) {
  return {path, false, targets, false, none, {}};
}
// A closed field: accepts() goes by the targets alone. With REF_USERS, "users" passes and "fobs"
// is refused.
constexpr ReferenceField ref_fixed_one(std::string_view path, Names targets, NoReference none) {
  return {path, false, targets, true, none, {}};
}
constexpr ReferenceField ref_list(std::string_view path, Names targets) {
  return {path, true, targets, false, NoReference::null, {}};
}
constexpr ReferenceField ref_fixed_list(std::string_view path, Names targets) {
  return {path, true, targets, true, NoReference::null, {}};
}
constexpr ReferenceField ref_reactions(std::string_view path) {
  return ref_list(path, REF_REACTIONS);
}

// Stated per field because it differs even for one target: the calibration of an analog input
// takes null, that of an analog DUT zero.
constexpr NoReference REF_NULL = NoReference::null;
constexpr NoReference REF_ZERO = NoReference::zero;

constexpr std::array REF_ANALOG_INPUT_FIELDS = {
    ref_reactions("notification_list"),
    ref_reactions("recovery_list"),
    ref_reactions("upper_notification_list"),
    ref_fixed_one("calibration", REF_CALIBRATION_TABLES, REF_NULL),
};
constexpr std::array REF_WIRED_SENSOR_FIELDS = {
    ref_reactions("rol_connection_lost"),
    ref_reactions("rol_temperature_upper_threshold"),
    ref_reactions("rol_temperature_lower_threshold"),
    ref_fixed_one("io_extension_id", REF_IO_EXTENSIONS, REF_NULL),
    ref_reactions("recovery_list"),
};
// Only the last list is closed. The sensor and reaction lists are open, so an object of a type
// outside their targets is still accepted there.
constexpr std::array REF_GUARD_ZONE_FIELDS = {
    ref_list("relative_sensor_list", REF_SENSORS),
    ref_reactions("relative_triggered_list"),
    ref_reactions("relative_recovered_list"),
    ref_reactions("relative_turned_on"),
    ref_reactions("relative_turned_off"),
    ref_fixed_list("buzzer_guard_indicator_list", REF_ALARM_OUTPUTS),
};
constexpr std::array REF_NOTIFICATION_FIELDS = {ref_fixed_list("recipient_list", REF_USERS)};
// Users name roles, and REF_USER_ROLE_FIELDS names users in turn, so these references run in both
// directions.
constexpr std::array REF_USER_FIELDS = {
    ref_list("key_and_radiotag_list", REF_KEYS_AND_FOBS),
    ref_fixed_list("role_list", REF_USER_ROLES),
};
// The target is the object's own type; the table does not keep an output action from naming
// itself.
constexpr std::array REF_OUTPUT_ACTION_FIELDS = {
    ref_list("lower_priority_actions_output_list", REF_OUTPUT_ACTIONS)};
constexpr std::array REF_BOILER_ADAPTER_FIELDS = {
    ref_reactions("rol_connection_lost"),
    ref_reactions("rol_boiler_failure"),
    ref_reactions("rol_connection_found"),
    ref_reactions("rol_boiler_restore"),
};
constexpr std::array REF_RADIOMODULE_FIELDS = {ref_reactions("notification_list")};
constexpr std::array REF_RADIOSENSOR_FIELDS = {
    ref_reactions("rol_connection_lost"),
    ref_reactions("rol_temperature_upper_threshold"),
    ref_reactions("rol_sensor_humidity_out_thresholds"),
    ref_reactions("rol_movement_leakage_triggered"),
    ref_fixed_one("related_radiomodule_id", REF_RADIOMODULES, REF_ZERO),
    ref_reactions("rol_temperature_lower_threshold"),
    ref_reactions("rol_sensor_humidity_lower_thresholds"),
};
constexpr std::array REF_COMMAND_FIELDS = {ref_one("objectid", REF_ANY, REF_ZERO)};
// The first row is written out in full because the ref_ helpers leave the special codes empty. 255
// is positive and would otherwise count as an id; -1 is already covered by the test for zero and
// below in names_nothing().
constexpr std::array REF_WEB_ELEMENT_FIELDS = {
    ReferenceField{"id_active", false, REF_ANY, false, REF_NULL, REF_WEB_ELEMENT_CODES},
    ref_one("id_passive", REF_ANY, REF_NULL),
};
constexpr std::array REF_SCENARIO_FIELDS = {ref_list("links", REF_STATEMENTS)};
// Type 1 circuits read the hot-water pair, the others the air pair; the reader leaves the other pair
// null, so both pairs are listed.
constexpr std::array REF_HEATING_CIRCUIT_FIELDS = {
    ref_fixed_one("air_temp_sensor", REF_TEMPERATURE_SENSORS, REF_NULL),
    ref_fixed_one("air_temp_sensor_reserve", REF_TEMPERATURE_SENSORS, REF_NULL),
    ref_fixed_one("dhw_temp_sensor", REF_TEMPERATURE_SENSORS, REF_NULL),
    ref_fixed_one("dhw_temp_sensor_reserve", REF_TEMPERATURE_SENSORS, REF_NULL),
    ref_fixed_one("water_temp_sensor", REF_TEMPERATURE_SENSORS, REF_NULL),
    ref_fixed_one("water_temp_sensor_reserve", REF_TEMPERATURE_SENSORS, REF_NULL),
    ref_list("control_devices", REF_CONTROL_DEVICES),
    ref_one("external_thermostat", REF_ANALOG_INPUTS, REF_NULL),
    ref_one("heat_source", REF_HEAT_SOURCES, REF_NULL),
    ref_one("locker_id", REF_ANY, REF_ZERO),
};
constexpr std::array REF_PUMP_FIELDS = {ref_one("pressure_sensor", REF_ANALOG_INPUTS, REF_NULL)};
constexpr std::array REF_TM_KEY_FIELDS = {ref_list("touch_actions", REF_TOUCH_ACTIONS)};
constexpr std::array REF_USER_ROLE_FIELDS = {
    ref_fixed_list("managed_guard_zone_list", REF_GUARD_ZONES),
    ref_fixed_list("user_list", REF_USERS),
};
// The paths with [] reach into the entries of heating_zones instead of naming a key of the mode
// itself. A zone's circuit uses zero for none, its sensor null.
constexpr std::array REF_HEATING_MODE_FIELDS = {
    ref_fixed_one("heating_zones[].heating_circuit", REF_HEATING_CIRCUITS, REF_ZERO),
    ref_fixed_one("heating_zones[].adjusting_sensor", REF_TEMPERATURE_SENSORS, REF_NULL),
    ref_fixed_one("water_sensor", REF_TEMPERATURE_SENSORS, REF_NULL),
};
constexpr std::array REF_WEEK_TIMETABLE_FIELDS = {ref_fixed_list("temp7", REF_DAY_TIMETABLES)};
// related_list may hold any type, wired sensors included, and those name an extension themselves:
// a walk can return to where it began.
constexpr std::array REF_IO_EXTENSION_FIELDS = {
    ref_reactions("rol_connection_lost"),
    ref_list("related_list", REF_ANY),
};
constexpr std::array REF_BOILER_GROUP_FIELDS = {
    ref_fixed_one("lead_boiler_id", REF_BOILERS, REF_NULL),
    ref_fixed_list("boiler_list", REF_BOILERS),
    ref_list("timetables", REF_TIMETABLES),
};
constexpr std::array REF_ANALOG_TEMPERATURE_SENSOR_FIELDS = {
    ref_reactions("rol_connection_lost"),
    ref_reactions("rol_temperature_upper_threshold"),
    ref_reactions("rol_temperature_lower_threshold"),
    ref_fixed_one("ntc", REF_NTC_CURVES, REF_NULL),
    ref_reactions("recovery_list"),
};
constexpr std::array REF_FOB_BUTTON_FIELDS = {
    ref_list("commands", REF_TOUCH_ACTIONS),
    ref_fixed_one("fob_id", REF_FOBS, REF_ZERO),
};
constexpr std::array REF_RADIOSENSOR433_FIELDS = {ref_reactions("rol_triggered")};
constexpr std::array REF_INTERVAL_TIMETABLE_FIELDS = {ref_fixed_list("time_intervals", REF_TIME_INTERVALS)};
constexpr std::array REF_ANALOG_DUT_FIELDS = {
    ref_reactions("rol_connection_lost"),
    ref_fixed_one("calibration", REF_CALIBRATION_TABLES, REF_ZERO),
};
// A copy made at compile time: a row added to the analog table appears here as well. Give this
// type its own rows once the two differ.
constexpr std::array REF_DIGITAL_DUT_FIELDS = REF_ANALOG_DUT_FIELDS;
constexpr std::array REF_RADIO_DUT_FIELDS = {
    ref_reactions("rol_connection_lost"),
    ref_fixed_one("related_radiomodule_id", REF_RADIOMODULES, REF_ZERO),
    ref_fixed_one("calibration", REF_CALIBRATION_TABLES, REF_ZERO),
    ref_fixed_list("common_with", REF_LEVEL_GAUGES),
};
constexpr std::array REF_GRAPH_PANEL_FIELDS = {
    ref_fixed_one("circuit_id_in_main_panel", REF_HEATING_CIRCUITS, REF_NULL)};
constexpr std::array REF_BOILER_CASCADE_FIELDS = {
    ref_fixed_list("boiler_list", REF_BOILERS),
    ref_fixed_one("water_sensor", REF_TEMPERATURE_SENSORS, REF_NULL),
};
constexpr std::array REF_UI_GROUP_FIELDS = {ref_list("items", REF_UI_ITEMS)};
constexpr std::array REF_OBJECT_ARRAY_FIELDS = {ref_list("objects_links", REF_ANY)};
// Condition and branches take different targets. A branch may hold another conditional operator,
// so these objects can nest.
constexpr std::array REF_CONDITIONAL_OPERATOR_FIELDS = {
    ref_one("comparator_id", REF_CONDITIONS, REF_ZERO),
    ref_list("statementThen", REF_STATEMENTS),
    ref_list("statementElse", REF_STATEMENTS),
};
// The two sides share their targets and differ in what stands for none: zero on the left, null on
// the right.
constexpr std::array REF_COMPARATOR_FIELDS = {
    ref_one("left_object_id", REF_OPERANDS, REF_ZERO),
    ref_one("right_object_id", REF_OPERANDS, REF_NULL),
};
constexpr std::array REF_LOGIC_EXPRESSION_FIELDS = {ref_list("conditions", REF_CONDITIONS)};
constexpr std::array REF_SENSOR_READING_FIELDS = {ref_one("obj_id", REF_ANY, REF_ZERO)};
constexpr std::array REF_MODBUS_DEVICE_FIELDS = {
    ref_reactions("rol_connection_lost"),
    ref_reactions("rol_reconnection"),
    ref_fixed_list("signals", REF_MODBUS_SIGNALS),
};
constexpr std::array REF_STOP_SCENARIO_FIELDS = {ref_one("return_id", REF_STATEMENTS, REF_NULL)};

// One row of the lookup table. The span lets field arrays of different lengths share a row type;
// it owns nothing and relies on those arrays having static lifetime.
struct TypeReferences {
  std::int64_t type_code;
  std::span<const ReferenceField> fields;
};

// Types absent here refer to nothing.
constexpr auto REF_BY_TYPE = std::to_array<TypeReferences>({
    {0, REF_ANALOG_INPUT_FIELDS},
    {1, REF_WIRED_SENSOR_FIELDS},
    {2, REF_GUARD_ZONE_FIELDS},
    {3, REF_NOTIFICATION_FIELDS},
    {4, REF_USER_FIELDS},
    {5, REF_OUTPUT_ACTION_FIELDS},
    {6, REF_BOILER_ADAPTER_FIELDS},
    {7, REF_RADIOMODULE_FIELDS},
    {8, REF_RADIOSENSOR_FIELDS},
    {9, REF_COMMAND_FIELDS},
    {10, REF_WEB_ELEMENT_FIELDS},
    {11, REF_SCENARIO_FIELDS},
    {16, REF_HEATING_CIRCUIT_FIELDS},
    {17, REF_PUMP_FIELDS},
    {18, REF_TM_KEY_FIELDS},
    {19, REF_USER_ROLE_FIELDS},
    {20, REF_HEATING_MODE_FIELDS},
    {22, REF_WEEK_TIMETABLE_FIELDS},
    {24, REF_IO_EXTENSION_FIELDS},
    {26, REF_BOILER_GROUP_FIELDS},
    {27, REF_ANALOG_TEMPERATURE_SENSOR_FIELDS},
    {30, REF_FOB_BUTTON_FIELDS},
    {31, REF_RADIOSENSOR433_FIELDS},
    {34, REF_INTERVAL_TIMETABLE_FIELDS},
    {35, REF_ANALOG_DUT_FIELDS},
    {37, REF_DIGITAL_DUT_FIELDS},
    {38, REF_RADIO_DUT_FIELDS},
    {39, REF_GRAPH_PANEL_FIELDS},
    {40, REF_BOILER_CASCADE_FIELDS},
    {42, REF_UI_GROUP_FIELDS},
    {43, REF_OBJECT_ARRAY_FIELDS},
    {46, REF_CONDITIONAL_OPERATOR_FIELDS},
    {47, REF_COMPARATOR_FIELDS},
    {48, REF_LOGIC_EXPRESSION_FIELDS},
    {49, REF_SENSOR_READING_FIELDS},
    {51, REF_MODBUS_DEVICE_FIELDS},
    {56, REF_STOP_SCENARIO_FIELDS},
});

// A type listed twice, or a field twice within a type, would be walked twice: it stops the compilation.
constexpr bool ref_rows_are_unique() {
  // Each pair is compared once, as j starts after i. The field check sits in the outer loop, so it
  // also covers the last type, for which the loop over j is empty.
  for (std::size_t i = 0; i < REF_BY_TYPE.size(); ++i) {
    for (std::size_t j = i + 1; j < REF_BY_TYPE.size(); ++j) {
      if (REF_BY_TYPE[i].type_code == REF_BY_TYPE[j].type_code) return false;
    }
    const auto fields = REF_BY_TYPE[i].fields;
    for (std::size_t a = 0; a < fields.size(); ++a) {
      for (std::size_t b = a + 1; b < fields.size(); ++b) {
        // The paths are compared as text, so one key listed with two target sets is caught too;
        // the same key under two types is allowed.
        if (fields[a].path == fields[b].path) return false;
      }
    }
  }
  return true;
}
static_assert(ref_rows_are_unique(), "an object type or a reference field is listed twice");

}  // namespace

// `type_name` is the name of a type's list, such as "guard_zones", not a type code. An open field
// accepts at once; a closed one needs an exact match or a star among its targets.
bool ReferenceField::accepts(std::string_view type_name) const {
  if (!fixed) return true;
  return std::ranges::any_of(targets, [&](std::string_view t) { return t == "*" || t == type_name; });
}

// Zero and negative ids never name an object; the special codes add positive ones. For id_active
// 255 names nothing and 254 is an id, while for id_passive 255 is an id too.
bool ReferenceField::names_nothing(std::int64_t id) const {
  return id <= 0 || std::ranges::find(special, id) != special.end();
}

// Scans the table from the top; type codes are unique, so the first match is the only one. A type
// without a row gives an empty span, which a caller can loop over without a separate test.
std::span<const ReferenceField> reference_fields(const ObjectType& type) {
  for (const TypeReferences& row : REF_BY_TYPE) {
    if (row.type_code == type.type_id) return row.fields;
  }
  return {};
}

}  // namespace velk::parser
