/*
 * Gathers the fixed wording of the report into one plain struct, so that code laying out a page
 * takes its labels from one object whatever the language. report_words picks the set for a
 * Language and hands it out by const reference. The members are string_views, which own no
 * characters, so the text behind them must outlive every use of the set. A member left out of an
 * aggregate initializer compiles as an empty view, so a new label has to be filled in for each
 * language.
 */
#pragma once

#include <array>
#include <string_view>

#include "core/report/report.h"

namespace velk::report {

// Every text of the report that is not the configuration's own, in one language.
struct ReportWords {
  std::string_view html_language;
  std::string_view title;
  std::string_view installation;
  std::string_view controller;
  std::string_view hardware;
  std::string_view firmware;
  std::string_view stock_configuration;
  std::string_view version;
  std::string_view serial;
  std::string_view date;
  std::string_view technician;
  std::string_view customer;
  std::string_view full_name;
  std::string_view signature;
  std::string_view signatures_note;
  std::string_view contents_note;

  // Indexed by the enumerator's value, so heating is 0 and other is 7; adding or reordering a
  // ReportPart means changing the size and the order of the words here too.
  std::array<std::string_view, 8> parts;  // by ReportPart

  // Column headings.
  std::string_view name;
  std::string_view kind;
  std::string_view sensors;
  std::string_view water_temperature;
  std::string_view setpoints;
  std::string_view control_devices;
  std::string_view heat_source;
  std::string_view zones;
  std::string_view model;
  std::string_view serial_number;
  std::string_view max_modulation;
  std::string_view lead_boiler;
  std::string_view boilers;
  std::string_view rotation;
  std::string_view timetables;
  std::string_view water_sensor;
  std::string_view output;
  std::string_view outputs;
  std::string_view run_on;
  std::string_view closing_time;
  std::string_view pressure_sensor;
  std::string_view alarm_outputs;
  std::string_view delays;
  std::string_view work_time;
  std::string_view roles;
  std::string_view keys_and_fobs;
  std::string_view managed_zones;
  std::string_view members;
  std::string_view message;
  std::string_view recipients;
  std::string_view object_type;
  std::string_view count;
  std::string_view time;
  std::string_view temperature;
  std::string_view intervals;

  // Values.
  std::string_view circuit_air;
  std::string_view circuit_hot_water;
  std::string_view circuit_seasonal;
  std::string_view summer_from;
  std::string_view air;
  std::string_view hot_water;
  std::string_view water;
  std::string_view reserve;
  std::string_view not_assigned;
  std::string_view missing_object;
  std::string_view built_in;
  std::string_view entry_delay;
  std::string_view exit_delay;
  std::string_view every_day;
  std::string_view outside_intervals;
  // Index 0 is Monday and 6 is Sunday, so a weekday number that starts on Sunday must be shifted
  // first.
  std::array<std::string_view, 7> weekdays;  // Monday first
  std::string_view unit_seconds;
  std::string_view unit_minutes;
  std::string_view unit_hours;
  std::string_view grid_note;
};

const ReportWords& report_words(Language language);

}  // namespace velk::report
