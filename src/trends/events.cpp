/*
 * Builds the events of the trend store, turning the kind into its stored word and composing the
 * detail text of a command.
 */
#include "trends/events.h"

namespace velk::trends {

// Events carry this word as text, so rewording one here does not change those already stored.
std::string_view event_word(EventKind kind) {
  switch (kind) {
    case EventKind::configuration_read:
      return "configuration-read";
    case EventKind::configuration_written:
      return "configuration-written";
    case EventKind::configuration_restored:
      return "configuration-restored";
    case EventKind::firmware_installed:
      return "firmware-installed";
    case EventKind::restart:
      return "restart";
    case EventKind::command_sent:
      return "command-sent";
    case EventKind::login:
      return "login";
    case EventKind::connected:
      return "connected";
    case EventKind::gone:
      return "gone";
  }
  // Reached only by a value outside the listed kinds, such as a cast integer.
  return "unknown";
}

Event make_event(Millis time, std::string serial, EventKind kind, std::string detail) {
  return {time, std::move(serial), std::string(event_word(kind)), std::move(detail)};
}

std::string command_detail(std::int64_t object, std::string_view command) {
  return "object " + std::to_string(object) + ": " + std::string(command);
}

}  // namespace velk::trends
