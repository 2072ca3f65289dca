#include <array>

#include "core/parser/value_rules.h"
#include "core/state/decimal_rounding.h"
#include "core/state/state_decoders.h"
#include "core/state/state_line.h"

namespace velk::state::decoders {
namespace {

// The controller may send these two types with their trailing fields left out.
constexpr std::size_t SHORT_LINE_FILL = 4;

constexpr std::array<int, 12> SENSOR_TYPES_IN_TENTHS = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15};

// What the raw reading is divided by to give volts (or the sensor's own unit).
double reading_divisor(const Json& object) {
  const Json sensor_type = object.value("sensor_type", Json());
  if (parser::equals_number(sensor_type, 0)) {
    const Json setting_register = object.value("setting_register", Json());
    return bit(whole_number_for_bits(setting_register, "setting_register"), 2) ? 1000 : 10;
  }
  for (int tenths_type : SENSOR_TYPES_IN_TENTHS) {
    if (parser::equals_number(sensor_type, tenths_type)) return 10;
  }
  return 1;
}

// The record of both temperature sensor kinds; only the current reading of one of them is rounded.
Json temperature_sensor_record(const CommaFields& f, bool round_current) {
  const double current = temperature_of(static_cast<double>(f.integer(0)));
  return {
      {"curr_temp", round_current ? round_to_one_decimal(current) : current},
      {"prev_temp", temperature_of(static_cast<double>(f.integer(1)))},
      {"flag", f.integer(3)},
      {"sensor_ok", f.integer(0) < SENSOR_FAULT},
  };
}

}  // namespace

Json analog_inputs(const StateLine& line, const Json& object) {
  const CommaFields f(line.field_text, SHORT_LINE_FILL);
  const double divisor = reading_divisor(object);
  return {
      {"voltage", round_to_one_decimal(static_cast<double>(f.integer(0)) / divisor)},
      {"flag", f.integer(3)},
      {"value", f.integer(0)},
  };
}

Json wired_temperature_sensors(const StateLine& line, const Json&) {
  return temperature_sensor_record(CommaFields(line.field_text, SHORT_LINE_FILL), false);
}

Json analog_temperature_sensors(const StateLine& line, const Json&) {
  return temperature_sensor_record(CommaFields(line.field_text), true);
}

Json analog_outputs(const StateLine& line, const Json&) {
  const CommaFields f(line.field_text);
  return {{"value", f.integer(0)}, {"flags", f.integer(1)}};
}

}  // namespace velk::state::decoders
