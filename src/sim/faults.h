#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/protocol/bytes.h"
#include "core/protocol/message.h"

namespace velk::sim {

using MessageTest = std::function<bool(const protocol::Message&)>;

// What can go wrong between a controller and the host, for tests to inject. Every test is asked about
// one message and may keep its own count to pick, say, the second content message only.
struct Faults {
  MessageTest drop;     // response frames that are lost on the way
  MessageTest corrupt;  // response frames that arrive with a broken checksum
  MessageTest mute_on;  // a request after which the controller never answers again
  // A request the controller carries out without its answer ever arriving, nor any later one: a cable
  // pulled or a controller hung right after it acted.
  MessageTest lose_answer_on;
  MessageTest unplug_on;     // a request at which the controller is pulled out (before answering it)
  MessageTest unplug_after;  // a request after whose answer the controller is pulled out
  MessageTest refuse;        // file requests answered with DENIED, as by a write-protected disk
  // File requests (open, read, write, close, delete) answered with this error code instead; 0 answers
  // them normally.
  std::function<std::uint8_t(const protocol::Message&)> error_code;
  // How many bytes of a write the controller keeps and confirms, as a full or busy disk does; the rest
  // is dropped. Unset keeps them all.
  std::function<std::size_t(const protocol::Message&)> write_accepts;
  MessageTest spoil_write;  // writes kept with their first byte changed, yet confirmed (a failing flash)
  protocol::Bytes garbage;  // bytes sent once, before the next response frame
  // Data bytes per input report, 1 to 62: small values split frames at every report boundary.
  std::size_t report_data = 62;
  // Whether the responses to one request share reports (three short frames then fit into one).
  bool pack = false;
  // Time each input report spends on the way to the host.
  std::chrono::microseconds latency{0};
};

}  // namespace velk::sim
