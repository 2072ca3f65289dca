/*
 * Turns a JSON value into text by walking it recursively and appending to a string the caller
 * owns; nothing is cleared first, so the text lands behind what the string already holds. Strings
 * are copied in runs that are broken only where a byte needs an escape or a replacement. Integers
 * go straight through std::to_chars, while append_real rearranges the shortest scientific form
 * into plain notation when the exponent is moderate. The style changes only the separators and the
 * treatment of DEL and of bytes outside ASCII.
 */
#include "core/text/json_writer.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "core/text/utf8.h"

namespace velk::text {
namespace {

// `unit` is one UTF-16 code unit (at most 0xFFFF): four lower-case hex digits.
void append_u_escape(std::string& out, unsigned unit) {
  constexpr std::string_view HEX = "0123456789abcdef";
  const char escape[] = {
      '\\', 'u', HEX[(unit >> 12) & 0xF], HEX[(unit >> 8) & 0xF], HEX[(unit >> 4) & 0xF], HEX[unit & 0xF]};
  out.append(escape, sizeof escape);
}

// Returns true when the byte was written as a short or control escape.
bool append_ascii_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return true;
    case '\\':
      out += "\\\\";
      return true;
    case '\b':
      out += "\\b";
      return true;
    case '\f':
      out += "\\f";
      return true;
    case '\n':
      out += "\\n";
      return true;
    case '\r':
      out += "\\r";
      return true;
    case '\t':
      out += "\\t";
      return true;
    default:
      if (c < 0x20) {
        append_u_escape(out, c);
        return true;
      }
      return false;
  }
}

// Whether the byte can be copied as it is: printable ASCII that needs no escape. DEL is escaped for the
// page only.
bool plain_ascii(unsigned char c, JsonStyle style) {
  return c >= 0x20 && c < 0x80 && c != '"' && c != '\\' && (c != 0x7F || style == JsonStyle::compact);
}

// Each pass either lets the run grow or flushes it, writes a substitute for the bytes at `start`
// and begins a new run behind them.
void write_string(std::string& out, std::string_view text, JsonStyle style) {
  out += '"';
  std::size_t run = 0;  // start of the bytes that are copied as they are
  for (std::size_t pos = 0; pos < text.size();) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (plain_ascii(c, style)) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    if (c >= 0x80 && style == JsonStyle::compact) {
      const char32_t cp = next_code_point(text, pos);
      // A genuine U+FFFD in the text takes three bytes, a failed decode advances by one; the
      // advance tells the two apart.
      if (cp != REPLACEMENT_CHARACTER || pos != start + 1) continue;  // valid UTF-8 stays in the run
    }
    // The run ends at `start`, not `pos`: in the compact style the decode above has already moved
    // `pos` past the stray byte.
    out.append(text.substr(run, start - run));
    if (c < 0x80) {
      if (!append_ascii_escape(out, c)) append_u_escape(out, c);  // only DEL in the page style gets here
      pos = start + 1;
    } else if (style == JsonStyle::compact) {
      append_utf8(out, REPLACEMENT_CHARACTER);  // keep the output valid UTF-8 even for a stray byte
    } else {
      const char32_t cp = next_code_point(text, pos);
      if (cp >= 0x10000) {
        const char32_t v = cp - 0x10000;
        append_u_escape(out, 0xD800 + (v >> 10));
        append_u_escape(out, 0xDC00 + (v & 0x3FF));
      } else {
        append_u_escape(out, cp);
      }
    }
    run = pos;
  }
  out.append(text.substr(run));
  out += '"';
}

template <class Integer>
void append_number(std::string& out, Integer value) {
  // The longest 64-bit values take 20 characters with their sign, so to_chars cannot run out of
  // room and its error code is not looked at.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Calls itself for each element and member, so the stack depth follows the nesting of the value.
void write_value(std::string& out, const Json& value, JsonStyle style) {
  const char* item_separator = style == JsonStyle::page ? ", " : ",";
  const char* key_separator = style == JsonStyle::page ? ": " : ":";
  switch (value.type()) {
    case Json::value_t::null:
      out += "null";
      break;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    case Json::value_t::number_integer:
      append_number(out, value.get<std::int64_t>());
      break;
    case Json::value_t::number_unsigned:
      append_number(out, value.get<std::uint64_t>());
      break;
    case Json::value_t::number_float:
      append_real(out, value.get<double>());
      break;
    case Json::value_t::string:
      write_string(out, value.get_ref<const std::string&>(), style);
      break;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& item : value) {
        if (!first) out += item_separator;
        first = false;
        write_value(out, item, style);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += item_separator;
        first = false;
        write_string(out, key, style);
        out += key_separator;
        write_value(out, item, style);
      }
      out += '}';
      break;
    }
    // Neither kind has a JSON form; null keeps the surrounding list or object well-formed.
    case Json::value_t::binary:
    case Json::value_t::discarded:
      out += "null";
      break;
  }
}

}  // namespace

void append_real(std::string& out, double value) {
  // JSON has no such literals; read_json takes them back only with allow_non_finite. They must
  // leave here, as the split below relies on an 'e' in the text.
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "Infinity" : "-Infinity";
    return;
  }
  char buf[64];
  // Without a precision to_chars gives the fewest digits that read back as the same double.
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(result.ptr - buf));
  // sci looks like "-1.2345e+17": split it into sign, digits and decimal exponent.
  const std::size_t e_pos = sci.find('e');
  int exponent = 0;
  // std::from_chars accepts a minus but no plus, so a plus is stepped over.
  std::from_chars(sci.data() + e_pos + 1 + (sci[e_pos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                  exponent);
  // 0.0001 has exponent -4 and is written plainly, 1e-05 stays as it is; at the other end 1e+16 is
  // the first power of ten left in scientific form.
  if (exponent < -4 || exponent >= 16) {
    out += sci;
    return;
  }

  std::string_view mantissa = sci.substr(0, e_pos);
  if (mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  // The significant digits without the point: at most 17 of them.
  char digit_buf[24];
  std::size_t digit_count = 0;
  for (const char c : mantissa) {
    if (c != '.') digit_buf[digit_count++] = c;
  }
  const std::string_view digits(digit_buf, digit_count);
  // 2.5e-04 has the digits 25 and exponent -4: "0.", three zeros and the digits give 0.00025.
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  // 1.5e+03 needs four integer digits but has two, so it is padded to 1500.0; 1.2345e+03 is cut
  // after the fourth digit to 1234.5. Zero comes as 0e+00 and becomes 0.0.
  const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= integer_digits) {
    out += digits;
    out.append(integer_digits - digits.size(), '0');
    out += ".0";
  } else {
    out += digits.substr(0, integer_digits);
    out += '.';
    out += digits.substr(integer_digits);
  }
}

std::string format_real(double value) {
  std::string out;
  append_real(out, value);
  return out;
}

void write_json(std::string& out, const Json& value, JsonStyle style) {
  write_value(out, value, style);
}

std::string to_page_json(const Json& value) {
  std::string out;
  write_value(out, value, JsonStyle::page);
  return out;
}

std::string to_compact_json(const Json& value) {
  std::string out;
  write_value(out, value, JsonStyle::compact);
  return out;
}

std::string page_string_literal(std::string_view text) {
  std::string out;
  write_string(out, text, JsonStyle::page);
  return out;
}

}  // namespace velk::text
