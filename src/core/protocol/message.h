#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/protocol/bytes.h"

namespace velk::protocol {

class Cipher;

// The two addresses that every message may be created with: `Addresses{.src = 1, .dst = 2}`.
struct Addresses {
  Number src = 0;
  Number dst = 0;
};

// The base of every message kind. Messages are plain values; the kinds below add their fields, their
// payload layout, their text form and a static `fromBinary` that decodes a payload. A `fromBinary` that
// reads fixed fields fails with MessageError when the payload is too short for them or malformed.
class Message {
 public:
  virtual ~Message() = default;

  Number src = 0;
  Number dst = 0;

  virtual std::uint8_t type_code() const = 0;
  // The kind's name in the registry, such as "FileOpen".
  virtual std::string_view kind_name() const = 0;

  virtual std::string to_string() const { return text_form(); }
  // Fails with BuildError when a field does not fit its place in the payload.
  virtual Bytes payload() const { return {}; }

  // "Name(src=1, dst=2)", or "Name(src=1, dst=2, addtext)" for a kind with fields of its own.
  std::string text_form(std::string_view addtext = {}) const;

  // The whole frame, in the standard (1-byte addresses) or the wide-address header. Fails with a
  // BuildError when the message does not fit.
  Bytes to_binary(bool use_standard, Cipher* cipher = nullptr) const;

  // Kind tests hold for derived kinds too: a FileWriteNoAckResponse is a FileWriteResponse.
  template <class Kind>
  bool is() const {
    return dynamic_cast<const Kind*>(this) != nullptr;
  }
  template <class Kind>
  const Kind* as() const {
    return dynamic_cast<const Kind*>(this);
  }

 protected:
  explicit Message(Addresses addresses = {}) : src(addresses.src), dst(addresses.dst) {}
  Message(const Message&) = default;
  Message(Message&&) = default;
  Message& operator=(const Message&) = default;
  Message& operator=(Message&&) = default;
};

std::ostream& operator<<(std::ostream& out, const Message& message);

// Gives a kind its registered code and name from the constants `Self::CODE` and `Self::NAME`. A kind
// derived from a sister kind passes the sister as `Base` and so keeps its fields, payload and text.
template <class Self, class Base = Message>
class MessageKind : public Base {
 public:
  using Base::Base;
  std::uint8_t type_code() const override { return Self::CODE; }
  std::string_view kind_name() const override { return Self::NAME; }
};

}  // namespace velk::protocol
