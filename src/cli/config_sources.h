#pragma once

#include <optional>
#include <string>

#include "core/text/json.h"

namespace velk::cli {

// The configuration document of a source: a file, '-' for standard input, or (in builds with the device
// commands) 'device:' / 'device:SERIAL', which is only read, or 'history:SERIAL' / 'history:SERIAL@VERSION',
// a version of the history. A controller's service password comes as
// for the device commands. Fails with std::runtime_error when the source cannot be read, or naming the
// source when it holds no configuration text.
Json read_config_source(const std::string& source, bool password_stdin);

struct ConfigSource {
  Json document;
  std::optional<std::string> serial;  // of the controller read, for a device source
};

// The same, with the serial number of the controller when the source is one.
ConfigSource read_config_source_of(const std::string& source, bool password_stdin);

}  // namespace velk::cli
