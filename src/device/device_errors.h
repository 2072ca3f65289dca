#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "core/protocol/bytes.h"

namespace velk::device {

// The text a technician sees in the page's log when a text is sent without a controller.
inline constexpr const char* NO_CONTROLLER_TEXT = "контроллер не подключён";

// Every failure of the device layer: the step that failed ("открытии 0:config.txt", "SEND TEXT
// MESSAGE"...) and, when the controller refused, its error code. `what()` is the whole text.
class DeviceError : public std::runtime_error {
 public:
  DeviceError(std::string step, const std::string& text, std::optional<protocol::Number> code = std::nullopt)
      : std::runtime_error(text), step_(std::move(step)), code_(code) {}

  const std::string& step() const { return step_; }
  std::optional<protocol::Number> code() const { return code_; }

 private:
  std::string step_;
  std::optional<protocol::Number> code_;
};

// A text or request to send while no controller is connected.
class NotConnectedError : public DeviceError {
 public:
  NotConnectedError() : DeviceError("send", NO_CONTROLLER_TEXT) {}
};

}  // namespace velk::device
