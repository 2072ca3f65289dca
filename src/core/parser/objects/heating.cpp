#include "core/parser/objects/heating.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/parser/conversion_error.h"
#include "core/parser/object_fields.h"
#include "core/parser/objects/boiler_models.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

using namespace rule;

constexpr auto tenths_when_set = chain<zero_when_unset, tenths_write>;

// ---- boiler adapters ----

// Adapters built into the controller itself have these serials.
constexpr std::array<std::string_view, 3> BUILT_IN_SERIALS = {"0000", "0001", "0002"};

Json serial_read(const Json& v) {
  const bool built_in =
      v.is_string() &&
      std::ranges::find(BUILT_IN_SERIALS, v.get_ref<const std::string&>()) != BUILT_IN_SERIALS.end();
  Json serial = Json::object();
  serial["builtIn"] = built_in;
  serial["value"] = v;
  return serial;
}

Json serial_write(const Json& x) {
  return required_member(x, "value");
}

Json boiler_model_read(const Json& v) {
  return std::string(index_to_boiler_type(integer_of(v)));
}

Json boiler_model_write(const Json& x) {
  return x.is_string() ? boiler_type_to_index(x.get_ref<const std::string&>()) : NO_BOILER_MODEL;
}

// ---- relay controls ----

// The controller expects bit 3 of a relay's register to repeat bit 0.
Json relay_register_write(const Json& x) {
  const std::int64_t bits = whole_of(x);
  return (bits & ~std::int64_t{8}) | ((bits & 1) << 3);
}

// ---- three-way taps ----

// The coefficient is kept in thousandths, the scale of milliseconds.
constexpr auto thousandths_read = milliseconds_read;
constexpr auto thousandths_write = milliseconds_write;

// With bit 0 of its register set, the tap steps at the controller's own fixed period of 10 s.
constexpr std::int64_t FIXED_STEP_PERIOD_MS = 10000;

bool step_period_is_fixed(const ObjectWriter& out) {
  return (out.value_or("setting_register", 0, whole).get<std::int64_t>() & 1) != 0;
}

// ---- heating circuits ----

// The hot-water circuit measures hot water, not air, and keeps no water temperature range.
constexpr std::int64_t HOT_WATER_CIRCUIT = 1;

void read_water_temperature(ObjectReader& in, std::string_view key, std::size_t index, bool hot_water) {
  if (!hot_water) {
    in.field(key, index, temperature_of_integer);
    return;
  }
  in.required(index, key);
  in.set(key, nullptr);
}

// Reading leaves the range of a hot-water circuit unset, so it is written unset whatever the page kept.
void write_water_temperature(ObjectWriter& out, std::string_view key, bool hot_water) {
  out.required(key);
  if (hot_water) {
    out.push(0);
  } else {
    out.field(key, optional_temperature_write);
  }
}

// Arguments 4 and 5 hold the circuit's sensor and its reserve: hot-water sensors in a hot-water circuit,
// air sensors in every other one. The document always shows both pairs, the unused one empty.
void read_sensor_pair(ObjectReader& in, bool hot_water) {
  const std::string_view sensor_key = hot_water ? "dhw_temp_sensor" : "air_temp_sensor";
  const std::string_view reserve_key = hot_water ? "dhw_temp_sensor_reserve" : "air_temp_sensor_reserve";
  const Json sensor = in.argument(4, sensor_key, reference_of_integer);
  const Json reserve = in.argument(5, reserve_key, reference_of_integer);
  in.set("air_temp_sensor", hot_water ? Json() : sensor);
  in.set("air_temp_sensor_reserve", hot_water ? Json() : reserve);
  in.set("dhw_temp_sensor", hot_water ? sensor : Json());
  in.set("dhw_temp_sensor_reserve", hot_water ? reserve : Json());
}

void write_sensor_pair(ObjectWriter& out, bool hot_water) {
  if (hot_water) {
    out.field("dhw_temp_sensor", optional_reference_write_integer);
    out.field("dhw_temp_sensor_reserve", optional_reference_write_integer);
  } else {
    out.field_or("air_temp_sensor", 0, optional_reference_write_integer);
    out.field("air_temp_sensor_reserve", optional_reference_write_integer);
  }
}

