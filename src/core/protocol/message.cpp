/*
 * Turns a message into log text and into a frame, asking the concrete kind through virtual calls
 * for its name, type code and payload.
 */
#include "core/protocol/message.h"

#include <ostream>

#include "core/protocol/frame.h"

namespace velk::protocol {

std::string Message::text_form(std::string_view addtext) const {
  std::string text(kind_name());
  text += "(src=" + std::to_string(src) + ", dst=" + std::to_string(dst);
  if (!addtext.empty()) {
    text += ", ";
    text += addtext;
  }
  text += ')';
  return text;
}

// A BuildError from payload() or from build_frame passes through to the caller.
Bytes Message::to_binary(bool use_standard, Cipher* cipher) const {
  return build_frame(FrameFields{.type_code = type_code(), .src = src, .dst = dst}, payload(), use_standard,
                     cipher);
}

std::ostream& operator<<(std::ostream& out, const Message& message) {
  return out << message.to_string();
}

}  // namespace velk::protocol
