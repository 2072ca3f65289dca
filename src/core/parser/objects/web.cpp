#include "core/parser/objects/web.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/parser/conversion_error.h"
#include "core/parser/object_fields.h"

namespace velk::parser {
namespace {

using namespace rule;

// An interface group's icon is the low byte of its argument. Fails with ConversionError when the argument has
// no bits or a fraction.
Json low_byte(const Json& v) {
  return static_cast<std::int64_t>(whole_bits(v) & 0xFF);
}

// 0 and 255 are special (null and -1 on the page) only for some kinds of element and settings; elsewhere
// they are plain numbers. The setting register is looked at only where the answer depends on it. Fails with
// ConversionError when the setting register is needed and has no bits (a text, say).
Json active_reference_read(const Json& v, const Json& type, const Json& setting_register) {
  const bool is_zero = equals_number(v, 0);
  const bool is_all = equals_number(v, 255);
  if (!is_zero && !is_all) return v;
  const auto register_bit = [&] {
    try {
      return (whole_bits(setting_register) & 1) != 0;
    } catch (const ConversionError& e) {
      throw ConversionError(std::string("setting register (argument 4) ") + e.what());
    }
  };
  if (equals_number(type, 0)) {
    if (is_zero && !register_bit()) return nullptr;
    if (is_all && register_bit()) return -1;
  }
  if (is_zero && equals_number(type, 2)) return nullptr;
  return v;
}

Json active_reference_write(const Json& x) {
  return x.is_null() ? Json(0) : unassigned_channel_write(x);
}

// Reading looks at bit 0 of the setting register when an element of type 0 has 0 or 255 as its active
// reference: a register without bits there would write a line that does not read.
void require_active_register_bits(const ObjectWriter& out) {
  const Json* type = out.find("type");
  if (type == nullptr || !equals_number(*type, 0)) return;
  const Json written = active_reference_write(out.required("id_active"));
  if (!equals_number(written, 0) && !equals_number(written, 255)) return;
  const Json& setting_register = out.required("setting_register");
  out.converted("setting_register", [&] { return Json(whole_bits(setting_register)); });
}

// A timetable keeps its whole argument list as one document list. Fails with ConversionError, naming the key,
// when it is missing or no list.
void push_all(ObjectWriter& out, std::string_view key) {
  const Json& list = out.required(key);
  if (!list.is_array()) throw ConversionError("key '" + std::string(key) + "': not a list");
  for (const auto& argument : list) out.push(argument);
}

// An unset temperature is stored as 0 °C in tenths of a kelvin.
Json zero_celsius_if_unset(const Json& x) {
  const bool empty_text = x.is_string() && x.get_ref<const std::string&>().empty();
  return x.is_null() || empty_text || equals_number(x, 0) ? Json(2730) : x;
}

// Start minute, start hour, end minute and end hour of a time interval, one byte each, low byte first.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 4> TIME_BYTES = {{
    {"sm", 1},
    {"sh", 256},
    {"em", 65536},
    {"eh", 16777216},
}};

// The four bytes come from one packed argument, so a fraction in it is no time at all. Fails with
// ConversionError when the argument has no bits or a fraction.
void unpack_time(ObjectReader& in) {
  const Json packed = in.converted(0, "sm, sh, em, eh", [&] { return Json(whole_bits(in.optional(0, 0))); });
  const auto packed_bits = packed.get<std::uint64_t>();
  for (std::size_t i = 0; i < TIME_BYTES.size(); ++i) {
    in.set(TIME_BYTES[i].first, static_cast<std::int64_t>((packed_bits >> (8 * i)) & 0xFF));
  }
}

// Each byte must be a whole number that fits it: anything else would spill into the next byte or give a
// real that reading refuses.
Json packed_time_write(const ObjectWriter& out) {
  std::int64_t packed = 0;
  for (const auto& [key, weight] : TIME_BYTES) {
    const Json& byte_value = out.required(key);
    packed += out.converted(key,
                            [&] {
                              number_of(byte_value);  // a text is no byte
                              return byte(byte_value);
                            })
                  .get<std::int64_t>() *
              weight;
  }
  return packed;
}

}  // namespace