// Unlike the sensors, the thermostat is "none" only for a number equal to 0, before any conversion.
Json thermostat_read(const Json& v) {
  return equals_number(v, 0) ? Json() : Json(integer_of(v));
}

// The pza argument has two ranges: 1 to 100 are tenths (0.1 to 10.0 in the document); 0 and everything
// above 100 are whole values that pass unchanged.
Json pza_read(const Json& v) {
  const std::int64_t p = integer_of(v);
  return p > 0 && p <= 100 ? Json(static_cast<double>(p) / 10) : Json(p);
}

// Below 0 there is no argument that reads back as the value: a negative argument reads as itself, which
// writes as ten times that. Fails with ConversionError for a value below 0.
Json pza_write(const Json& x) {
  const double p = real_of(zero_when_unset(x));
  if (p > 10) return integer_of(Json(p));
  const std::int64_t tenths = round_half_even(p * 10);
  if (tenths < 0) throw ConversionError("below 0: " + text::to_compact_json(x));
  return tenths;
}

// The anti-legionella schedule packs three bytes into one argument: `m` in bits 0-7, `h` in bits 8-15,
// `days` in bits 16-23.
constexpr std::array<std::pair<std::string_view, int>, 3> ANTILEG_BYTES = {
    {{"m", 0}, {"h", 8}, {"days", 16}}};

// Fails with ConversionError when the argument is no whole number: its fraction would belong to no byte.
Json antileg_read(const Json& v) {
  const std::int64_t packed = whole_of(v);
  Json options = Json::object();
  for (const auto& [key, shift] : ANTILEG_BYTES) options[std::string(key)] = (packed >> shift) & 255;
  return options;
}

// Each part must fit its byte: one that does not would spill into the next and read back as other values.
// Fails with ConversionError, naming the key, when a part does not fit its byte.
Json antileg_write(const Json& x) {
  std::int64_t packed = 0;
  for (const auto& [key, shift] : ANTILEG_BYTES) {
    try {
      packed |= whole_within(required_member(x, key), 0, 255) << shift;
    } catch (const ConversionError& e) {
      throw ConversionError("key '" + std::string(key) + "': " + e.what());
    }
  }
  return packed;
}

// One argument carries the winter/summer switch and its threshold: 0 is "off", any positive value is
// the threshold in tenths of a kelvin.
void read_winter_summer(ObjectReader& in, std::size_t index) {
  const Json x = in.optional(index, 0);
  in.set("summer_threshold", in.converted(index, "summer_threshold", [&] {
    const Json threshold = temperature_read(x);
    return threshold.get<double>() == -273 ? Json() : threshold;
  }));
  in.set("winter_summer_switch", number_of(x) > 0);
}

// Only circuits above the hot-water kind switch between winter and summer.
void write_winter_summer(ObjectWriter& out, std::int64_t type) {
  const Json* on = out.find("winter_summer_switch");
  if (type > HOT_WATER_CIRCUIT && on != nullptr && is_true_like(*on)) {
    out.field_or("summer_threshold", temperature_write(-273), temperature_write);
  } else {
    out.push(0);
  }
}

// ---- heating modes ----

// A mode holds one zone per heating circuit it sets; the text keeps the zones as four parallel lists.
struct ZoneLists {
  Json circuits = Json::array();
  Json settings = Json::array();
  Json sensors = Json::array();
  Json pzas = Json::array();
};

// Fails with ConversionError when the argument is no list.
Json list_read(const Json& v) {
  if (!v.is_array()) throw ConversionError("not a list");
  return v;
}

// An empty pza list, 0 or null stands for a pza of 0 in every zone; they read as an empty list here.
Json pza_list_read(const Json& v) {
  return v.is_null() || equals_number(v, 0) ? Json::array() : list_read(v);
}

