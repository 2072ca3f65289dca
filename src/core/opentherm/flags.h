#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Bit tables of the flag formats. The order of each table is the order of names in a decoded list.
namespace velk::opentherm {

struct Flag {
  std::uint8_t bit;
  std::string_view name;
};

using FlagTable = std::span<const Flag>;

inline constexpr std::array<Flag, 7> SLAVE_STATUS_FLAGS = {{
    {1, "f"},
    {2, "ch"},
    {4, "dhw"},
    {8, "fl"},
    {16, "cl"},
    {32, "ch2"},
    {64, "di"},
}};

inline constexpr std::array<Flag, 6> FAULT_FLAGS = {{
    {1, "sr"},
    {2, "lr"},
    {4, "wp"},
    {8, "gf"},
    {16, "ap"},
    {32, "wot"},
}};

inline constexpr std::array<Flag, 6> SLAVE_CONFIGURATION_FLAGS = {{
    {1, "dhw"},
    {2, "ct"},
    {4, "cc"},
    {8, "dhwc"},
    {16, "mpf"},
    {32, "ch2"},
}};

inline constexpr std::array<Flag, 2> REMOTE_OVERRIDE_FLAGS = {{
    {1, "mcp"},
    {2, "pcp"},
}};

}  // namespace velk::opentherm
