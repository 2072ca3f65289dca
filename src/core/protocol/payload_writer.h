#pragma once

#include <string_view>

#include "core/protocol/bytes.h"

namespace velk::protocol {

// Appends the fields of one payload. A value that does not fit its field, or a name that Windows-1251
// cannot hold, fails with a BuildError naming the kind and the field.
class PayloadWriter {
 public:
  explicit PayloadWriter(std::string_view kind) : kind_(kind) {}

  // Fails with BuildError when the value does not fit the field.
  PayloadWriter& u8(Number value, std::string_view field) { return put(value, 1, field); }
  PayloadWriter& u16(Number value, std::string_view field) { return put(value, 2, field); }
  PayloadWriter& u32(Number value, std::string_view field) { return put(value, 4, field); }
  PayloadWriter& bytes(ByteView data);
  // The name in Windows-1251, without a terminator. Fails with BuildError when a character has no byte.
  PayloadWriter& name(std::string_view text, std::string_view field);

  Bytes take() { return std::move(out_); }

 private:
  PayloadWriter& put(Number value, int width, std::string_view field);

  std::string_view kind_;
  Bytes out_;
};

}  // namespace velk::protocol