// Zones are counted by the shortest of the four lists.
Json read_heating_zones(const ObjectReader& in) {
  const Json circuits = in.argument(1, "heating_circuit", list_read);
  const Json settings = in.argument(2, "temperature_setting", list_read);
  const Json sensors = in.argument(3, "adjusting_sensor", list_read);
  Json pzas = in.converted(5, "pza", [&] { return pza_list_read(in.optional(5, Json::array())); });
  if (pzas.empty()) pzas = Json(Json::array_t(circuits.size(), 0));
  const std::size_t count = std::min({circuits.size(), settings.size(), sensors.size(), pzas.size()});
  Json zones = Json::array();
  for (std::size_t i = 0; i < count; ++i) {
    Json zone = Json::object();
    zone["heating_circuit"] = circuits[i];
    zone["temperature_setting"] = settings[i];
    zone["adjusting_sensor"] = zero_to_none(sensors[i]);
    zone["pza"] = zero_to_none(pzas[i]);
    zones.push_back(std::move(zone));
  }
  return zones;
}

// Fails with ConversionError, naming the zone, when the zones are no list or a zone cannot be written.
ZoneLists zone_lists_of(const Json& zones) {
  if (!zones.is_array()) throw ConversionError("not a list");
  ZoneLists lists;
  for (std::size_t i = 0; i < zones.size(); ++i) {
    try {
      const Json& zone = zones[i];
      lists.circuits.push_back(required_member(zone, "heating_circuit"));
      lists.settings.push_back(required_member(zone, "temperature_setting"));
      lists.sensors.push_back(optional_reference_write(required_member(zone, "adjusting_sensor")));
      const auto pza = zone.find("pza");
      lists.pzas.push_back(pza == zone.end() || pza->is_null() ? Json(0) : *pza);
    } catch (const ConversionError& e) {
      throw ConversionError("zone " + std::to_string(i) + ": " + e.what());
    }
  }
  return lists;
}

ZoneLists write_heating_zones(const ObjectWriter& out) {
  const Json& zones = out.required("heating_zones");
  ZoneLists lists;
  out.converted("heating_zones", [&] {
    lists = zone_lists_of(zones);
    return Json();
  });
  return lists;
}

}  // namespace

Json boiler_adapters_from_string(Json& args) {
  ObjectReader in(args);
  in.set("isManual", false);
  in.field("serial", 0, serial_read);
  in.field("name", 1);
  in.field("type", 2, integer);
  in.field("max_modulation_level", 3, integer);
  in.field("logged_parameter_register", 4, whole);
  in.field("boiler_model", 5, boiler_model_read);
  in.field_or("rol_connection_lost", 6, empty_list());
  in.field_or("rol_boiler_failure", 7, empty_list());
  in.field_or("slot", 8, 0);
  in.field_or("position", 9, 0);
  in.field_or("rol_connection_found", 10, empty_list());
  in.field_or("rol_boiler_restore", 11, empty_list());
  in.rest(12);
  return in.take();
}

ObjectLine boiler_adapters_to_string(const Json& object) {
  ObjectWriter out(object, boiler_adapters_to_string);
  out.field("serial", serial_write);
  out.field("name");
  out.field("type", integer);
  out.field_or("max_modulation_level", 100, rounded);
  out.field("logged_parameter_register", integer);
  out.field("boiler_model", boiler_model_write);
  out.field("rol_connection_lost");
  out.field("rol_boiler_failure");
  out.field_or("slot", 0);
  out.field_or("position", 0);
  out.field_or("rol_connection_found", empty_list());
  out.field_or("rol_boiler_restore", empty_list());
  out.rest();
  return out.take();
}

Json relay_controls_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("physical_output", 1, unassigned_channel_read);
  in.field_or("setting_register", 2, 0, bits);
  in.rest(3);
  return in.take();
}

ObjectLine relay_controls_to_string(const Json& object) {
  ObjectWriter out(object, relay_controls_to_string);
  out.field("name");
  out.field("physical_output", unassigned_channel_write);
  out.field_or("setting_register", 0, relay_register_write);
  out.rest();
  return out.take();
}

