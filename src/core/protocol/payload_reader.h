#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/protocol/bytes.h"

namespace velk::protocol {

// Reads the fields of one payload in order, the mirror of PayloadWriter: a decoder reads like its
// layout, and a payload that ends too early fails with a MessageError naming the kind and the field.
class PayloadReader {
 public:
  // Fails with a MessageError when the payload is shorter than `minimum`: the fixed fields that every
  // payload of the kind holds, checked at once so that the failure gives the whole layout's size.
  PayloadReader(ByteView payload, std::string_view kind, std::size_t minimum = 0);

  // The next field, little-endian. Fails with MessageError when the payload ends before it.
  std::uint8_t u8(std::string_view field) { return static_cast<std::uint8_t>(get(1, field)); }
  std::uint16_t u16(std::string_view field) { return static_cast<std::uint16_t>(get(2, field)); }
  std::uint32_t u32(std::string_view field) { return static_cast<std::uint32_t>(get(4, field)); }
  // A field that shorter payloads leave out: `fallback` when the payload ends before it.
  Number u8_or(std::string_view field, Number fallback) { return remaining() >= 1 ? u8(field) : fallback; }
  Number u32_or(std::string_view field, Number fallback) { return remaining() >= 4 ? u32(field) : fallback; }
  // `count` bytes as they are. Fails with MessageError when the payload ends before them.
  ByteView bytes(std::size_t count, std::string_view field);
  // A name of `count` bytes in Windows-1251; a byte without a character fails with a MessageError, since
  // a name must match exactly.
  std::string name(std::size_t count, std::string_view field);
  // A field that the decoder does not examine. Fails with MessageError when the payload ends before it.
  PayloadReader& skip(std::size_t count, std::string_view field);
  // Every byte from here to the end.
  Bytes rest();

  std::size_t remaining() const { return payload_.size() - offset_; }

 private:
  std::uint32_t get(std::size_t width, std::string_view field);

  ByteView payload_;
  std::string_view kind_;
  std::size_t offset_ = 0;
};

// Fails with a MessageError when the payload is shorter than the fixed fields its decoder reads.
void require_size(ByteView payload, std::size_t minimum, std::string_view kind);

// A name from Windows-1251; a byte without a character fails with a MessageError, since a name
// must match exactly.
std::string decode_name(ByteView bytes, std::string_view kind);

}  // namespace velk::protocol
