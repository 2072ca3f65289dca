#include "core/parser/objects/inputs.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/parser/checked_arithmetic.h"
#include "core/parser/conversion_error.h"
#include "core/parser/object_fields.h"
#include "core/parser/objects/hardware_rules.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

using namespace rule;

constexpr auto optional_reference_of_integer = chain<integer, optional_reference_read>;
constexpr auto signed_shift_of_integer = chain<integer, signed_shift_read>;

// The pull-up resistor is kept in ohms in the text and in kiloohms in the document: the same thousandfold
// scale as milliseconds and seconds.
constexpr auto kiloohms_read = milliseconds_read;
constexpr auto kiloohms_write = milliseconds_write;

// The factor between an analog input's thresholds in the text and in the document: 1000 for a sensor of
// type 0 with bit 2 of its setting register set, 10 for every other input. Fails with ConversionError when
// the register is needed and is no whole number.
double kom_volt_mul(const Json& sensor_type, const Json& setting_register) {
  constexpr std::int64_t THOUSANDFOLD_BIT = 4;
  const bool thousandfold =
      equals_number(sensor_type, 0) && (whole_of(setting_register) & THOUSANDFOLD_BIT) != 0;
  return thousandfold ? 1000 : 10;
}

// The factor as the line gives it: its sensor type (arg 8) and setting register (arg 6).
double read_kom_volt_mul(const ObjectReader& in) {
  const Json& sensor_type = in.required(8, "sensor_type");
  const Json& setting_register = in.required(6, "setting_register");
  const Json mul =
      in.converted(6, "setting_register", [&] { return Json(kom_volt_mul(sensor_type, setting_register)); });
  return mul.get<double>();
}

// The writer takes the factor from the values it writes (both coerced to integers), so that the line it
// writes reads back with the same factor.
double written_kom_volt_mul(const ObjectWriter& out) {
  return kom_volt_mul(out.value("sensor_type", integer), out.value("setting_register", whole));
}

Json analog_threshold_write(const Json& x, double factor) {
  if (x.is_null() || (x.is_string() && x.get_ref<const std::string&>().empty())) return 0;
  return round_half_even(real_of(x) * factor);
}

// An NTC curve's resistances: element i joins the low half of arg 0 with the high half of arg 1; a longer
// list's surplus has no partner and is dropped.
Json ntc_x_read(const Json& low_halves, const Json& high_halves) {
  const std::size_t pairs = std::min(list_argument(low_halves).size(), list_argument(high_halves).size());
  Json x = Json::array();
  for (std::size_t i = 0; i < pairs; ++i) x.push_back(join_halves(low_halves[i], high_halves[i]));
  return x;
}

Json ntc_y_read(const Json& temperatures) {
  Json y = Json::array();
  for (const auto& v : list_argument(temperatures)) y.push_back(temperature_read(v));
  return y;
}

// A resistance is cut toward zero to a whole number; its bits 16 to 31 go to the high list, so a negative
// value comes back as its 32-bit two's complement.
std::int64_t ntc_resistance(const Json& x) {
  return integer_of(Json(real_of(x)));
}

// One of the two lists of halves of the resistances: low_half or high_half of each.
template <std::int64_t (*Half)(std::int64_t)>
Json ntc_halves_write(const Json& x) {
  Json halves = Json::array();
  for (const auto& n : list_argument(x)) halves.push_back(Half(ntc_resistance(n)));
  return halves;
}

// The controller's curve works in whole degrees: each temperature is cut toward zero before it is scaled,
// unlike the temperature rule, which keeps tenths. Fails with ConversionError when a temperature is no number
// or out of range.
Json ntc_y_write(const Json& y) {
  Json temperatures = Json::array();
  for (const auto& t : list_argument(y)) {
    std::int64_t scaled = 0;
    if (multiply_overflows(integer_of(Json(real_of(t))), 10, &scaled) ||
        add_overflows(scaled, 2730, &scaled)) {
      throw ConversionError("temperature out of range: " + text::to_compact_json(t));
    }
    temperatures.push_back(scaled);
  }
  return temperatures;
}

