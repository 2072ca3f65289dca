#pragma once

#include "core/parser/config_line.h"

// The controller's web interface and its timetables: web elements, day, week and interval timetables,
// time intervals, graph panels and interface groups.
namespace velk::parser {

// Each *_from_string fails with ConversionError, naming the argument, when one is missing or unusable;
// each *_to_string fails with ConversionError, naming the key, when the object is no map or a key is
// missing or unusable.
Json web_elements_from_string(Json& args);
ObjectLine web_elements_to_string(const Json& object);
Json day_timetables_from_string(Json& args);
ObjectLine day_timetables_to_string(const Json& object);
Json week_timetables_from_string(Json& args);
ObjectLine week_timetables_to_string(const Json& object);
Json time_intervals_from_string(Json& args);
ObjectLine time_intervals_to_string(const Json& object);
Json interval_timetables_from_string(Json& args);
ObjectLine interval_timetables_to_string(const Json& object);
Json graph_panels_from_string(Json& args);
ObjectLine graph_panels_to_string(const Json& object);
Json ui_group_from_string(Json& args);
ObjectLine ui_group_to_string(const Json& object);

}  // namespace velk::parser
