#include "core/parser/objects/automation.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/parser/conversion_error.h"
#include "core/parser/object_fields.h"

namespace velk::parser {
namespace {

using namespace rule;

// The active-state time of an output action: 0, 1 and all 32 bits set are fixed kinds of action; any
// other value is a timed action of that many milliseconds. The fixed kinds show a nominal half second.
constexpr std::int64_t ALL_32_BITS = 4294967295;
constexpr std::int64_t TIMED_ACTION = 2;
constexpr std::int64_t ENDLESS_ACTION = 3;
constexpr double NOMINAL_DURATION = 0.5;

Json action_read(const Json& v) {
  const std::int64_t time = integer_of(v);
  if (time == 0 || time == 1) return {{"type", time}, {"duration", NOMINAL_DURATION}};
  if (time == ALL_32_BITS) return {{"type", ENDLESS_ACTION}, {"duration", NOMINAL_DURATION}};
  return {{"type", TIMED_ACTION}, {"duration", milliseconds_read(time)}};
}

// A timed action is kept clear of the values of the fixed kinds (and within 32 bits), or a very short or
// very long one would read back as a different kind of action. Fails with ConversionError when the action is
// no map or a value cannot be written.
Json action_write(const Json& action) {
  if (!action.is_object()) throw ConversionError("not a map");
  const Json& type = required_member(action, "type");
  if (equals_number(type, 0) || equals_number(type, 1)) return integer_of(type);
  if (equals_number(type, ENDLESS_ACTION)) return ALL_32_BITS;
  const Json& duration = required_member(action, "duration");
  const std::int64_t milliseconds = integer_of(milliseconds_write(duration));
  return std::clamp<std::int64_t>(milliseconds, 2, ALL_32_BITS - 1);
}

// One argument pair holds both the switch and the schedule of an output action: weekdays above 0 mean
// that the timetable is on.
Json output_timetable_read(const ObjectReader& in) {
  const Json weekdays = in.argument(6, "timetable weekday_register", whole);
  const Json time = in.argument(7, "timetable time", integer);
  return {{"checked", weekdays.get<std::int64_t>() > 0}, {"weekday_register", weekdays}, {"time", time}};
}

// An unchecked timetable is written as 0 and 0, whatever schedule the page kept for it. So is one checked
// without a weekday: the line holds the switch in the weekdays alone, and reads it back unchecked. Fails with
// ConversionError when the timetable is no map or a value cannot be written.
Json output_timetable_write(const Json& timetable) {
  if (!timetable.is_object()) throw ConversionError("not a map");
  if (!is_true_like(required_member(timetable, "checked"))) return {0, 0};
  const std::int64_t weekdays = whole_of(required_member(timetable, "weekday_register"));
  if (weekdays <= 0) return {0, 0};
  return {weekdays, integer_of(required_member(timetable, "time"))};
}

// A scenario's timetable passes its values through, and the page may leave out any of them. The weekdays
// are still one bit per day: a fraction belongs to no day, so reading fails there.
Json scenario_timetable_read(const ObjectReader& in) {
  const Json weekdays =
      in.converted(2, "timetable weekday_register", [&] { return bits(in.optional(2, 0)); });
  const Json checked = in.converted(2, "timetable", [&] { return Json(number_of(weekdays) > 0); });
  return {{"checked", checked}, {"weekday_register", weekdays}, {"time", in.optional(3, 0)}};
}

// Fails with ConversionError when the timetable is no map or its weekday register cannot be written.
Json scenario_timetable_write(const Json& timetable) {
  if (timetable.is_null()) return {0, 0};
  if (!timetable.is_object()) throw ConversionError("not a map");
  if (!is_true_like(timetable.value("checked", Json()))) return {0, 0};
  // Reading takes the weekdays for a number of whole day bits; as for output actions, none means unchecked.
  Json weekdays = timetable.value("weekday_register", Json(0));
  try {
    if (!(number_of(weekdays) > 0)) return {0, 0};
    bits(weekdays);  // fails for a fraction, which reading refuses
  } catch (const ConversionError& e) {
    throw ConversionError(std::string("weekday_register: ") + e.what());
  }
  return {std::move(weekdays), timetable.value("time", Json(0))};
}

void push_each(ObjectWriter& out, const Json& arguments) {
  for (const auto& argument : arguments) out.push(argument);
}

}  // namespace

Json output_actions_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("physical_output", 1, unassigned_channel_read);
  in.field("action", 2, action_read);
  in.field("turn_on_delay", 3, seconds_of_integer);
  in.field("blink_pulses_len", 4, seconds_of_integer);
  in.field("lower_priority_actions_output_list", 5);
  in.set("timetable", output_timetable_read(in));
  // Lines from before the blink period end at argument 7.
  if (in.size() > 8) {
    in.field("blink_pulses_period", 8, seconds_of_integer);
  } else {
    in.set("blink_pulses_period", 0);
  }
  in.field_or("analog_value", 9, 0);
  in.rest(10);
  return in.take();
}

