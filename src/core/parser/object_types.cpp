/*
 * Holds the fixed registry of object types and answers lookups in it by type code, by name and by
 * writer function. The table is a compile-time constant, and a second table derived from it during
 * compilation turns a type code into a row position without searching. Lookups by code go through
 * that second table, while lookups by name or writer scan the rows. The pointers handed out refer
 * to the rows themselves, so they stay valid for the whole run, and a row's position can be worked
 * out from its address. The only state that changes is a per-thread note of the last writer found.
 */
#include <array>
#include <cmath>
#include <stdexcept>

#include "core/parser/conversion_error.h"
#include "core/parser/object_type.h"
#include "core/parser/objects/automation.h"
#include "core/parser/objects/bus.h"
#include "core/parser/objects/heating.h"
#include "core/parser/objects/inputs.h"
#include "core/parser/objects/radio.h"
#include "core/parser/objects/security.h"
#include "core/parser/objects/web.h"

namespace velk::parser {
namespace {

// Every name of every object type, with its converters, in the order a written configuration lists them.
// Types whose converters are not built yet keep null converters; their lines stay unknown lines and
// travel back unchanged.
constexpr std::array<ObjectType, 51> OBJECT_TYPES = {{
    {0, "analog_inputs", "Аналоговые входы", "Analog inputs", analog_inputs_to_string,
     analog_inputs_from_string},
    {1, "wired_temperature_sensors", "Проводные датчики температуры", "Wired temperature sensors",
     wired_temperature_sensors_to_string, wired_temperature_sensors_from_string},
    {2, "guard_zones", "Охранные зоны", "Guard zones", guard_zones_to_string, guard_zones_from_string},
    {3, "notifications", "Оповещения", "Notifications", notifications_to_string, notifications_from_string},
    {4, "users", "Пользователи", "Users", users_to_string, users_from_string},
    {5, "output_actions", "Действия выходов", "Output actions", output_actions_to_string,
     output_actions_from_string},
    {6, "boiler_adapters", "Адаптеры котлов", "Boiler adapters", boiler_adapters_to_string,
     boiler_adapters_from_string},
    {7, "radiomodules", "Радиомодули", "Radio modules", radiomodules_to_string, radiomodules_from_string},
    {8, "radiosensors", "Радиодатчики", "Radio sensors", radiosensors_to_string, radiosensors_from_string},
    {9, "commands", "Команды", "Commands", commands_to_string, commands_from_string},
    {10, "web_elements", "Элементы веб-интерфейса", "Web elements", web_elements_to_string,
     web_elements_from_string},
    {11, "scenarios", "Сценарии", "Scenarios", scenario_to_string, scenario_from_string},
    {12, "buzzers", "Сирены", "Buzzers", buzzers_to_string, buzzers_from_string},
    {13, "guard_indicators", "Индикаторы охраны", "Guard indicators", guard_indicators_to_string,
     guard_indicators_from_string},
    {14, "relay_controls", "Релейные выходы", "Relay controls", relay_controls_to_string,
     relay_controls_from_string},
    {15, "threeway_taps", "Трёхходовые краны", "Three-way taps", threeway_taps_to_string,
     threeway_taps_from_string},
    {16, "heating_circuits", "Контуры отопления", "Heating circuits", heating_circuits_to_string,
     heating_circuits_from_string},
    {17, "pumps", "Насосы", "Pumps", pumps_to_string, pumps_from_string},
    {18, "tm_keys", "Ключи Touch Memory", "Touch Memory keys", tm_keys_to_string, tm_keys_from_string},
    {19, "user_roles", "Роли пользователей", "User roles", user_roles_to_string, user_roles_from_string},
    {20, "heating_modes", "Режимы отопления", "Heating modes", heating_modes_to_string,
     heating_modes_from_string},
    {21, "day_timetables", "Суточные расписания", "Day timetables", day_timetables_to_string,
     day_timetables_from_string},
    {22, "week_timetables", "Недельные расписания", "Week timetables", week_timetables_to_string,
     week_timetables_from_string},
    {24, "io_extensions", "Модули расширения", "I/O extensions", io_extensions_to_string,
     io_extensions_from_string},
    {25, "pzas", "Кривые ПЗА", "Weather curves", pzas_to_string, pzas_from_string},
    {26, "boiler_groups", "Группы котлов", "Boiler groups", boiler_groups_to_string,
     boiler_groups_from_string},
    {27, "analog_temperature_sensors", "Аналоговые датчики температуры", "Analog temperature sensors",
     analog_temperature_sensors_to_string, analog_temperature_sensors_from_string},
    {28, "ntc_temperature_curves", "Кривые NTC", "NTC curves", ntc_temperature_curves_to_string,
     ntc_temperature_curves_from_string},
    {29, "fobs", "Брелоки", "Fobs", fobs_to_string, fobs_from_string},
    {30, "fob_buttons", "Кнопки брелоков", "Fob buttons", fob_buttons_to_string, fob_buttons_from_string},
    {31, "radiosensors433", "Радиодатчики 433 МГц", "433 MHz sensors", radiosensors433_to_string,
     radiosensors433_from_string},
    {33, "time_intervals", "Интервалы времени", "Time intervals", time_intervals_to_string,
     time_intervals_from_string},
    {34, "interval_timetables", "Интервальные расписания", "Interval timetables",
     interval_timetables_to_string, interval_timetables_from_string},
    {35, "analog_duts", "Аналоговые датчики уровня", "Analog level gauges", analog_duts_to_string,
     analog_duts_from_string},
    {36, "calibration_tables", "Таблицы калибровки", "Calibration tables", calibration_tables_to_string,
     calibration_tables_from_string},
    {37, "digital_duts", "Цифровые датчики уровня", "Digital level gauges", digital_duts_to_string,
     digital_duts_from_string},
    {38, "radio_duts", "Радиодатчики уровня", "Radio level gauges", radio_duts_to_string,
     radio_duts_from_string},
    {39, "graph_panels", "Графические панели", "Graph panels", graph_panels_to_string,
     graph_panels_from_string},
    {40, "boiler_cascades", "Каскады котлов", "Boiler cascades", boiler_cascades_to_string,
     boiler_cascades_from_string},
    {42, "ui_groups", "Группы интерфейса", "Interface groups", ui_group_to_string, ui_group_from_string},
    {43, "object_arrays", "Массивы объектов", "Object arrays", object_arrays_to_string,
     object_arrays_from_string},
    {45, "pauses", "Паузы", "Pauses", pauses_to_string, pauses_from_string},
    {46, "conditional_operators", "Условия", "Conditional operators", conditional_operators_to_string,
     conditional_operators_from_string},
    {47, "comparators", "Сравнения", "Comparators", comparators_to_string, comparators_from_string},
    {48, "logic_expressions", "Логические выражения", "Logic expressions", logic_expressions_to_string,
     logic_expressions_from_string},
    {49, "sensor_readings", "Показания датчиков", "Sensor readings", sensor_readings_to_string,
     sensor_readings_from_string},
    {50, "time_comparators", "Сравнения времени", "Time comparators", time_comparators_to_string,
     time_comparators_from_string},
    {51, "modbus_devices", "Устройства Modbus", "Modbus devices", modbus_devices_to_string,
     modbus_devices_from_string},
    {52, "modbus_signals", "Сигналы Modbus", "Modbus signals", modbus_signals_to_string,
     modbus_signals_from_string},
    {53, "analog_outputs", "Аналоговые выходы", "Analog outputs", analog_outputs_to_string,
     analog_outputs_from_string},
    {56, "stop_scenarios", "Остановки сценариев", "Scenario stops", stop_scenarios_to_string,
     stop_scenarios_from_string},
}};

// Must be at least the largest type_id in the table, because it both sizes INDEX_BY_CODE and
// bounds the lookups. A new type with code 57 needs this raised first. At 56 there are 57 slots
// for 51 rows, so six codes (23, 32, 41, 44, 54 and 55) have no type.
constexpr std::int64_t MAX_TYPE_CODE = 56;

// Type code to registry position, -1 for codes without a type; a code entered twice, or beyond
// MAX_TYPE_CODE, stops the compilation.
constexpr std::array<int, MAX_TYPE_CODE + 1> INDEX_BY_CODE = [] {
  std::array<int, MAX_TYPE_CODE + 1> index{};
  // Position 0 belongs to a real row, so a zero-filled slot would pass for the first type; -1
  // can't be mistaken for a position.
  index.fill(-1);
  for (std::size_t i = 0; i < OBJECT_TYPES.size(); ++i) {
    const std::int64_t code = OBJECT_TYPES[i].type_id;
    // Runs before the code is used as an index. The lambda is evaluated during compilation, where
    // reaching a throw is an error, so neither of these throws can happen at run time.
    if (code < 0 || code > MAX_TYPE_CODE) throw "object type code outside 0 to MAX_TYPE_CODE";
    if (index[static_cast<std::size_t>(code)] != -1) throw "object type code registered twice";
    // Codes and positions are equal up to 22 and then drift apart, as code 23 is not used: code 24
    // is stored with position 23, and code 56 with position 50.
    index[static_cast<std::size_t>(code)] = static_cast<int>(i);
  }
  return index;
}();

// A type name, or a label, given to two types would make one of them unreachable by name (and two
// lists of the document one key); it stops the compilation.
constexpr bool names_are_unique() {
  for (std::size_t i = 0; i < OBJECT_TYPES.size(); ++i) {
    // Starting at i + 1 compares each pair of rows once and keeps a row from being compared with
    // itself.
    for (std::size_t j = i + 1; j < OBJECT_TYPES.size(); ++j) {
      if (OBJECT_TYPES[i].type_name == OBJECT_TYPES[j].type_name) return false;
      if (OBJECT_TYPES[i].label == OBJECT_TYPES[j].label) return false;
      if (OBJECT_TYPES[i].label_en == OBJECT_TYPES[j].label_en) return false;
    }
  }
  return true;
}
static_assert(names_are_unique(), "an object type name or label is registered twice");

}  // namespace

// The span views the static table without copying it, so references taken from it are suitable for
// type_index().
std::span<const ObjectType> object_types() {
  return OBJECT_TYPES;
}

const ObjectType* objtype_by_type_id(std::int64_t type_code) {
  // The range check has to come before the cast: a negative code turned into std::size_t would
  // become a huge index outside the array.
  if (type_code < 0 || type_code > MAX_TYPE_CODE) return nullptr;
  const int index = INDEX_BY_CODE[static_cast<std::size_t>(type_code)];
  // A code inside the range can still be a gap. Code 23 yields -1 and so null, while code 24
  // yields 23 and the address of that row.
  return index < 0 ? nullptr : &OBJECT_TYPES[static_cast<std::size_t>(index)];
}

// Reduces the JSON value to a whole number and passes it to the integer overload, which does the
// range check and the table lookup.
const ObjectType* objtype_by_type_id(const Json& type_code) {
  switch (type_code.type()) {
    case Json::value_t::number_integer:
      return objtype_by_type_id(type_code.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return nullptr;  // far beyond every code
    case Json::value_t::boolean:
      // The conditional gives an int, which selects the integer overload rather than this one, so
      // there is no recursion. False finds type 0.
      return objtype_by_type_id(type_code.get<bool>() ? 1 : 0);
    case Json::value_t::number_float: {
      const double code = type_code.get<double>();
      // The range test is written as a negation so that NaN, for which both comparisons are false,
      // is refused too. It also has to precede the cast below, since converting a double that
      // doesn't fit the integer type is undefined. 24.0 passes; 24.5 truncates to 24, differs from
      // itself and gives null.
      if (!(code >= 0 && code <= MAX_TYPE_CODE) || std::trunc(code) != code) return nullptr;
      return objtype_by_type_id(static_cast<std::int64_t>(code));
    }
    case Json::value_t::array:
    case Json::value_t::object:
      // Throwing lets a caller tell a malformed value from a code that is simply not registered,
      // which gives null.
      throw ConversionError("type code is a list or a map");
    default:
      return nullptr;
  }
}

// Matches type_name exactly, including case, and ignores both labels. The static_assert above
// ensures that the first match is the only one.
const ObjectType* objtype_by_name(std::string_view type_name) {
  for (const auto& type : OBJECT_TYPES) {
    if (type.type_name == type_name) return &type;
  }
  return nullptr;
}

std::int64_t type_code_of_writer(ObjectWriterFn to_string) {
  // A document lists the objects of one type together, so the writer asked about is mostly the last one.
  thread_local const ObjectType* last = nullptr;
  // Empty until a thread's first successful lookup. Being per thread, it needs no lock, and it
  // can't dangle because it points into the static table.
  if (last != nullptr && last->to_string == to_string) return last->type_id;
  for (const auto& type : OBJECT_TYPES) {
    // The function's address is the key, so each row needs a writer of its own: with a shared one,
    // the scan would stop at the earlier row and return its code.
    if (type.to_string == to_string) {
      last = &type;
      return type.type_id;
    }
  }
  // A std::logic_error, unlike the ConversionError used for bad values, marks a mistake in the
  // program: a writer was defined without being entered in the table. The remembered row is left
  // as it was.
  throw std::logic_error("an object writer without a registry row");
}

std::size_t type_index(const ObjectType& type) {
  // Pointer subtraction only works within one array, so the argument must be a row of the registry
  // itself, as returned by the lookups or object_types(), and not a copy of one. The result is the
  // position, not the type code: the row with code 24 gives 23.
  return static_cast<std::size_t>(&type - OBJECT_TYPES.data());
}

}  // namespace velk::parser
