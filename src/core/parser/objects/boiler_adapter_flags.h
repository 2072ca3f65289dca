#pragma once

#include <cstdint>

namespace velk::parser {

// Named bits of a boiler adapter's flag word.
struct BoilerAdapterFlags {
  static constexpr std::int64_t OUTSIDE_SENSOR = 1 << 7;
  static constexpr std::int64_t EXTERNAL_PANEL = 1 << 9;
  static constexpr std::int64_t IS_DISABLED = 1 << 10;
};

}  // namespace velk::parser
