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

// The configuration text of a history version: "SERIAL" for the controller's newest, "SERIAL@VERSION" for
// its file at VERSION (a short or full id). Fails with history::HistoryError.
DeviceConfiguration read_history_configuration(const std::string& serial_at_version);

}  // namespace velk::cli
