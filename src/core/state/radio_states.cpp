/*
 * Turns the state lines of three radio object types into JSON records. Each decoder splits the
 * field text itself, as an argument list or at commas, then reads fields by fixed position and
 * ignores the configuration object.
 */
#include "core/state/decimal_rounding.h"
#include "core/state/state_decoders.h"
#include "core/state/state_line.h"

namespace velk::state::decoders {
namespace {

// The receiver reports signal strength as a signed byte in half-decibel steps above -73 dBm.
double rssi_dbm(std::int64_t raw) {
  // Undoes the two's complement: raw 200 becomes -56 and gives -56 / 2 - 73 = -101, while raw 20
  // stays positive and gives -63.
  const std::int64_t signed_byte = raw < 128 ? raw : raw - 256;
  return static_cast<double>(signed_byte) / 2 - 73;
}

}  // namespace

Json radiomodules(const StateLine& line, const Json&) {
  const ArgumentFields a(line.field_text);
  const std::int64_t flags = a.bits(0);
  return {
      {"no_connection", bit(flags, 2)}, {"add_enable", bit(flags, 3)}, {"no_connect_event", bit(flags, 4)},
      {"sensor_ids", a.at(1)},          {"last_connect", a.at(2)},
  };
}

Json radiosensors(const StateLine& line, const Json&) {
  const CommaFields f(line.field_text);
  const std::int64_t reading = f.integer(0);
  // A reading of 2951 gives 295.1 - 273 = 22.1. A fault reading is converted as well, so only
  // `sensor_ok` tells the two apart.
  return {
      {"temperature", round_to_one_decimal(temperature_of(static_cast<double>(reading)))},
      {"humidity", f.integer(1)},
      {"battery", static_cast<double>(f.integer(2)) / 10},
      {"rssi", rssi_dbm(f.integer(3))},
      {"state_time", f.integer(4)},
      {"state_flags", f.integer(5)},
      {"sensor_ok", reading < SENSOR_FAULT},
  };
}

Json radiosensors433(const StateLine& line, const Json&) {
  return {{"status", CommaFields(line.field_text).integer(0)}};
}

}  // namespace velk::state::decoders
