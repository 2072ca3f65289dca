#pragma once

#include <string>
#include <string_view>

#include "core/protocol/message.h"

namespace velk::protocol {

// The simple file protocol selects files by number.
inline constexpr std::uint8_t FILENO_FIRMWARE = 2;

// Its result codes; success is 1, not 0.
inline constexpr std::uint8_t RES_OK = 1;
inline constexpr std::uint8_t RES_ERROR = 255;
inline constexpr std::uint8_t RES_ADDRESSERROR = 254;
inline constexpr std::uint8_t RES_FILENOERROR = 253;
inline constexpr std::uint8_t RES_OVERFLOW = 252;

// "ok", "error", "invalid address", "invalid fileno", "overflow", or "unknown".
std::string_view errcode2str(Number errcode);

// Writes `data` at `position` of file `fileno`; the data length should be a power of two.
class SimpleFileWrite : public MessageKind<SimpleFileWrite> {
 public:
  static constexpr std::uint8_t CODE = 0x36;
  static constexpr std::string_view NAME = "SimpleFileWrite";

  SimpleFileWrite(Number file_number, Number file_position, Bytes bytes, Addresses addresses = {})
      : MessageKind(addresses), fileno(file_number), position(file_position), data(std::move(bytes)) {}

  Number fileno;
  Number position;
  Bytes data;

  std::string to_string() const override;
  Bytes payload() const override;
  static SimpleFileWrite fromBinary(ByteView payload);
};

// A SimpleFileWrite that gets no answer at all.
class SimpleFileWriteNoAck : public MessageKind<SimpleFileWriteNoAck, SimpleFileWrite> {
 public:
  static constexpr std::uint8_t CODE = 0x38;
  static constexpr std::string_view NAME = "SimpleFileWriteNoAck";
  using MessageKind::MessageKind;

  static SimpleFileWriteNoAck fromBinary(ByteView payload);
};

class SimpleFileWriteResponse : public MessageKind<SimpleFileWriteResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x37;
  static constexpr std::string_view NAME = "SimpleFileWriteResponse";

  SimpleFileWriteResponse(Number file_number, Number file_position, Number result, Addresses addresses = {})
      : MessageKind(addresses), fileno(file_number), position(file_position), errcode(result) {}

  Number fileno;
  Number position;
  Number errcode;  // one of the RES_ codes

  std::string to_string() const override;
  Bytes payload() const override;
  static SimpleFileWriteResponse fromBinary(ByteView payload);
};

}  // namespace velk::protocol
