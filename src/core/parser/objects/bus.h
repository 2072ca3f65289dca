#pragma once

#include "core/parser/config_line.h"

// Level gauges and bus devices: analog, digital and radio fuel level sensors, their calibration tables,
// Modbus devices and Modbus signals.
namespace velk::parser {

// Each *_from_string fails with ConversionError, naming the argument, when one is missing or unusable;
// each *_to_string fails with ConversionError, naming the key, when the object is no map or a key is
// missing or unusable.
Json analog_duts_from_string(Json& args);
ObjectLine analog_duts_to_string(const Json& object);
Json calibration_tables_from_string(Json& args);
ObjectLine calibration_tables_to_string(const Json& object);
Json digital_duts_from_string(Json& args);
ObjectLine digital_duts_to_string(const Json& object);
Json radio_duts_from_string(Json& args);
ObjectLine radio_duts_to_string(const Json& object);
Json modbus_devices_from_string(Json& args);
ObjectLine modbus_devices_to_string(const Json& object);
Json modbus_signals_from_string(Json& args);
ObjectLine modbus_signals_to_string(const Json& object);

}  // namespace velk::parser
