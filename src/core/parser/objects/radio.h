#pragma once

#include "core/parser/config_line.h"

// Radio devices: radio modules, the radio sensors that name their module, and 433 MHz sensors.
namespace velk::parser {

// Each *_from_string fails with ConversionError, naming the argument, when one is missing or unusable;
// each *_to_string fails with ConversionError, naming the key, when the object is no map or a key is
// missing or unusable.
Json radiomodules_from_string(Json& args);
ObjectLine radiomodules_to_string(const Json& object);
Json radiosensors_from_string(Json& args);
ObjectLine radiosensors_to_string(const Json& object);
Json radiosensors433_from_string(Json& args);
ObjectLine radiosensors433_to_string(const Json& object);

}  // namespace velk::parser
