#pragma once

#include <cstdint>
#include <limits>

namespace velk::parser {

// 64-bit arithmetic that reports an overflow instead of wrapping around: true when the exact result does
// not fit, and then `*out` is left as it was. Written out rather than with GCC's overflow builtins, which
// MSVC lacks, so every platform runs (and the tests cover) the same check.
inline bool multiply_overflows(std::int64_t a, std::int64_t b, std::int64_t* out) {
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
  if (a != 0 && b != 0) {
    const bool overflows = a > 0 ? (b > 0 ? a > MAX / b : b < MIN / a) : (b > 0 ? a < MIN / b : a < MAX / b);
    if (overflows) return true;
  }
  *out = a * b;
  return false;
}

inline bool add_overflows(std::int64_t a, std::int64_t b, std::int64_t* out) {
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t MIN = std::numeric_limits<std::int64_t>::min();
  if ((b > 0 && a > MAX - b) || (b < 0 && a < MIN - b)) return true;
  *out = a + b;
  return false;
}

}  // namespace velk::parser
