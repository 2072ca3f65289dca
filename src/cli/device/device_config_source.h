#pragma once

#include <optional>
#include <string>

namespace velk::cli {

// The configuration text (decoded) of a connected controller: the one with that serial number or the
// first one listed, logged in by the rules of the device commands. Fails with DeviceCommandError.
std::string read_device_configuration(const std::optional<std::string>& serial, bool password_stdin);

}  // namespace velk::cli
