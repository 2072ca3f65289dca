#pragma once

#include <string_view>

#include "core/text/json.h"

// The state record of each object type that reports state, from its line and its object in the
// configuration document. Each fails with StateError when the line's fields do not fit the object's type;
// parse_state picks the decoder.
namespace velk::state::decoders {

struct StateLine {
  std::string_view text;        // the whole line
  std::string_view field_text;  // between the first "$" and the next one
};

using Decoder = Json (*)(const StateLine& line, const Json& object);

// Inputs and outputs wired to the controller.
Json analog_inputs(const StateLine& line, const Json& object);
Json wired_temperature_sensors(const StateLine& line, const Json& object);
Json analog_temperature_sensors(const StateLine& line, const Json& object);
Json analog_outputs(const StateLine& line, const Json& object);

// Radio devices.
Json radiomodules(const StateLine& line, const Json& object);
Json radiosensors(const StateLine& line, const Json& object);
Json radiosensors433(const StateLine& line, const Json& object);

// Heating control.
Json boiler_adapters(const StateLine& line, const Json& object);
Json relay_controls(const StateLine& line, const Json& object);
Json threeway_taps(const StateLine& line, const Json& object);
Json heating_circuits(const StateLine& line, const Json& object);
Json pumps(const StateLine& line, const Json& object);

// Level gauges.
Json analog_duts(const StateLine& line, const Json& object);
Json digital_duts(const StateLine& line, const Json& object);

// Guarding and the web interface.
Json guard_zones(const StateLine& line, const Json& object);
Json web_elements(const StateLine& line, const Json& object);

}  // namespace velk::state::decoders
