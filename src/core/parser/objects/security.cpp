/*
 * Converts guard zones, notifications, users and their roles, buzzers, indicators, keys and fobs
 * between positional line arguments and JSON documents with named keys. Each object has a reader,
 * which picks arguments by index, and a writer, whose field calls follow the same order because a
 * value's place in the line is its only label. Arguments read with field are required, while
 * field_or supplies a default for a short line or an absent key. The converters share no data;
 * each call works on its own ObjectReader or ObjectWriter.
 */
#include "core/parser/objects/security.h"

#include "core/parser/object_fields.h"

namespace velk::parser {
namespace {

using namespace rule;

// A role without its user list, or with a null one, has no users.
Json user_list_write(const Json& x) {
  // Only null is replaced; any other value goes out as it stands, with no check that it is a list.
  return x.is_null() ? Json::array() : x;
}

}  // namespace

Json guard_zones_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("event_delay_time", 1, seconds_of_integer);
  in.field("start_delay", 2, seconds_of_integer);
  in.field("relative_sensor_list", 3);
  in.field("relative_triggered_list", 4);
  in.field("relative_recovered_list", 5);
  in.field("relative_turned_on", 6);
  in.field("relative_turned_off", 7);
  in.field("buzzer_guard_indicator_list", 8);
  // Older or shorter lines may stop after argument 8: nine arguments read with position 0, and the
  // writer then puts out ten.
  in.field_or("position", 9, 0);
  in.rest(10);
  return in.take();
}

ObjectLine guard_zones_to_string(const Json& object) {
  ObjectWriter out(object, guard_zones_to_string);
  out.field("name");
  // The document holds both delays in seconds and the line holds them in milliseconds, so a delay
  // of 30 is written as 30000.
  out.field("event_delay_time", milliseconds_write);
  out.field("start_delay", milliseconds_write);
  out.field("relative_sensor_list");
  out.field("relative_triggered_list");
  out.field("relative_recovered_list");
  out.field("relative_turned_on");
  out.field("relative_turned_off");
  out.field("buzzer_guard_indicator_list");
  out.field_or("position", 0);
  out.rest();
  return out.take();
}

Json notifications_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("setting_register", 1, whole);
  in.field("sms_text", 2);
  in.field("voice_text", 3);
  in.field("recipient_list", 4);
  in.rest(5);
  return in.take();
}

ObjectLine notifications_to_string(const Json& object) {
  ObjectWriter out(object, notifications_to_string);
  out.field("name");
  out.field("setting_register", integer);
  out.field("sms_text");
  out.field("voice_text");
  out.field("recipient_list");
  out.rest();
  return out.take();
}

Json users_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("phone", 1);
  in.field("key_and_radiotag_list", 2);
  in.field("role_list", 3);
  // A line of four arguments is enough: this key and the register after it are then filled from
  // their defaults, so a document made here has both.
  in.field_or("password", 4, "");
  in.field_or("setting_register", 5, 0, bits);
  in.rest(6);
  return in.take();
}

ObjectLine users_to_string(const Json& object) {
  ObjectWriter out(object, users_to_string);
  out.field("name");
  out.field("phone");
  out.field("key_and_radiotag_list");
  out.field("role_list");
  // Unlike the reader, the writer has no default here: a document built by other means must carry
  // this key, or the conversion fails with ConversionError.
  out.field("password");
  out.field_or("setting_register", 0, bits);
  out.rest();
  return out.take();
}

Json buzzers_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  // This rule and unassigned_channel_write are a pair. Changing one side alone would make a
  // channel number differ after a read and a write.
  in.field("physical_output", 1, unassigned_channel_read);
  in.field("work_time", 2, minutes_of_integer);
  in.field("setting_register", 3, whole);
  in.rest(4);
  return in.take();
}

ObjectLine buzzers_to_string(const Json& object) {
  ObjectWriter out(object, buzzers_to_string);
  out.field("name");
  out.field("physical_output", unassigned_channel_write);
  out.field("work_time", minutes_write);
  out.field("setting_register", integer);
  out.rest();
  return out.take();
}

Json guard_indicators_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("physical_output", 1, unassigned_channel_read);
  in.rest(2);
  return in.take();
}

ObjectLine guard_indicators_to_string(const Json& object) {
  ObjectWriter out(object, guard_indicators_to_string);
  out.field("name");
  out.field("physical_output", unassigned_channel_write);
  out.rest();
  return out.take();
}

Json tm_keys_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("serial", 1);
  // None of the three values passes through a rule, so they are carried between line and document
  // without conversion.
  in.field("touch_actions", 2);
  in.rest(3);
  return in.take();
}

ObjectLine tm_keys_to_string(const Json& object) {
  ObjectWriter out(object, tm_keys_to_string);
  out.field("name");
  out.field("serial");
  out.field("touch_actions");
  out.rest();
  return out.take();
}

Json user_roles_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("access_level_register", 1, whole);
  in.field("managed_guard_zone_list", 2);
  // Three arguments make a usable role; the missing fourth reads as an empty list, not as an
  // absent key.
  in.field_or("user_list", 3, empty_list());
  in.rest(4);
  return in.take();
}

ObjectLine user_roles_to_string(const Json& object) {
  ObjectWriter out(object, user_roles_to_string);
  out.field("name");
  out.field("access_level_register", integer);
  out.field("managed_guard_zone_list");
  // Two cases end in the same empty list: an absent key takes the default, and a key holding null
  // is turned into a list by user_list_write. The list thus keeps its place in the line either
  // way.
  out.field_or("user_list", empty_list(), user_list_write);
  out.rest();
  return out.take();
}

// The controller keeps a fourth argument of its own on pzas lines that is neither shown nor written back.
Json pzas_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("x", 1);
  in.field("y", 2);
  // Starting at 4 rather than 3 passes over the controller's own argument: of five arguments, 0 to
  // 2 are named, 3 is left out and 4 counts as surplus.
  in.rest(4);
  return in.take();
}

ObjectLine pzas_to_string(const Json& object) {
  ObjectWriter out(object, pzas_to_string);
  out.field("name");
  out.field("x");
  out.field("y");
  // There is no call to rest, unlike in the other writers here. With argument 3 left out, a
  // surplus value appended after y would land one place too early, in the controller's own slot.
  return out.take();
}

Json fobs_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  // Only the name is required, so everything from index 1 on is surplus.
  in.rest(1);
  return in.take();
}

ObjectLine fobs_to_string(const Json& object) {
  ObjectWriter out(object, fobs_to_string);
  out.field("name");
  out.rest();
  return out.take();
}

Json fob_buttons_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("unique_id", 1);
  in.field("commands", 2);
  // The fob reference is required and has no default: a line that stops after the commands fails
  // with ConversionError.
  in.field("fob_id", 3);
  in.rest(4);
  return in.take();
}

ObjectLine fob_buttons_to_string(const Json& object) {
  ObjectWriter out(object, fob_buttons_to_string);
  out.field("name");
  out.field("unique_id");
  out.field("commands");
  out.field("fob_id");
  out.rest();
  return out.take();
}

}  // namespace velk::parser