// Wired and analog temperature sensors share one block of seven arguments: the alarm thresholds, their
// hysteresis, the connection timeout and the reaction lists of the three alarms.
void read_temperature_alarms(ObjectReader& in, std::size_t first) {
  in.field("upper_threshold", first, optional_temperature_of_integer);
  in.field("lower_threshold", first + 1, optional_temperature_of_integer);
  in.field("hysteresis", first + 2, tenths_of_integer);
  in.field("no_connection_timeout", first + 3, minutes_of_integer);
  in.field("rol_connection_lost", first + 4);
  in.field("rol_temperature_upper_threshold", first + 5);
  in.field("rol_temperature_lower_threshold", first + 6);
}

void write_temperature_alarms(ObjectWriter& out) {
  out.field("upper_threshold", optional_temperature_write);
  out.field("lower_threshold", optional_temperature_write);
  out.field("hysteresis", tenths_write);
  out.field("no_connection_timeout", minutes_write);
  out.field("rol_connection_lost");
  out.field("rol_temperature_upper_threshold");
  out.field("rol_temperature_lower_threshold");
}

}  // namespace

Json analog_inputs_from_string(Json& args) {
  ObjectReader in(args);
  const double mul = read_kom_volt_mul(in);
  const auto threshold = [&](std::string_view key, std::size_t index) {
    const Json& v = in.required(index, key);
    in.set(key, in.converted(index, key, [&] { return Json(number_of(v) / mul); }));
  };
  in.field("physical_input_num", 0, unassigned_channel_read);
  in.field("name", 1);
  threshold("upper_threshold", 2);
  threshold("lower_threshold", 3);
  in.field("active_level_timeout", 4, milliseconds_read);
  in.field("inactive_level_timeout", 5, milliseconds_read);
  in.field("setting_register", 6, bits);
  in.field("notification_list", 7);
  in.field("sensor_type", 8);
  in.field_or("recovery_list", 9, empty_list());
  in.field_or("upper_notification_list", 10, empty_list());
  in.field_or("impulse_frequency", 11, 1);
  in.field_or("calibration", 12, 0, optional_reference_read);
  in.field_or("position", 13, 0);
  in.field_or("units", 14, 0);
  in.rest(15);
  // A placeholder for the measured voltage, which the configuration does not hold.
  in.set("voltage", -1);
  return in.take();
}

ObjectLine analog_inputs_to_string(const Json& object) {
  ObjectWriter out(object, analog_inputs_to_string);
  const double mul = written_kom_volt_mul(out);
  const auto threshold = [&](std::string_view key) {
    const Json& x = out.required(key);
    out.push(out.converted(key, [&] { return analog_threshold_write(x, mul); }));
  };
  out.field("physical_input_num", unassigned_channel_write);
  out.field("name");
  threshold("upper_threshold");
  threshold("lower_threshold");
  out.field("active_level_timeout", milliseconds_write);
  out.field("inactive_level_timeout", milliseconds_write);
  out.field("setting_register", whole);
  out.field("notification_list");
  out.field("sensor_type", integer);
  out.field_or("recovery_list", empty_list());
  out.field_or("upper_notification_list", empty_list());
  out.field_or("impulse_frequency", 1, integer);
  out.field_or("calibration", 0, optional_reference_write_integer);
  out.field_or("position", 0);
  out.field_or("units", 0);
  out.rest();
  return out.take();
}

Json wired_temperature_sensors_from_string(Json& args) {
  ObjectReader in(args);
  in.field("serial", 0);
  in.field("name", 1);
  read_temperature_alarms(in, 2);  // args 2 to 8
  in.field_or("io_extension_id", 9, 0, optional_reference_read);
  in.field_or("recovery_list", 10, empty_list());
  in.field_or("setting_register", 11, 0, bits);
  in.field_or("position", 12, 0);
  in.field_or("calibration_shift", 13, 0, signed_shift_read);
  in.rest(14);
  return in.take();
}

