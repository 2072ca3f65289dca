#pragma once

#include <stdexcept>

#include "core/protocol/bytes.h"
#include "core/protocol/message.h"

namespace velk::device {

// Where the worker's outgoing frames go: the open controller, or a recorder in tests.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Fails with an exception whose text says why the frame did not go out.
  virtual void send_message(const protocol::Message& message, const protocol::Bytes& frame) = 0;
};

// The text a technician sees in the page's log when a text is sent without a controller.
inline constexpr const char* NO_CONTROLLER_TEXT = "контроллер не подключён";

class NotConnectedError : public std::runtime_error {
 public:
  NotConnectedError() : std::runtime_error(NO_CONTROLLER_TEXT) {}
};

}  // namespace velk::device
