// Timetables as hour grids: which hours a weekly or interval timetable marks as periods of use.
#include "core/report/timetable_grid.h"

#include <gtest/gtest.h>

#include <string>

#include "core/parser/config_document.h"

namespace {

using velk::Json;
using velk::report::GridDay;

// The hours marked active, as a string of 24 marks ('#' active, '.' not).
std::string grid_marks(const GridDay& day) {
  std::string marks;
  for (const bool active : day.active) marks += active ? '#' : '.';
  return marks;
}

Json grid_document(const std::string& text) {
  return velk::parser::config_dict_from_text(text).document;
}

// Day timetable 1: 18 °C at night, 21 °C from 6 to 8 and from 17 to 22. Day timetable 2: 20 °C all day.
const std::string GRID_DAYS =
    "#Z1=21,180,180,180,180,180,180,210,210,180,180,180,180,180,180,180,180,180,210,210,210,210,210,180,180\n"
    "#Z2=21,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,200,"
    "200\n";
const std::string GRID_WORKDAY = "......##.........#####..";

TEST(TimetableGrid, AWeekMarksWhatRisesAboveItsSetBack) {
  const Json document = grid_document(GRID_DAYS + "#Z3=22,1,1,1,1,1,2,2\n#Z4=22,1,1,1,1,99\n");
  const auto week = velk::report::week_grid(document["week_timetables"][0], document);
  ASSERT_EQ(week.size(), 7U);
  for (int day = 0; day < 5; ++day) EXPECT_EQ(grid_marks(week[day]), GRID_WORKDAY) << day;
  // The weekend keeps 20 °C all day: above the week's 18 °C, so every hour is in use.
  EXPECT_EQ(grid_marks(week[5]), std::string(24, '#'));
  EXPECT_EQ(week[5].celsius[3], 20.0);
  EXPECT_EQ(week[0].celsius[6], 21.0);

  // A day whose timetable is missing, and the days not named at all, have no hours.
  const auto partial = velk::report::week_grid(document["week_timetables"][1], document);
  EXPECT_EQ(grid_marks(partial[0]), GRID_WORKDAY);
  for (int day = 4; day < 7; ++day) {
    EXPECT_EQ(grid_marks(partial[day]), std::string(24, '.')) << day;
    EXPECT_FALSE(partial[day].celsius[0].has_value()) << day;
  }
}

TEST(TimetableGrid, ADayAloneAndAnEvenDay) {
  const Json document = grid_document(GRID_DAYS + "#Z5=21\n");
  EXPECT_EQ(grid_marks(velk::report::day_grid(document["day_timetables"][0])), GRID_WORKDAY);
  EXPECT_EQ(grid_marks(velk::report::day_grid(document["day_timetables"][1])), std::string(24, '.'));
  EXPECT_EQ(grid_marks(velk::report::day_grid(document["day_timetables"][2])), std::string(24, '.'));
}

struct IntervalCase {
  const char* what;
  std::string intervals;  // time interval lines, ids 11 and up
  std::string marks;
  double at_7;  // °C asked for at 7:00
};

// Packed times: start minute, start hour, end minute, end hour, a byte each from the lowest.
constexpr long grid_packed(long sh, long sm, long eh, long em) {
  return sm + sh * 256 + em * 65536 + eh * 16777216;
}

TEST(TimetableGrid, IntervalsMarkEveryHourTheyTouch) {
  const IntervalCase cases[] = {
      {"whole hours", "#Z11=33," + std::to_string(grid_packed(7, 0, 9, 0)) + ",2950\n",
       ".......##...............", 22.0},
      {"a part of an hour marks it", "#Z11=33," + std::to_string(grid_packed(7, 6, 18, 0)) + ",2950\n",
       ".......###########......", 19.0},
      {"over midnight", "#Z11=33," + std::to_string(grid_packed(22, 0, 6, 30)) + ",2930\n",
       "#######...............##", 19.0},
      {"two intervals",
       "#Z11=33," + std::to_string(grid_packed(6, 0, 8, 0)) + ",2950\n#Z12=33," +
           std::to_string(grid_packed(17, 0, 23, 0)) + ",2960\n",
       "......##.........######.", 22.0},
      // An interval without a temperature (2730 is what a configuration holds for none) gives way to one
      // with a temperature, or to the temperature outside the intervals.
      {"one interval sets no temperature",
       "#Z11=33," + std::to_string(grid_packed(7, 0, 9, 0)) + ",2730\n#Z12=33," +
           std::to_string(grid_packed(7, 0, 8, 0)) + ",2960\n",
       ".......##...............", 23.0},
      {"none sets a temperature", "#Z11=33," + std::to_string(grid_packed(7, 0, 9, 0)) + ",2730\n",
       ".......##...............", 19.0},
  };
  for (const IntervalCase& c : cases) {
    // Outside the intervals: 2920, 19 °C. Id 99 names no interval and is passed over.
    const Json document = grid_document(c.intervals + "#Z20=34,[11,12,99],2920\n");
    const GridDay day = velk::report::interval_grid(document["interval_timetables"][0], document);
    EXPECT_EQ(grid_marks(day), c.marks) << c.what;
    ASSERT_TRUE(day.celsius[7].has_value()) << c.what;
    EXPECT_NEAR(*day.celsius[7], c.at_7, 1e-9) << c.what;
  }
}

}  // namespace
