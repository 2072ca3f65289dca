#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velk::protocol {

// Everything that can go wrong while taking messages out of received bytes. The receive path catches
// exactly this family, so no decoder lets any other error escape.
class MessageError : public std::runtime_error {
 public:
  explicit MessageError(const std::string& text) : std::runtime_error(text) {}
  virtual std::string_view kind() const { return "MessageError"; }
};

// A frame whose length field claims more than MAX_MESSAGE_LENGTH bytes.
class MessageTooLarge : public MessageError {
 public:
  explicit MessageTooLarge(std::uint64_t length);
  std::string_view kind() const override { return "MessageTooLarge"; }
};

// A frame encrypted with another cipher than the receiver expects, or encrypted when it expects none.
class UnexpectedEncryptionAlg : public MessageError {
 public:
  // `expected` is the cipher object's id, or empty when the frame should be in clear.
  UnexpectedEncryptionAlg(unsigned found, const std::string& expected);
  std::string_view kind() const override { return "UnexpectedEncryptionAlg"; }
};

// A frame whose checksum does not match its bytes.
class InvalidCRC : public MessageError {
 public:
  InvalidCRC() : MessageError("") {}
  std::string_view kind() const override { return "InvalidCRC"; }
};

// A frame without even a message type code.
class EmptyMessage : public MessageError {
 public:
  EmptyMessage() : MessageError("") {}
  std::string_view kind() const override { return "EmptyMessage"; }
};

// A frame whose message type code no registered kind has.
class UnknownMessageType : public MessageError {
 public:
  explicit UnknownMessageType(unsigned code);
  std::string_view kind() const override { return "UnknownMessageType"; }
};

}  // namespace velk::protocol
