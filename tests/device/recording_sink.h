/*
 * Records sent frames by decoding their bytes instead of reading the message object, so an
 * encoding mistake shows in the texts. A mutex guards the list and readers get a copy, so a test
 * can look while another thread sends.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/protocol/frame.h"
#include "core/protocol/text_messages.h"
#include "device/frame_sink.h"

namespace velk::device::test {

// Keeps every frame the worker sends, decoded back into its text.
class RecordingSink : public FrameSink {
 public:
  void send_message(const protocol::Message& /*message*/, const protocol::Bytes& frame) override {
    const auto extracted = protocol::extractFromBinary(frame, false);
    const auto* text = extracted.message ? extracted.message->as<protocol::TextMessage>() : nullptr;
    const std::lock_guard lock(mutex_);
    // A frame that yields no text keeps its place in the list, so counts and order still hold.
    texts_.push_back(text != nullptr ? text->text : std::string("<not a text message>"));
  }

  std::vector<std::string> texts() const {
    const std::lock_guard lock(mutex_);
    return texts_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

}  // namespace velk::device::test
