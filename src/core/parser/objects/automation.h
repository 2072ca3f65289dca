#pragma once

#include "core/parser/config_line.h"

// The building blocks of the controller's automation: output actions, commands, scenarios and their
// steps (object arrays, pauses, conditional operators, comparators, logic expressions, sensor readings,
// time comparators and scenario stops).
namespace velk::parser {

// Each *_from_string fails with ConversionError, naming the argument, when one is missing or unusable;
// each *_to_string fails with ConversionError, naming the key, when the object is no map or a key is
// missing or unusable.
Json output_actions_from_string(Json& args);
ObjectLine output_actions_to_string(const Json& object);
Json commands_from_string(Json& args);
ObjectLine commands_to_string(const Json& object);
Json scenario_from_string(Json& args);
ObjectLine scenario_to_string(const Json& object);
Json object_arrays_from_string(Json& args);
ObjectLine object_arrays_to_string(const Json& object);
Json pauses_from_string(Json& args);
ObjectLine pauses_to_string(const Json& object);
Json conditional_operators_from_string(Json& args);
ObjectLine conditional_operators_to_string(const Json& object);
Json comparators_from_string(Json& args);
ObjectLine comparators_to_string(const Json& object);
Json logic_expressions_from_string(Json& args);
ObjectLine logic_expressions_to_string(const Json& object);
Json sensor_readings_from_string(Json& args);
ObjectLine sensor_readings_to_string(const Json& object);
Json time_comparators_from_string(Json& args);
ObjectLine time_comparators_to_string(const Json& object);
Json stop_scenarios_from_string(Json& args);
ObjectLine stop_scenarios_to_string(const Json& object);

}  // namespace velk::parser
