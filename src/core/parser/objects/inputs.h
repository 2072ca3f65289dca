#pragma once

#include "core/parser/config_line.h"

// The controller's own inputs and outputs: analog inputs, wired and analog temperature sensors, I/O
// extensions, NTC temperature curves and analog outputs.
namespace velk::parser {

// Each *_from_string fails with ConversionError, naming the argument, when one is missing or unusable;
// each *_to_string fails with ConversionError, naming the key, when the object is no map or a key is
// missing or unusable.
Json analog_inputs_from_string(Json& args);
ObjectLine analog_inputs_to_string(const Json& object);
Json wired_temperature_sensors_from_string(Json& args);
ObjectLine wired_temperature_sensors_to_string(const Json& object);
Json io_extensions_from_string(Json& args);
ObjectLine io_extensions_to_string(const Json& object);
Json analog_temperature_sensors_from_string(Json& args);
ObjectLine analog_temperature_sensors_to_string(const Json& object);
Json ntc_temperature_curves_from_string(Json& args);
ObjectLine ntc_temperature_curves_to_string(const Json& object);
Json analog_outputs_from_string(Json& args);
ObjectLine analog_outputs_to_string(const Json& object);

}  // namespace velk::parser
