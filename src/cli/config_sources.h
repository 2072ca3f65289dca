#pragma once

#include <string>

#include "core/text/json.h"

namespace velk::cli {

// The configuration document of a source: a file, '-' for standard input, or 'device:' / 'device:SERIAL'
// (in builds with the device commands), which is only read. A controller's service password comes as
// for the device commands. Fails with std::runtime_error when the source cannot be read, or naming the
// source when it holds no configuration text.
Json read_config_source(const std::string& source, bool password_stdin);

}  // namespace velk::cli
