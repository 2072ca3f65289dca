#pragma once

#include <string>
#include <string_view>

#include "core/protocol/message.h"

namespace velk::protocol {

// One chunk of a numbered data stream (camera pictures).
class StreamChunk : public MessageKind<StreamChunk> {
 public:
  static constexpr std::uint8_t CODE = 0x14;
  static constexpr std::string_view NAME = "StreamChunk";
  static constexpr Number MAX_STREAM_ID = 63;  // the flags share its byte

  StreamChunk(Number stream, bool first, bool last, Number counter, Bytes bytes, Addresses addresses = {})
      : MessageKind(addresses),
        stream_id(stream),
        is_start(first),
        is_end(last),
        cnt(counter),
        data(std::move(bytes)) {}

  Number stream_id;
  bool is_start;
  bool is_end;
  Number cnt;
  Bytes data;

  std::string to_string() const override;
  Bytes payload() const override;
  static StreamChunk fromBinary(ByteView payload);
};

// The size of the sender's receive buffer: how many bytes may be outstanding.
class RxSize : public MessageKind<RxSize> {
 public:
  static constexpr std::uint8_t CODE = 0x52;
  static constexpr std::string_view NAME = "RxSize";

  explicit RxSize(Number buffer_size, Addresses addresses = {}) : MessageKind(addresses), size(buffer_size) {}

  Number size;

  std::string to_string() const override { return text_form(std::to_string(size)); }
  Bytes payload() const override;
  static RxSize fromBinary(ByteView payload);
};

// The count of bytes received, which confirms their receipt.
class RxCount : public MessageKind<RxCount> {
 public:
  static constexpr std::uint8_t CODE = 0x54;
  static constexpr std::string_view NAME = "RxCount";

  explicit RxCount(Number received, Addresses addresses = {}) : MessageKind(addresses), count(received) {}

  Number count;

  std::string to_string() const override { return text_form(std::to_string(count)); }
  Bytes payload() const override;
  static RxCount fromBinary(ByteView payload);
};

}  // namespace velk::protocol
