#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/text/json.h"

namespace velk::report {

inline constexpr int HOURS_PER_DAY = 24;

// One day of a timetable, hour by hour: the temperature asked for in each hour (°C; absent where the
// timetable says nothing) and whether the hour lies in an active period, which the printed grid shades.
struct GridDay {
  std::array<std::optional<double>, HOURS_PER_DAY> celsius{};
  std::array<bool, HOURS_PER_DAY> active{};
};

// A week timetable: one day timetable for each weekday, Monday first; a day whose timetable the
// document lacks has no hours. An hour is active where it asks for more than the week's lowest
// temperature, the set-back that the controller keeps outside the periods of use.
std::vector<GridDay> week_grid(const Json& week_timetable, const Json& document);

// A day timetable alone, active as in a week of that one day.
GridDay day_grid(const Json& day_timetable);

// An interval timetable, which holds for every day: an hour is active where one of its time intervals
// covers any part of it (an interval that ends before it starts runs over midnight), and asks for the
// temperature of the first interval that covers its start and sets one, or else the temperature outside
// the intervals.
GridDay interval_grid(const Json& interval_timetable, const Json& document);

// A temperature in tenths of a kelvin, as time intervals keep it, in °C; none for 0 and 2730, which is
// what a configuration holds where no temperature was set (0 is written as 2730).
std::optional<double> kelvin_tenths_to_celsius(const Json& tenths);

}  // namespace velk::report
