/*
 * Decodes payload fields in sequence, with one offset that moves forward past each field.
 * Fixed-width numbers, names and skipped fields go through bytes(), which holds the bounds check,
 * so a failed read leaves the offset where it was.
 */
#include "core/protocol/payload_reader.h"

#include "core/protocol/message_errors.h"
#include "core/text/cp1251.h"

namespace velk::protocol {
namespace {

// Fails with MessageError saying how many bytes the kind needs.
[[noreturn]] void too_short(ByteView payload, std::size_t minimum, std::string_view kind,
                            std::string_view field) {
  std::string text = std::string(kind) + " payload too short: " + std::to_string(payload.size()) +
                     " bytes, at least " + std::to_string(minimum) + " needed";
  if (!field.empty()) text += " for " + std::string(field);
  throw MessageError(text);
}

}  // namespace

PayloadReader::PayloadReader(ByteView payload, std::string_view kind, std::size_t minimum)
    : payload_(payload), kind_(kind) {
  require_size(payload, minimum, kind);
}

// The returned view points into the caller's payload and is valid only as long as that is. With 3
// bytes and the offset at 1, a 4-byte field fails as 4 > 2, and the error reports 1 + 4 = 5 bytes
// needed.
ByteView PayloadReader::bytes(std::size_t count, std::string_view field) {
  if (count > remaining()) too_short(payload_, offset_ + count, kind_, field);
  const ByteView taken = payload_.subspan(offset_, count);
  offset_ += count;
  return taken;
}

std::string PayloadReader::name(std::size_t count, std::string_view field) {
  return decode_name(bytes(count, field), kind_);
}

PayloadReader& PayloadReader::skip(std::size_t count, std::string_view field) {
  bytes(count, field);
  return *this;
}

// Copies the bytes, so the result may outlive the payload. At the end of the payload it is empty,
// not an error.
Bytes PayloadReader::rest() {
  const ByteView taken = payload_.subspan(offset_);
  offset_ = payload_.size();
  return Bytes(taken.begin(), taken.end());
}

std::uint32_t PayloadReader::get(std::size_t width, std::string_view field) {
  const ByteView field_bytes = bytes(width, field);
  std::uint32_t value = 0;
  // Goes from the last byte to the first, as the lowest comes first: 34 12 gives 0x12, then
  // 0x1234.
  for (std::size_t i = width; i > 0; --i) value = (value << 8) | field_bytes[i - 1];
  return value;
}

void require_size(ByteView payload, std::size_t minimum, std::string_view kind) {
  if (payload.size() < minimum) too_short(payload, minimum, kind, {});
}

// Translates the encoding error because the receive path catches only the MessageError family.
std::string decode_name(ByteView bytes, std::string_view kind) {
  try {
    return text::cp1251_decode(as_chars(bytes), text::UndefinedByte::fail);
  } catch (const text::EncodingError& error) {
    throw MessageError(std::string(kind) + " name: " + error.what());
  }
}

}  // namespace velk::protocol
