#pragma once

#include <optional>
#include <string>

namespace velk::cli {

struct DeviceConfiguration {
  std::string text;    // decoded
  std::string serial;  // of the controller read, also when the first one listed was asked for
};

// The configuration text of a connected controller: the one with that serial number or the first one
// listed, logged in by the rules of the device commands. Fails with DeviceCommandError.
DeviceConfiguration read_device_configuration(const std::optional<std::string>& serial, bool password_stdin);

}  // namespace velk::cli
