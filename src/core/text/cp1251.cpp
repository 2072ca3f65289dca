/*
 * Converts between Windows-1251 bytes and UTF-8 text through one table for the upper 128 bytes;
 * ASCII passes unchanged in both directions. Decoding indexes the table by byte, and encoding goes
 * back from character to byte through byte_of. The check for encodability applies the same tests
 * as the encoder, and configuration files are decoded as Windows-1251 only after the UTF-8 test
 * has failed.
 */
#include "core/text/cp1251.h"

#include <array>
#include <cstdio>

#include "core/text/utf8.h"

namespace velk::text {
namespace {

constexpr char16_t UNDEFINED = 0;

// Characters of the bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> HIGH_HALF = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    UNDEFINED, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};

// The byte of a character, or -1.
int byte_of(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  // These 64 letters sit in the table in code point order, so an offset replaces the search:
  // U+0416 gives 6 + 0xC0 = 0xC6.
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  for (std::size_t i = 0; i < HIGH_HALF.size(); ++i) {
    // The index counts from byte 0x80: U+0401 is found at index 0x28 and gives byte 0xA8. The
    // empty slot is skipped so that it cannot count as a match.
    if (HIGH_HALF[i] != UNDEFINED && HIGH_HALF[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

std::string describe(char32_t cp) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  std::string printable;
  // Control characters and U+FFFD are named by code alone, since printing them would not help the
  // reader of the message.
  if (cp >= 0x20 && cp != 0x7F && cp != REPLACEMENT_CHARACTER) {
    printable = " '";
    append_utf8(printable, cp);
    printable += "'";
  }
  return code + printable;
}

}  // namespace

std::string cp1251_decode(std::string_view bytes, UndefinedByte undefined) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // `char` may be signed, and a negative value would break both the comparison and the table
    // index below.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      continue;
    }
    const char16_t cp = HIGH_HALF[byte - 0x80];
    // With `drop` none of the three branches runs, so the byte leaves no trace in the output.
    if (cp != UNDEFINED) {
      append_utf8(out, cp);
    } else if (undefined == UndefinedByte::replace) {
      append_utf8(out, REPLACEMENT_CHARACTER);
    } else if (undefined == UndefinedByte::fail) {
      throw EncodingError("byte 0x98 at position " + std::to_string(i) + " has no character in Windows-1251");
    }
  }
  return out;
}

std::string cp1251_encode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++pos;
      continue;
    }
    // next_code_point moves `pos`, so the start is kept for the error message, which gives a byte
    // offset.
    const std::size_t start = pos;
    const char32_t cp = next_code_point(text, pos);
    const int encoded = (cp == REPLACEMENT_CHARACTER) ? -1 : byte_of(cp);
    if (encoded < 0) {
      throw EncodingError("character " + describe(cp) + " at position " + std::to_string(start) +
                          " cannot be written in Windows-1251");
    }
    out += static_cast<char>(encoded);
  }
  return out;
}

bool cp1251_can_encode(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const char32_t cp = next_code_point(text, pos);
    // The same two conditions make cp1251_encode throw, so the two must change together.
    if (cp == REPLACEMENT_CHARACTER || byte_of(cp) < 0) return false;
  }
  return true;
}

std::string decode_config_file(std::string_view bytes) {
  // UTF-8 must be tried first: with `drop` the Windows-1251 decoder accepts any bytes and would
  // turn valid UTF-8 into wrong letters. Pure ASCII gives the same text either way.
  if (is_valid_utf8(bytes)) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return std::string(bytes);
  }
  return cp1251_decode(bytes, UndefinedByte::drop);
}

}  // namespace velk::text
