#pragma once

#include <stdexcept>

namespace velk::device {

// The text a technician sees in the page's log when a text is sent without a controller.
inline constexpr const char* NO_CONTROLLER_TEXT = "контроллер не подключён";

class NotConnectedError : public std::runtime_error {
 public:
  NotConnectedError() : std::runtime_error(NO_CONTROLLER_TEXT) {}
};

}  // namespace velk::device