Json threeway_taps_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("physical_output1", 1, unassigned_channel_read);
  in.field("physical_output2", 2, unassigned_channel_read);
  in.field("step_time", 3, seconds_of_integer);
  in.field("closing_time", 4, seconds_of_integer);
  in.field_or("coefficient", 5, 0, thousandths_read);
  in.field_or("setting_register", 6, 0, bits);
  in.field_or("step_period", 7, FIXED_STEP_PERIOD_MS, milliseconds_read);
  in.rest(8);
  return in.take();
}

ObjectLine threeway_taps_to_string(const Json& object) {
  ObjectWriter out(object, threeway_taps_to_string);
  out.field("name");
  out.field("physical_output1", unassigned_channel_write);
  out.field("physical_output2", unassigned_channel_write);
  out.field("step_time", milliseconds_write);
  out.field("closing_time", milliseconds_write);
  out.field_or("coefficient", 0, thousandths_write);
  out.field_or("setting_register", 0, whole);
  if (step_period_is_fixed(out)) {
    out.push(FIXED_STEP_PERIOD_MS);
  } else {
    out.field_or("step_period", milliseconds_write(10), milliseconds_write);
  }
  out.rest();
  return out.take();
}

Json heating_circuits_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  const std::int64_t type = in.argument(1, "type", integer).get<std::int64_t>();
  const bool hot_water = type == HOT_WATER_CIRCUIT;
  in.set("type", type);
  read_water_temperature(in, "water_min_temperature", 2, hot_water);
  read_water_temperature(in, "water_max_temperature", 3, hot_water);
  read_sensor_pair(in, hot_water);
  in.field("water_temp_sensor", 6, reference_of_integer);
  in.field("water_temp_sensor_reserve", 7, reference_of_integer);
  in.field("hysteresis", 8, tenths_of_integer);
  in.field("control_devices", 9);
  in.field("setting_register", 10, whole);
  in.field("turn_off_delay", 11, seconds_of_integer);
  in.field("external_thermostat", 12, thermostat_read);
  in.field("heat_request", 13, integer);
  in.field("pza", 14, pza_read);
  in.field_or("heat_source", 15, 0, optional_reference_read);
  in.field_or("antileg_mode_options", 16, 0, antileg_read);
  read_winter_summer(in, 17);
  in.field_or("position", 18, 0);
  in.field_or("locker_id", 19, 0);
  in.field_or("delta_temp", 20, 0);
  in.field_or("air_alarm_temp", 21, 3230, temperature_read);
  in.field_or("pid_prop_koef", 22, 100, tenths_read);
  in.field_or("pid_integral_koef", 23, 10, tenths_read);
  in.field_or("off_to_start_delay", 24, 0);
  in.field_or("start_to_off_delay", 25, 0);
  in.rest(26);
  return in.take();
}

ObjectLine heating_circuits_to_string(const Json& object) {
  ObjectWriter out(object, heating_circuits_to_string);
  out.field("name");
  const std::int64_t type = out.value("type", integer).get<std::int64_t>();
  out.push(type);
  write_water_temperature(out, "water_min_temperature", type == HOT_WATER_CIRCUIT);
  write_water_temperature(out, "water_max_temperature", type == HOT_WATER_CIRCUIT);
  write_sensor_pair(out, type == HOT_WATER_CIRCUIT);
  out.field("water_temp_sensor", optional_reference_write_integer);
  out.field("water_temp_sensor_reserve", optional_reference_write_integer);
  out.field("hysteresis", tenths_write);
  out.field("control_devices");
  out.field_or("setting_register", 0, whole);
  out.field("turn_off_delay", milliseconds_write);
  out.field("external_thermostat", optional_reference_write_integer);
  out.field("heat_request", integer);
  out.field_or("pza", 0, pza_write);
  out.field_or("heat_source", 0, optional_reference_write_integer);
  out.field_or("antileg_mode_options", 0, antileg_write);
  write_winter_summer(out, type);
  out.field_or("position", 0);
  out.field_or("locker_id", 0, optional_reference_write);
  out.field_or("delta_temp", 0, zero_when_unset);
  out.field_or("air_alarm_temp", temperature_write(50), temperature_write);
  out.field_or("pid_prop_koef", tenths_write(10), tenths_write);
  out.field_or("pid_integral_koef", tenths_write(1), tenths_write);
  out.field_or("off_to_start_delay", 0, zero_when_unset);
  out.field_or("start_to_off_delay", 0, zero_when_unset);
  out.rest();
  return out.take();
}

