/*
 * Checks, decodes and encodes UTF-8 one code point at a time. decode_at holds the validity rules;
 * is_valid_utf8 stops at its first failure, while next_code_point turns a failure into U+FFFD and
 * a step of one byte. Counting and cutting are built on next_code_point, so they get through
 * broken text and count each undecodable byte as one.
 */
#include "core/text/utf8.h"

namespace velk::text {
namespace {

// Length of the sequence that `lead` starts, 0 when it cannot start one.
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, and a lead above 0xF4 only values beyond
  // U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one sequence; returns the code point or a negative value when the bytes are not valid.
long decode_at(std::string_view text, std::size_t pos, int& length) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  length = sequence_length(lead);
  // The length is compared with the text before any further byte is read, so a sequence cut off at
  // the end is invalid.
  if (length == 0 || pos + static_cast<std::size_t>(length) > text.size()) return -1;
  if (length == 1) return lead;
  // The mask keeps the lead's payload bits: for E2 82 AC it is 0x0F, leaving 2, and the loop
  // builds 0x20AC.
  long cp = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if (!is_continuation(byte)) return -1;
    cp = (cp << 6) | (byte & 0x3F);
  }
  // The smallest value each length may carry, indexed by length; E0 80 80 decodes to 0 and fails
  // here as overlong.
  static constexpr long MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < MIN_FOR_LENGTH[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    int length = 0;
    if (decode_at(bytes, pos, length) < 0) return false;
    pos += static_cast<std::size_t>(length);
  }
  return true;
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  int length = 0;
  const long cp = decode_at(text, pos, length);
  if (cp < 0) {
    ++pos;
    return REPLACEMENT_CHARACTER;
  }
  pos += static_cast<std::size_t>(length);
  return static_cast<char32_t>(cp);
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t code_point_count(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) next_code_point(text, pos);
  return count;
}

// The cut falls between decoded code points, so a valid sequence is never split.
std::string_view first_code_points(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t taken = 0; taken < count && pos < text.size(); ++taken) next_code_point(text, pos);
  return text.substr(0, pos);
}

}  // namespace velk::text
