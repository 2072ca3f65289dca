/*
 * Checks the two 64-bit helpers whose return value reports overflow and whose result goes through
 * a pointer. Both tests run a table of operand pairs and preset the output to 42, so one pass
 * proves the flag, the result when it fits, and that an overflowing call leaves the output
 * untouched.
 */
#include "core/parser/checked_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velk::parser {
namespace {

constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();

struct ArithmeticCase {
  std::int64_t a;
  std::int64_t b;
  bool overflows;
  // Rows that overflow carry 0 here, which is not compared; the loops expect the preset 42
  // instead.
  std::int64_t result;  // when it fits
};

// Every sign combination, at the edge of the range and one step beyond it.
TEST(CheckedArithmetic, Multiply) {
  // Halving MAX rounds down, so MAX / 2 * 2 gives MAX - 1, while (MAX / 2 + 1) * 2 is one more
  // than MAX. MIN has no positive counterpart, so MIN * -1 overflows.
  const ArithmeticCase cases[] = {
      {0, MIN, false, 0},
      {MIN, 0, false, 0},
      {MAX, 1, false, MAX},
      {MIN, 1, false, MIN},
      {MAX, -1, false, -MAX},
      {MIN, -1, true, 0},
      {-1, MIN, true, 0},
      {MAX / 2, 2, false, MAX - 1},
      {MAX / 2 + 1, 2, true, 0},
      {MIN / 2, 2, false, MIN},
      {MIN / 2 - 1, 2, true, 0},
      {2, MIN / 2 - 1, true, 0},
      {-2, MIN / 2, true, 0},
      {-2, -(MAX / 2), false, MAX - 1},
      {-3, -(MAX / 3) - 1, true, 0},
      {3, -(MAX / 3), false, -(MAX / 3) * 3},
  };
  for (const auto& c : cases) {
    std::int64_t out = 42;
    EXPECT_EQ(multiply_overflows(c.a, c.b, &out), c.overflows) << c.a << " * " << c.b;
    EXPECT_EQ(out, c.overflows ? 42 : c.result) << c.a << " * " << c.b;
  }
}

TEST(CheckedArithmetic, Add) {
  const ArithmeticCase cases[] = {
      {MAX, 0, false, MAX},      {MAX - 1, 1, false, MAX}, {MAX, 1, true, 0},  {MIN, -1, true, 0},
      {MIN + 1, -1, false, MIN}, {MIN, MAX, false, -1},    {-5, 3, false, -2}, {MAX, MAX, true, 0},
  };
  for (const auto& c : cases) {
    std::int64_t out = 42;
    EXPECT_EQ(add_overflows(c.a, c.b, &out), c.overflows) << c.a << " + " << c.b;
    EXPECT_EQ(out, c.overflows ? 42 : c.result) << c.a << " + " << c.b;
  }
}

}  // namespace
}  // namespace velk::parser