ObjectLine wired_temperature_sensors_to_string(const Json& object) {
  ObjectWriter out(object, wired_temperature_sensors_to_string);
  out.field("serial");
  out.field("name");
  write_temperature_alarms(out);
  out.field_or("io_extension_id", 0, optional_reference_write_integer);
  out.field_or("recovery_list", empty_list());
  out.field_or("setting_register", 0, bits);
  out.field_or("position", 0);
  out.field_or("calibration_shift", 0, signed_shift_write);
  out.rest();
  return out.take();
}

// The version has two defaults: a short line reads "unknown" (and is written back so), while a document
// without the key writes the empty text.
Json io_extensions_from_string(Json& args) {
  ObjectReader in(args);
  in.field("serial", 0);
  in.field("name", 1);
  in.field("rol_connection_lost", 2);
  in.field_or("device_version", 3, "unknown");
  in.field_or("bus_address", 4, 0);
  in.field_or("type", 5, 0);
  in.field_or("related_list", 6, empty_list());
  in.field_or("setting_register", 7, 0, bits);
  in.rest(8);
  return in.take();
}

ObjectLine io_extensions_to_string(const Json& object) {
  ObjectWriter out(object, io_extensions_to_string);
  out.field("serial");
  out.field("name");
  out.field("rol_connection_lost");
  out.field_or("device_version", "");
  out.field_or("bus_address", 0);
  out.field_or("type", 0);
  out.field_or("related_list", empty_list());
  out.field_or("setting_register", 0, bits);
  out.rest();
  return out.take();
}

Json analog_temperature_sensors_from_string(Json& args) {
  ObjectReader in(args);
  in.field("physical_input_num", 0, unassigned_channel_read);
  in.field("name", 1);
  in.field("type", 2);
  read_temperature_alarms(in, 3);  // args 3 to 9
  in.field("ntc", 10, optional_reference_of_integer);
  in.field("pull_up", 11, kiloohms_read);
  in.field("calibration_shift", 12, signed_shift_of_integer);
  in.field_or("recovery_list", 13, empty_list());
  in.field_or("setting_register", 14, 0, bits);
  in.field_or("position", 15, 0);
  in.rest(16);
  return in.take();
}

ObjectLine analog_temperature_sensors_to_string(const Json& object) {
  ObjectWriter out(object, analog_temperature_sensors_to_string);
  out.field("physical_input_num", unassigned_channel_write);
  out.field("name");
  out.field("type");
  write_temperature_alarms(out);
  out.field("ntc", optional_reference_write_integer);
  out.field("pull_up", kiloohms_write);
  out.field("calibration_shift", signed_shift_write);
  out.field_or("recovery_list", empty_list());
  out.field_or("setting_register", 0, bits);
  out.field_or("position", 0);
  out.rest();
  return out.take();
}

Json ntc_temperature_curves_from_string(Json& args) {
  ObjectReader in(args);
  const Json& low_halves = in.required(0, "x");
  const Json& high_halves = in.required(1, "x");
  in.set("x", in.converted(0, "x", [&] { return ntc_x_read(low_halves, high_halves); }));
  in.field("y", 2, ntc_y_read);
  in.rest(3);
  return in.take();
}

ObjectLine ntc_temperature_curves_to_string(const Json& object) {
  ObjectWriter out(object, ntc_temperature_curves_to_string);
  out.field("x", ntc_halves_write<low_half>);
  out.field("x", ntc_halves_write<high_half>);
  out.field("y", ntc_y_write);
  out.rest();
  return out.take();
}

Json analog_outputs_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("min_value", 1);
  in.field("max_value", 2);
  in.field("step", 3);
  in.field("unit", 4);
  in.field("mult", 5);
  in.field("setting_register", 6, bits);
  in.field("physical_output", 7);
  in.rest(8);
  return in.take();
}

ObjectLine analog_outputs_to_string(const Json& object) {
  ObjectWriter out(object, analog_outputs_to_string);
  out.field("name");
  out.field("min_value", rounded);
  out.field("max_value", rounded);
  out.field("step", rounded);
  out.field("unit", integer);
  out.field("mult", integer);
  out.field("setting_register", whole);
  out.field("physical_output");
  out.rest();
  return out.take();
}

}  // namespace velk::parser
