#include "core/state/decimal_rounding.h"

#include <charconv>

namespace velk::state {

double round_to_one_decimal(double value) {
  // Fixed notation with a given precision rounds the exact binary value, ties to even; reading the
  // digits back gives the nearest double. The buffer holds the widest double (309 digits and more).
  char digits[400];
  const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 1);
  double rounded = value;
  std::from_chars(digits, written.ptr, rounded);
  return rounded;
}

}  // namespace velk::state
