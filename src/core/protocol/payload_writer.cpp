/*
 * Appends fields to one growing buffer in the order of the calls, which is therefore the payload
 * layout. take() moves the buffer out and so ends the chain.
 */
#include "core/protocol/payload_writer.h"

#include <string>

#include "core/protocol/build_error.h"
#include "core/text/cp1251.h"

namespace velk::protocol {

PayloadWriter& PayloadWriter::put(Number value, int width, std::string_view field) {
  // Width 1 gives 255. For width 4 the shift is by 32 bits, so Number must be wider than that.
  const Number max = (Number{1} << (8 * width)) - 1;
  if (value > max) {
    throw BuildError(std::string(kind_) + " " + std::string(field) + " " + std::to_string(value) +
                     " does not fit its field (0 to " + std::to_string(max) + ")");
  }
  // Low byte first: 0x1234 in two bytes becomes 34 12.
  for (int i = 0; i < width; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return *this;
}

PayloadWriter& PayloadWriter::bytes(ByteView data) {
  out_.insert(out_.end(), data.begin(), data.end());
  return *this;
}

PayloadWriter& PayloadWriter::name(std::string_view text, std::string_view field) {
  try {
    return bytes(to_bytes(text::cp1251_encode(text)));
  } catch (const text::EncodingError& error) {
    throw BuildError(std::string(kind_) + " " + std::string(field) + ": " + error.what());
  }
}

}  // namespace velk::protocol