Json pumps_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("physical_output", 1, unassigned_channel_read);
  in.field("delay", 2, minutes_of_integer);
  in.field_or("setting_register", 3, 0, bits);
  in.field_or("pressure_sensor", 4, 0, optional_reference_read);
  in.field_or("pressure_threshold", 5, 0, tenths_read);
  in.rest(6);
  return in.take();
}

ObjectLine pumps_to_string(const Json& object) {
  ObjectWriter out(object, pumps_to_string);
  out.field("name");
  out.field("physical_output", unassigned_channel_write);
  out.field("delay", minutes_write);
  out.field_or("setting_register", 0, bits);
  out.field_or("pressure_sensor", 0, zero_when_unset);
  out.field_or("pressure_threshold", 0, tenths_write);
  out.rest();
  return out.take();
}

Json heating_modes_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.set("heating_zones", read_heating_zones(in));
  in.field("setting_register", 4, bits);
  in.field_or("start_reserve_delay", 6, 10);
  in.field_or("water_sensor", 7, 0, optional_reference_read);
  in.field_or("hysteresis", 8, 0, tenths_read);
  in.field_or("position", 9, 0);
  in.rest(10);
  return in.take();
}

ObjectLine heating_modes_to_string(const Json& object) {
  ObjectWriter out(object, heating_modes_to_string);
  out.field("name");
  ZoneLists zones = write_heating_zones(out);
  out.push(std::move(zones.circuits));
  out.push(std::move(zones.settings));
  out.push(std::move(zones.sensors));
  out.field("setting_register", whole);
  out.push(std::move(zones.pzas));
  out.field_or("start_reserve_delay", 10, integer);
  out.field_or("water_sensor", 0, optional_reference_write_integer);
  out.field_or("hysteresis", 0, tenths_when_set);
  out.field_or("position", 0);
  out.rest();
  return out.take();
}

Json boiler_groups_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field_or("lead_boiler_id", 1, 0, optional_reference_read);
  in.field("rotation_period", 2);
  in.field("setting_register", 3, bits);
  in.field("slave_boiler_switch_delay", 4);
  in.field("boiler_list", 5);
  in.field_or("timetables", 6, empty_list());
  in.rest(7);
  return in.take();
}

ObjectLine boiler_groups_to_string(const Json& object) {
  ObjectWriter out(object, boiler_groups_to_string);
  out.field("name");
  out.field_or("lead_boiler_id", 0, optional_reference_write);
  out.field("rotation_period", integer);
  out.field("setting_register", bits);
  out.field("slave_boiler_switch_delay", integer);
  out.field("boiler_list");
  out.field_or("timetables", empty_list());
  out.rest();
  return out.take();
}

Json boiler_cascades_from_string(Json& args) {
  ObjectReader in(args);
  in.field("name", 0);
  in.field("boiler_list", 1);
  in.field("rotation_period", 2);
  in.field("slave_boiler_start_delay", 3);
  in.field("slave_boiler_finish_delay", 4);
  in.field("water_sensor", 5, optional_reference_read);
  in.field("setting_register", 6, bits);
  in.field("lead_boiler_switch_delay", 7);
  in.field_or("hysteresis", 8, 0, tenths_read);
  in.rest(9);
  return in.take();
}

ObjectLine boiler_cascades_to_string(const Json& object) {
  ObjectWriter out(object, boiler_cascades_to_string);
  out.field("name");
  out.field("boiler_list");
  out.field("rotation_period", integer);
  out.field("slave_boiler_start_delay", integer);
  out.field("slave_boiler_finish_delay", integer);
  out.field_or("water_sensor", 0, optional_reference_write);
  out.field("setting_register", bits);
  out.field("lead_boiler_switch_delay", integer);
  out.field_or("hysteresis", 0, tenths_write);
  out.rest();
  return out.take();
}

}  // namespace velk::parser
