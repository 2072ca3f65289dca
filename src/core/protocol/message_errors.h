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

class MessageTooLarge : public MessageError {
 public:
  explicit MessageTooLarge(std::uint64_t length);
  std::string_view kind() const override { return "MessageTooLarge"; }
};

class UnexpectedEncryptionAlg : public MessageError {
 public:
  // `expected` is the cipher object's id, or empty when the frame should be in clear.
  UnexpectedEncryptionAlg(unsigned found, const std::string& expected);
  std::string_view kind() const override { return "UnexpectedEncryptionAlg"; }
};

class InvalidCRC : public MessageError {
 public:
  InvalidCRC() : MessageError("") {}
  std::string_view kind() const override { return "InvalidCRC"; }
};

class EmptyMessage : public MessageError {
 public:
  EmptyMessage() : MessageError("") {}
  std::string_view kind() const override { return "EmptyMessage"; }
};

class UnknownMessageType : public MessageError {
 public:
  explicit UnknownMessageType(unsigned code);
  std::string_view kind() const override { return "UnknownMessageType"; }
};

}  // namespace velk::protocol
