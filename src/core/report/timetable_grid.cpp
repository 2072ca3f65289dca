/*
 * Turns the timetables of a configuration into hourly grids, each hour with an optional
 * temperature in Celsius and an active flag. Day and week timetables list a temperature per hour,
 * so their active hours are found by comparison with the lowest one; interval timetables mark the
 * hours their intervals touch. References are ids looked up in the whole document, and one that is
 * malformed, unknown or of another type is skipped. Missing data leaves hours empty instead of
 * failing.
 */
#include "core/report/timetable_grid.h"

#include <algorithm>
#include <cstdint>

#include "core/parser/config_document.h"

namespace velk::report {
namespace {

constexpr int GRID_WEEK_DAYS = 7;
constexpr int GRID_MINUTES_PER_HOUR = 60;
constexpr int GRID_MINUTES_PER_DAY = HOURS_PER_DAY * GRID_MINUTES_PER_HOUR;

std::optional<double> grid_number(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  return value.get<double>();
}

std::optional<std::int64_t> grid_id(const Json& value) {
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// The hours of a day timetable, which keeps tenths of a degree, from midnight on.
GridDay grid_hours_of(const Json& day_timetable) {
  GridDay day;
  const Json* hours =
      day_timetable.is_object() && day_timetable.contains("temp24") ? &day_timetable["temp24"] : nullptr;
  if (hours == nullptr || !hours->is_array()) return day;
  for (std::size_t hour = 0; hour < hours->size() && hour < HOURS_PER_DAY; ++hour) {
    // An entry that is not a number leaves its own hour empty and does not shift the later ones;
    // 215 becomes 21.5.
    if (const auto tenths = grid_number((*hours)[hour])) day.celsius[hour] = *tenths / 10.0;
  }
  return day;
}

// Marks as active the hours above the lowest temperature of all the days together.
void grid_mark_above_lowest(std::vector<GridDay>& days) {
  // The minimum is shared by the whole week: if one day drops to 18, a day held at 21 throughout
  // is active for all its hours. When every hour has the same temperature, none is active.
  std::optional<double> lowest;
  for (const GridDay& day : days) {
    for (const auto& celsius : day.celsius) {
      if (celsius && (!lowest || *celsius < *lowest)) lowest = celsius;
    }
  }
  for (GridDay& day : days) {
    // `lowest` is empty only when no hour has a value, and then has_value() stops the test before
    // it is dereferenced.
    for (int hour = 0; hour < HOURS_PER_DAY; ++hour)
      day.active[hour] = day.celsius[hour].has_value() && *day.celsius[hour] > *lowest;
  }
}

struct GridInterval {
  int start = 0;  // minutes from midnight
  int end = 0;
  std::optional<double> celsius;
};

std::optional<GridInterval> grid_interval_of(const Json& interval) {
  if (!interval.is_object()) return std::nullopt;
  const auto field = [&](const char* key) {
    return interval.contains(key) ? grid_number(interval[key]) : std::nullopt;
  };
  const auto sh = field("sh"), sm = field("sm"), eh = field("eh"), em = field("em");
  if (!sh || !sm || !eh || !em) return std::nullopt;
  GridInterval out;
  out.start = static_cast<int>(*sh) * GRID_MINUTES_PER_HOUR + static_cast<int>(*sm);
  out.end = static_cast<int>(*eh) * GRID_MINUTES_PER_HOUR + static_cast<int>(*em);
  // A missing temperature does not reject the interval: its hours still count as active, but it
  // supplies no temperature for them.
  out.celsius = kelvin_tenths_to_celsius(interval.contains("temperature") ? interval["temperature"] : Json());
  return out;
}

// Whether the interval covers any minute of [from, to) within one day.
bool grid_covers(const GridInterval& interval, int from, int to) {
  const auto overlaps = [&](int start, int end) { return start < to && from < end; };
  // A start later than the end means the interval runs over midnight: 22:00 to 06:00 is tested as
  // 1320 to 1440 and 0 to 360.
  if (interval.start <= interval.end) return overlaps(interval.start, interval.end);
  return overlaps(interval.start, GRID_MINUTES_PER_DAY) || overlaps(0, interval.end);
}

}  // namespace

std::optional<double> kelvin_tenths_to_celsius(const Json& tenths) {
  constexpr double GRID_UNSET = 2730;
  const auto value = grid_number(tenths);
  // Both values mean that no temperature is set, so 2730 gives an empty result and not 0.0; 2940
  // gives 21.0.
  if (!value || *value == 0 || *value == GRID_UNSET) return std::nullopt;
  return *value / 10.0 - 273.0;
}

std::vector<GridDay> week_grid(const Json& week_timetable, const Json& document) {
  // All seven days exist from the start, so a skipped reference leaves an empty day in its place
  // and the others keep their weekday.
  std::vector<GridDay> days(GRID_WEEK_DAYS);
  const Json* refs =
      week_timetable.is_object() && week_timetable.contains("temp7") ? &week_timetable["temp7"] : nullptr;
  for (std::size_t day = 0; refs != nullptr && refs->is_array() && day < refs->size() && day < days.size();
       ++day) {
    const auto id = grid_id((*refs)[day]);
    if (!id) continue;
    const parser::FoundObject found = parser::find_object_and_type_by_id(document, *id);
    if (found.object != nullptr && found.type != nullptr && found.type->type_name == "day_timetables")
      days[day] = grid_hours_of(*found.object);
  }
  grid_mark_above_lowest(days);
  return days;
}

GridDay day_grid(const Json& day_timetable) {
  std::vector<GridDay> days{grid_hours_of(day_timetable)};
  grid_mark_above_lowest(days);
  return days.front();
}

GridDay interval_grid(const Json& interval_timetable, const Json& document) {
  std::vector<GridInterval> intervals;
  std::optional<double> outside;
  if (interval_timetable.is_object()) {
    if (interval_timetable.contains("outside_default"))
      outside = kelvin_tenths_to_celsius(interval_timetable["outside_default"]);
    if (interval_timetable.contains("time_intervals") && interval_timetable["time_intervals"].is_array()) {
      for (const Json& ref : interval_timetable["time_intervals"]) {
        const auto id = grid_id(ref);
        if (!id) continue;
        const parser::FoundObject found = parser::find_object_and_type_by_id(document, *id);
        if (found.object == nullptr || found.type == nullptr || found.type->type_name != "time_intervals")
          continue;
        if (auto interval = grid_interval_of(*found.object)) intervals.push_back(*interval);
      }
    }
  }
  GridDay day;
  for (int hour = 0; hour < HOURS_PER_DAY; ++hour) {
    const int from = hour * GRID_MINUTES_PER_HOUR;
    for (const GridInterval& interval : intervals) {
      if (!grid_covers(interval, from, from + GRID_MINUTES_PER_HOUR)) continue;
      day.active[hour] = true;
      // Any overlap makes the hour active, but the temperature comes from the first listed
      // interval that has one and covers the hour's first minute. With 06:30 to 08:00 at 21 and 18
      // outside, hour 6 is active at 18, hour 7 is active at 21 and hour 8 is inactive.
      if (!day.celsius[hour] && interval.celsius && grid_covers(interval, from, from + 1))
        day.celsius[hour] = interval.celsius;
    }
    if (!day.celsius[hour]) day.celsius[hour] = outside;
  }
  return day;
}

}  // namespace velk::report
