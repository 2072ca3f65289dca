/*
 * Decodes the states of analog and digital fuel level gauges, scaling raw hundredths to one
 * decimal.
 */
#include "core/state/decimal_rounding.h"
#include "core/state/state_decoders.h"
#include "core/state/state_line.h"

namespace velk::state::decoders {
namespace {

// A raw 1234 becomes 12.34, then 12.3.
double hundredths_rounded(double raw) {
  return round_to_one_decimal(raw / 100);
}

}  // namespace

Json analog_duts(const StateLine& line, const Json&) {
  const ArgumentFields a(line.field_text);
  // Kept unscaled for the fault tests below: 65535 divided by 100 would be about 655 and look like
  // a good reading.
  const double fuel_level = a.number(0);
  const double raw_acp = a.number(1);
  return {
      {"fuel_level", hundredths_rounded(fuel_level)},
      {"raw_acp", hundredths_rounded(raw_acp)},
      {"status", a.at(3)},
      {"fuel_level_ok", fuel_level < SENSOR_FAULT},
      {"raw_acp_ok", raw_acp < SENSOR_FAULT},
  };
}

// Only the level is scaled here; the second field is passed on without division.
Json digital_duts(const StateLine& line, const Json&) {
  const ArgumentFields a(line.field_text);
  return {
      {"fuel_level", hundredths_rounded(a.number(0))},
      {"raw_acp", a.at(1)},
      {"status", a.at(4)},
  };
}

}  // namespace velk::state::decoders
