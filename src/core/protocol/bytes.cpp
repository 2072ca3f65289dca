/*
 * Copies text to and from raw bytes, prints bytes and numbers in hexadecimal, and decodes
 * little-endian integers.
 */
#include "core/protocol/bytes.h"

#include <cstdio>

namespace velk::protocol {

Bytes to_bytes(std::string_view chars) {
  return Bytes(chars.begin(), chars.end());
}

// The view shares the caller's memory, so it must not outlive those bytes or a reallocation of
// them.
std::string_view as_chars(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string to_hex(ByteView bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const std::uint8_t byte : bytes) {
    // Nothing is written before the first byte, so no space leads or trails: 10 and 255 give "0a
    // ff".
    if (!out.empty()) out += ' ';
    out += DIGITS[byte >> 4];
    out += DIGITS[byte & 0x0F];
  }
  return out;
}

std::string hex_number(Number value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

std::uint16_t read_u16(ByteView bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t read_u32(ByteView bytes, std::size_t offset) {
  // The high half is widened before the shift: 01 02 03 04 gives 0x0201 | 0x0403 << 16 =
  // 0x04030201.
  return static_cast<std::uint32_t>(read_u16(bytes, offset)) |
         (static_cast<std::uint32_t>(read_u16(bytes, offset + 2)) << 16);
}

}  // namespace velk::protocol
