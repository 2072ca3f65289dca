#include "core/parser/objects/bus.h"

#include <algorithm>

#include "core/parser/conversion_error.h"
#include "core/parser/object_fields.h"
#include "core/parser/objects/hardware_rules.h"

namespace velk::parser {
namespace {

using namespace rule;

// A calibration table is three parallel lists: low halves of the voltages, values, high halves. They are
// walked to the end of the longest; a list that has ended gives 0 (a line of two lists has no high halves).
Json calibration_points_read(const Json& low_halves, const Json& values, const Json& high_halves) {
  const std::size_t points = std::max(
      {list_argument(low_halves).size(), list_argument(values).size(), list_argument(high_halves).size()});
  Json table = Json::array();
  for (std::size_t i = 0; i < points; ++i) {
    Json point = Json::object();
    point["value"] = get_value(values, i, 0);
    point["voltage"] = join_halves(get_value(low_halves, i, 0), get_value(high_halves, i, 0));
    table.push_back(std::move(point));
  }
  return table;
}

// A voltage is a whole number of the controller's units; a real is rounded, a text is refused. Fails with
// ConversionError when the point is no map or its voltage is missing or no number.
std::int64_t calibration_voltage(const Json& point) {
  if (!point.is_object()) throw ConversionError("calibration point is not a map");
  const auto voltage = point.find("voltage");
  if (voltage == point.end()) throw ConversionError("calibration point without 'voltage'");
  if (voltage->is_number_integer()) return integer_of(*voltage);
  if (voltage->is_number_float()) return round_half_even(voltage->get<double>());
  throw ConversionError("calibration voltage is not a number");
}

// Fails with ConversionError when the point has no value.
Json calibration_value(const Json& point) {
  const auto value = point.find("value");
  if (value == point.end()) throw ConversionError("calibration point without 'value'");
  return *value;
}

// The three lists of the text, in their order: low halves, values, high halves.
Json calibration_lists_write(const Json& table) {
  Json low_halves = Json::array();
  Json values = Json::array();
  Json high_halves = Json::array();
  for (const auto& point : list_argument(table)) {
    const std::int64_t voltage = calibration_voltage(point);
    low_halves.push_back(low_half(voltage));
    values.push_back(calibration_value(point));
    high_halves.push_back(high_half(voltage));
  }
  return Json::array({std::move(low_halves), std::move(values), std::move(high_halves)});
}

}  // namespace

Json analog_duts_from_string(Json& args) {
  ObjectReader in(args);
  in.field("physical_input", 0, unassigned_channel_read);
  in.field("name", 1);
  in.field("signal_normalization", 2);
  in.field("setting_register", 3, bits);
  in.field("lower_threshold", 4, hundredths_read);
  in.field("no_connection_timeout", 5, minutes_read);
  in.field("rol_connection_lost", 6);
  in.field("calibration", 7);
  in.field_or("egts", 8, 0);
  in.rest(9);
  return in.take();
}

ObjectLine analog_duts_to_string(const Json& object) {
  ObjectWriter out(object, analog_duts_to_string);
  out.field("physical_input", unassigned_channel_write);
  out.field("name");
  out.field("signal_normalization");
  out.field("setting_register", bits);
  out.field("lower_threshold", hundredths_write);
  out.field("no_connection_timeout", minutes_write);
  out.field("rol_connection_lost");
  out.field("calibration");
  out.field_or("egts", 0);
  out.rest();
  return out.take();
}

Json calibration_tables_from_string(Json& args) {
  ObjectReader in(args);
  const Json& low_halves = in.required(0, "table");
  const Json& values = in.required(1, "table");
  const Json high_halves = in.optional(2, Json::array());
  in.set("table",
         in.converted(0, "table", [&] { return calibration_points_read(low_halves, values, high_halves); }));
  in.rest(3);
  return in.take();
}

ObjectLine calibration_tables_to_string(const Json& object) {
  ObjectWriter out(object, calibration_tables_to_string);
  const Json& table = out.required("table");
  for (auto& list : out.converted("table", [&] { return calibration_lists_write(table); }))
    out.push(std::move(list));
  out.rest();
  return out.take();
}

Json digital_duts_from_string(Json& args) {
  ObjectReader in(args);
  in.field("serial", 0);
  in.field("name", 1);
  in.field("type", 2);
  in.field("setting_register", 3, bits);
  in.field("rol_connection_lost", 4);
  in.field("no_connection_timeout", 5, minutes_read);
  in.field("calibration", 6);
  in.field_or("egts", 7, 0);
  in.rest(8);
  return in.take();
}

ObjectLine digital_duts_to_string(const Json& object) {
  ObjectWriter out(object, digital_duts_to_string);
  out.field("serial");
  out.field("name");
  out.field("type");
  out.field("setting_register", bits);
  out.field("rol_connection_lost");
  out.field("no_connection_timeout", minutes_write);
  out.field("calibration");
  out.field_or("egts", 0);
  out.rest();
  return out.take();
}

// Mind the order: a radio level sensor has its type after the serial and its timeout before the reaction
// list, unlike the digital one.
Json radio_duts_from_string(Json& args) {
  ObjectReader in(args);
  in.field("serial", 0);
  in.field("type", 1);
  in.field("name", 2);
  in.field("setting_register", 3, bits);
  in.field("no_connection_timeout", 4, minutes_read);
  in.field("rol_connection_lost", 5);
  in.field("related_radiomodule_id", 6);
  in.field("calibration", 7);
  in.field_or("egts", 8, 0);
  in.field_or("common_with", 9, empty_list());
  in.field_or("config", 10, 0);
  in.rest(11);
  return in.take();
}

ObjectLine radio_duts_to_string(const Json& object) {
  ObjectWriter out(object, radio_duts_to_string);
  out.field("serial");
  out.field("type");
  out.field("name");
  out.field("setting_register", bits);
  out.field("no_connection_timeout", minutes_write);
  out.field("rol_connection_lost");
  out.field("related_radiomodule_id");
  out.field("calibration");
  out.field_or("egts", 0);
  out.field_or("common_with", empty_list());
  out.field_or("config", 0);
  out.rest();
  return out.take();
}

// Period and disconnect time stay in the units the controller holds them in.
Json modbus_devices_from_string(Json& args) {
  ObjectReader in(args);
  in.field("address", 0);
  in.field("name", 1);
  in.field("period", 2);
  in.field("time_for_disconnect", 3);
  in.field("rol_connection_lost", 4);
  in.field("rol_reconnection", 5);
  in.field("setting_register", 6, bits);
  in.field("signals", 7);
  in.rest(8);
  return in.take();
}

ObjectLine modbus_devices_to_string(const Json& object) {
  ObjectWriter out(object, modbus_devices_to_string);
  out.field("address");
  out.field("name");
  out.field("period");
  out.field("time_for_disconnect");
  out.field("rol_connection_lost");
  out.field("rol_reconnection");
  out.field("setting_register", bits);
  out.field("signals");
  out.rest();
  return out.take();
}

Json modbus_signals_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("address", 1);
  in.field("buffer_length", 2);
  in.field("buffer_offset", 3);
  in.field("var_count", 4);
  in.field("var_length", 5);
  in.field("var_period_repeat", 6);
  in.field("setting_register", 7, bits);
  in.field("type", 8);
  in.rest(9);
  return in.take();
}

ObjectLine modbus_signals_to_string(const Json& object) {
  ObjectWriter out(object, modbus_signals_to_string);
  out.field("name");
  out.field("address");
  out.field("buffer_length");
  out.field("buffer_offset");
  out.field("var_count");
  out.field("var_length");
  out.field("var_period_repeat");
  out.field("setting_register", bits);
  out.field("type");
  out.rest();
  return out.take();
}

}  // namespace velk::parser