Json web_elements_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("type", 1);
  in.field("label1", 2);
  in.field("label2", 3);
  in.field("setting_register", 4, bits);
  const Json& active = in.required(5, "id_active");
  in.set("id_active",
         in.converted(5, "id_active", [&] { return active_reference_read(active, args[1], args[4]); }));
  in.field("id_passive", 6, optional_reference_read);
  in.field_or("position", 7, 0);
  in.rest(8);
  return in.take();
}

ObjectLine web_elements_to_string(const Json& object) {
  ObjectWriter out(object, web_elements_to_string);
  out.field("name");
  out.field("type");
  out.field("label1");
  out.field("label2");
  out.field("setting_register", bits);
  out.field("id_active", active_reference_write);
  require_active_register_bits(out);
  out.field("id_passive", optional_reference_write);
  out.field_or("position", 0);
  out.rest();
  return out.take();
}

Json day_timetables_from_string(Json& args) {
  ObjectReader in(args);
  in.set("temp24", args);
  return in.take();
}

ObjectLine day_timetables_to_string(const Json& object) {
  ObjectWriter out(object, day_timetables_to_string);
  push_all(out, "temp24");
  return out.take();
}

Json week_timetables_from_string(Json& args) {
  ObjectReader in(args);
  in.set("temp7", args);
  return in.take();
}

ObjectLine week_timetables_to_string(const Json& object) {
  ObjectWriter out(object, week_timetables_to_string);
  push_all(out, "temp7");
  return out.take();
}

Json time_intervals_from_string(Json& args) {
  ObjectReader in(args);
  unpack_time(in);
  in.field_or("temperature", 1, 0);
  in.field_or("action_register", 2, 0, bits);
  in.rest(3);
  return in.take();
}

ObjectLine time_intervals_to_string(const Json& object) {
  ObjectWriter out(object, time_intervals_to_string);
  out.push(packed_time_write(out));
  out.field("temperature", zero_celsius_if_unset);
  out.field("action_register", bits);
  out.rest();
  return out.take();
}

Json interval_timetables_from_string(Json& args) {
  ObjectReader in(args);
  in.field_or("time_intervals", 0, empty_list());
  in.field_or("outside_default", 1, 0);
  in.field_or("setting_register", 2, 0, bits);
  in.rest(3);
  return in.take();
}

ObjectLine interval_timetables_to_string(const Json& object) {
  ObjectWriter out(object, interval_timetables_to_string);
  out.field("time_intervals");
  out.field("outside_default", zero_celsius_if_unset);
  out.field("setting_register", bits);
  out.rest();
  return out.take();
}

Json graph_panels_from_string(Json& args) {
  ObjectReader in(args);
  in.field("serial", 0);
  in.field("name", 1);
  in.field("recipient_address", 2);
  in.field_or("circuit_id_in_main_panel", 3, 0, optional_reference_read);
  in.field_or("type", 4, nullptr);
  in.rest(5);
  return in.take();
}

// Panels without a type predate that argument: their lines end after the circuit, extra arguments and
// all.
ObjectLine graph_panels_to_string(const Json& object) {
  ObjectWriter out(object, graph_panels_to_string);
  out.field("serial");
  out.field("name");
  out.field("recipient_address");
  out.field("circuit_id_in_main_panel", optional_reference_write);
  if (out.required("type").is_null()) return out.take();
  out.field("type");
  out.rest();
  return out.take();
}

Json ui_group_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("icon", 1, low_byte);
  in.field("items", 2);
  in.field_or("position", 3, 0);
  in.rest(4);
  return in.take();
}

ObjectLine ui_group_to_string(const Json& object) {
  ObjectWriter out(object, ui_group_to_string);
  out.field("name");
  out.field("icon", byte);
  out.field("items");
  out.field_or("position", 0);
  out.rest();
  return out.take();
}

}  // namespace velk::parser
