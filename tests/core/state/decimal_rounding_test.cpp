#include "core/state/decimal_rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velk::state {
namespace {

TEST(RoundToOneDecimal, RoundsTheExactBinaryValue) {
  const struct {
    double value;
    double rounded;
  } cases[] = {
      {1.25, 1.2},                 // an exact tie goes to the even digit
      {1.35, 1.4},                 // stored a little above
      {123.45, 123.5},             // stored a little above
      {0.35, 0.3},                 // stored a little below
      {0.15, 0.1},                 // stored a little below
      {25.100000000000023, 25.1},  // noise of a subtraction disappears
      {655.35, 655.4},
      {-1.25, -1.2},
      {2.5, 2.5},
      {7.0, 7.0},
      {1e300, 1e300},
  };
  for (const auto& c : cases) EXPECT_EQ(round_to_one_decimal(c.value), c.rounded) << c.value;
}

TEST(RoundToOneDecimal, KeepsSignOfZeroAndNonFiniteValues) {
  EXPECT_TRUE(std::signbit(round_to_one_decimal(-0.04)));
  EXPECT_EQ(round_to_one_decimal(-0.04), 0.0);
  EXPECT_EQ(round_to_one_decimal(INFINITY), INFINITY);
  EXPECT_TRUE(std::isnan(round_to_one_decimal(NAN)));
}

}  // namespace
}  // namespace velk::state