ObjectLine output_actions_to_string(const Json& object) {
  ObjectWriter out(object, output_actions_to_string);
  out.field("name");
  out.field("physical_output", unassigned_channel_write);
  out.field("action", action_write);
  out.field("turn_on_delay", milliseconds_write);
  out.field("blink_pulses_len", milliseconds_write);
  out.field("lower_priority_actions_output_list");
  const Json& timetable = out.required("timetable");
  push_each(out, out.converted("timetable", [&] { return output_timetable_write(timetable); }));
  out.field("blink_pulses_period", milliseconds_write);
  out.field_or("analog_value", 0, rounded);
  out.rest();
  return out.take();
}

Json commands_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("objectid", 1, integer);
  in.field("cmd", 2);
  in.rest(3);
  return in.take();
}

ObjectLine commands_to_string(const Json& object) {
  ObjectWriter out(object, commands_to_string);
  out.field("name");
  // Written as reading takes it, so that the line reads back to the same object.
  out.field("objectid", integer);
  out.field("cmd");
  out.rest();
  return out.take();
}

Json scenario_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("links", 1);
  in.set("timetable", scenario_timetable_read(in));
  in.field_or("setting_register", 4, 0, bits);
  in.field_or("loop_time", 5, 0);
  in.rest(6);
  return in.take();
}

ObjectLine scenario_to_string(const Json& object) {
  ObjectWriter out(object, scenario_to_string);
  out.field("name");
  out.field("links");
  const Json* timetable = out.find("timetable");
  push_each(out, out.converted("timetable",
                               [&] { return scenario_timetable_write(timetable ? *timetable : Json()); }));
  out.field_or("setting_register", 0, bits);
  out.field_or("loop_time", 0);
  out.rest();
  return out.take();
}

Json object_arrays_from_string(Json& args) {
  ObjectReader in(args);
  in.field("objects_links", 0);
  in.field("setting_register", 1, bits);
  in.rest(2);
  return in.take();
}

ObjectLine object_arrays_to_string(const Json& object) {
  ObjectWriter out(object, object_arrays_to_string);
  out.field("objects_links");
  out.field("setting_register", bits);
  out.rest();
  return out.take();
}

Json pauses_from_string(Json& args) {
  ObjectReader in(args);
  in.field("time", 0);
  in.rest(1);
  return in.take();
}

ObjectLine pauses_to_string(const Json& object) {
  ObjectWriter out(object, pauses_to_string);
  out.field("time");
  out.rest();
  return out.take();
}

Json conditional_operators_from_string(Json& args) {
  ObjectReader in(args);
  in.field("type", 0);
  in.field("comparator_id", 1);
  in.field("statementThen", 2);
  in.field("statementElse", 3);
  in.rest(4);
  return in.take();
}

ObjectLine conditional_operators_to_string(const Json& object) {
  ObjectWriter out(object, conditional_operators_to_string);
  out.field("type");
  out.field("comparator_id");
  out.field("statementThen");
  out.field("statementElse");
  out.rest();
  return out.take();
}

Json comparators_from_string(Json& args) {
  ObjectReader in(args);
  in.field("type", 0);
  in.field("left_object_id", 1);
  in.field_or("right_object_id", 2, 0, optional_reference_read);
  in.field("right_const", 3);
  in.rest(4);
  return in.take();
}

ObjectLine comparators_to_string(const Json& object) {
  ObjectWriter out(object, comparators_to_string);
  out.field("type");
  out.field("left_object_id");
  out.field_or("right_object_id", 0, optional_reference_write_integer);
  out.field("right_const");
  out.rest();
  return out.take();
}

Json logic_expressions_from_string(Json& args) {
  ObjectReader in(args);
  in.field("type", 0);
  in.field("conditions", 1);
  in.rest(2);
  return in.take();
}

ObjectLine logic_expressions_to_string(const Json& object) {
  ObjectWriter out(object, logic_expressions_to_string);
  out.field("type");
  out.field("conditions");
  out.rest();
  return out.take();
}

Json sensor_readings_from_string(Json& args) {
  ObjectReader in(args);
  in.field("obj_id", 0);
  in.field("type", 1);
  in.field_or("argument", 2, 0);
  in.rest(3);
  return in.take();
}

ObjectLine sensor_readings_to_string(const Json& object) {
  ObjectWriter out(object, sensor_readings_to_string);
  out.field("obj_id");
  out.field("type");
  out.field_or("argument", 0, optional_reference_write_integer);
  out.rest();
  return out.take();
}

Json time_comparators_from_string(Json& args) {
  ObjectReader in(args);
  in.field("type", 0);
  in.field("comparator_type", 1);
  in.field("time", 2);
  in.field("daysOfTheWeek", 3, bits);
  in.rest(4);
  return in.take();
}

ObjectLine time_comparators_to_string(const Json& object) {
  ObjectWriter out(object, time_comparators_to_string);
  out.field("type");
  out.field("comparator_type");
  out.field("time");
  out.field("daysOfTheWeek", bits);
  out.rest();
  return out.take();
}

Json stop_scenarios_from_string(Json& args) {
  ObjectReader in(args);
  in.field("type", 0);
  in.field_or("return_id", 1, 0, optional_reference_read);
  in.rest(2);
  return in.take();
}

ObjectLine stop_scenarios_to_string(const Json& object) {
  ObjectWriter out(object, stop_scenarios_to_string);
  out.field("type");
  out.field_or("return_id", 0, optional_reference_write_integer);
  out.rest();
  return out.take();
}

}  // namespace velk::parser
