/*
 * Decodes the state lines of heating equipment into JSON records: boiler adapters, relays,
 * three-way taps, circuits and pumps. The boiler decoder hands the whole line on, while the others
 * split its field text into arguments. Flag words go through one helper that pairs bit positions
 * with key lists, and circuit temperatures through another that turns the no-value codes into
 * null.
 */
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "core/state/boiler_state.h"
#include "core/state/state_decoders.h"
#include "core/state/state_line.h"

namespace velk::state::decoders {
namespace {

// Order carries meaning in these lists: a key's index is its bit number, so inserting one in the
// middle shifts the rest.
constexpr std::array<std::string_view, 4> RELAY_FLAGS = {"active", "set_failed", "test_mode", "test_pending"};

constexpr std::array<std::string_view, 10> TAP_FLAGS = {
    "fully_open",   "fully_closed",     "full_turn",  "open_direction", "period_ready",
    "sensor_fault", "set_output_fault", "set_failed", "test_mode",      "test_calibration",
};

constexpr std::array<std::string_view, 9> PUMP_FLAGS = {
    "run",         "turn_on",         "turn_off",  "request", "lock", "state_switched",
    "summer_mode", "summer_turnover", "test_mode",
};

// Key n of the list is bit n of the flags.
void add_bit_flags(Json& record, std::int64_t flags, std::span<const std::string_view> keys) {
  // Flags of 5 with the relay keys give active and test_mode true, the other two false.
  for (std::size_t n = 0; n < keys.size(); ++n)
    record[std::string(keys[n])] = bit(flags, static_cast<int>(n));
}

// 0 means no temperature has been set, 65535 that the sensor gives none.
Json optional_temperature(std::int64_t tenths_of_kelvin) {
  // Both codes are raw numbers, so they must be caught before the conversion.
  if (tenths_of_kelvin == 0 || tenths_of_kelvin == SENSOR_FAULT) return nullptr;
  return temperature_of(static_cast<double>(tenths_of_kelvin));
}

Json optional_integer(const ArgumentFields& a, std::size_t index) {
  return index < a.size() ? Json(a.integer(index)) : Json(nullptr);
}

}  // namespace

// Passes line.text, not field_text, since parse_boiler_state looks for the dollar sign itself.
Json boiler_adapters(const StateLine& line, const Json&) {
  return parse_boiler_state(line.text);
}

Json relay_controls(const StateLine& line, const Json&) {
  const ArgumentFields a(line.field_text);
  Json record = Json::object();
  add_bit_flags(record, a.bits(0), RELAY_FLAGS);
  return record;
}

Json threeway_taps(const StateLine& line, const Json&) {
  const ArgumentFields a(line.field_text);
  Json record = {{"direction", a.at(0)}};
  // A line with the direction alone still yields the full set of flag keys, all false.
  add_bit_flags(record, a.size() >= 2 ? a.bits(1) : 0, TAP_FLAGS);
  return record;
}

Json heating_circuits(const StateLine& line, const Json&) {
  const ArgumentFields a(line.field_text);
  // Fields 2 to 4 are not used; 6 and 7 may be absent and then give null.
  const std::int64_t mode_id = a.integer(5);
  return {
      {"setpoint_temp", optional_temperature(a.integer(0))},
      {"target_temp", optional_temperature(a.integer(1))},
      {"mode_id", mode_id},
      {"target_sensor_id", optional_integer(a, 6)},
      {"status", optional_integer(a, 7)},
  };
}

Json pumps(const StateLine& line, const Json&) {
  const ArgumentFields a(line.field_text);
  Json record = Json::object();
  add_bit_flags(record, a.bits(0), PUMP_FLAGS);
  return record;
}

}  // namespace velk::state::decoders
