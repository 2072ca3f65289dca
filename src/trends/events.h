#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trends/values.h"

namespace velk::trends {

// What happened to a controller, on the same time axis as its values: a chart shows why a curve jumps.
enum class EventKind {
  configuration_read,
  configuration_written,
  configuration_restored,
  firmware_installed,
  restart,
  command_sent,
  login,
  connected,
  gone,
};

// The word the store keeps and velk trends --events prints: "configuration-read", "command-sent"...
// Stored as words, so that a program that knows fewer kinds still shows a newer one's events.
std::string_view event_word(EventKind kind);

struct Event {
  Millis time = 0;
  std::string serial;
  std::string kind;    // event_word() of its kind
  std::string detail;  // free text: which object and command, which firmware image...
  bool operator==(const Event&) const = default;
};

Event make_event(Millis time, std::string serial, EventKind kind, std::string detail = {});

// The detail of a command sent: "object 5: run_scenario".
std::string command_detail(std::int64_t object, std::string_view command);

}  // namespace velk::trends
