/*
 * Converts radio devices between the positional arguments of a configuration line and a JSON
 * document with named keys. Each reader names its arguments by index, hands the surplus to rest
 * and returns the document through take. The matching writer gives no indexes: the order of its
 * field calls is the order of the arguments, so reader and writer must be changed together. A
 * value that is translated on the way in, as minutes_of_integer does, needs the counterpart rule
 * on the way out.
 */
#include "core/parser/objects/radio.h"

#include "core/parser/object_fields.h"
#include "core/parser/objects/hardware_rules.h"

namespace velk::parser {

using namespace rule;

Json radiomodules_from_string(Json& args) {
  ObjectReader in(args);
  in.field("serial", 0);
  in.field("name", 1);
  in.field("type", 2, integer);
  in.field("notification_list", 3);
  in.field("connection_timeout", 4, minutes_of_integer);
  // The surplus starts one past the last named argument. Naming a new argument 5 means moving this
  // start to 6, or that argument would also count as surplus.
  in.rest(5);
  return in.take();
}

ObjectLine radiomodules_to_string(const Json& object) {
  ObjectWriter out(object, radiomodules_to_string);
  out.field("serial");
  out.field("name");
  out.field("type", integer);
  out.field("notification_list");
  out.field("connection_timeout", minutes_write);
  out.rest();
  return out.take();
}

// Mind the order: the lower temperature threshold's reaction list stands after the setting register, not
// beside the upper one.
Json radiosensors_from_string(Json& args) {
  ObjectReader in(args);
  in.field("serial", 0);
  in.field("type", 1, integer);
  // Type stands before name here, the reverse of radiomodules, so calls copied from one converter
  // to the other need new indexes.
  in.field("name", 2);
  in.field("upper_threshold", 3, optional_temperature_of_integer);
  in.field("lower_threshold", 4, optional_temperature_of_integer);
  in.field("hysteresis", 5, tenths_of_integer);
  in.field("upper_humidity_threshold", 6, integer);
  in.field("lower_humidity_threshold", 7, integer);
  in.field("humidity_hysteresis", 8, integer);
  in.field("no_connection_timeout", 9, minutes_of_integer);
  in.field("movement_leakage_trigger_reset_time", 10, minutes_of_integer);
  in.field("rol_connection_lost", 11);
  in.field("rol_temperature_upper_threshold", 12);
  in.field("rol_sensor_humidity_out_thresholds", 13);
  in.field("rol_movement_leakage_triggered", 14);
  in.field("related_radiomodule_id", 15, integer);
  in.field("setting_register", 16, whole);
  in.field("rol_temperature_lower_threshold", 17);
  // The last two arguments may be absent: a line of 18 arguments, 0 to 17, reads with an empty
  // list and position 0, and the writer then puts out all 20.
  in.field_or("rol_sensor_humidity_lower_thresholds", 18, empty_list());
  in.field_or("position", 19, 0);
  in.rest(20);
  return in.take();
}

ObjectLine radiosensors_to_string(const Json& object) {
  ObjectWriter out(object, radiosensors_to_string);
  out.field("serial");
  out.field("type", integer);
  out.field("name");
  out.field("upper_threshold", optional_temperature_write);
  out.field("lower_threshold", optional_temperature_write);
  out.field("hysteresis", tenths_write);
  out.field("upper_humidity_threshold", integer);
  out.field("lower_humidity_threshold", integer);
  // The hysteresis goes out through rounded and the two thresholds above through integer, so the
  // three need not treat a fraction in the document alike.
  out.field("humidity_hysteresis", rounded);
  out.field("no_connection_timeout", minutes_write);
  out.field("movement_leakage_trigger_reset_time", minutes_write);
  out.field("rol_connection_lost");
  out.field("rol_temperature_upper_threshold");
  out.field("rol_sensor_humidity_out_thresholds");
  out.field("rol_movement_leakage_triggered");
  out.field("related_radiomodule_id", integer);
  // A document without this key writes 0, which keeps place 16 filled; with nothing written there,
  // the list that follows would slide into it. The reader has no such default and requires the
  // argument.
  out.field_or("setting_register", 0, integer);
  out.field("rol_temperature_lower_threshold");
  out.field_or("rol_sensor_humidity_lower_thresholds", empty_list());
  out.field_or("position", 0);
  out.rest();
  return out.take();
}

Json radiosensors433_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("unique_id", 1);
  in.field("type", 2);
  in.field("rol_triggered", 3);
  in.field("trigger_reset_time", 4, minutes_of_integer);
  // A line of five arguments is accepted and reads with register 0; written back, it has six.
  in.field_or("setting_register", 5, 0, bits);
  in.rest(6);
  return in.take();
}

ObjectLine radiosensors433_to_string(const Json& object) {
  ObjectWriter out(object, radiosensors433_to_string);
  out.field("name");
  out.field("unique_id");
  out.field("type");
  out.field("rol_triggered");
  out.field("trigger_reset_time", minutes_write);
  out.field_or("setting_register", 0, bits);
  out.rest();
  return out.take();
}

}  // namespace velk::parser
