#pragma once

#include "core/parser/config_line.h"

// Heating control: boiler adapters, relay controls, three-way taps, heating circuits, pumps, heating
// modes, boiler groups and boiler cascades.
namespace velk::parser {

// Each *_from_string fails with ConversionError, naming the argument, when one is missing or unusable;
// each *_to_string fails with ConversionError, naming the key, when the object is no map or a key is
// missing or unusable.
Json boiler_adapters_from_string(Json& args);
ObjectLine boiler_adapters_to_string(const Json& object);
Json relay_controls_from_string(Json& args);
ObjectLine relay_controls_to_string(const Json& object);
Json threeway_taps_from_string(Json& args);
ObjectLine threeway_taps_to_string(const Json& object);
Json heating_circuits_from_string(Json& args);
ObjectLine heating_circuits_to_string(const Json& object);
Json pumps_from_string(Json& args);
ObjectLine pumps_to_string(const Json& object);
Json heating_modes_from_string(Json& args);
ObjectLine heating_modes_to_string(const Json& object);
Json boiler_groups_from_string(Json& args);
ObjectLine boiler_groups_to_string(const Json& object);
Json boiler_cascades_from_string(Json& args);
ObjectLine boiler_cascades_to_string(const Json& object);

}  // namespace velk::parser
