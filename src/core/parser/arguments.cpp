#include "core/parser/arguments.h"

#include <algorithm>
#include <charconv>

#include "core/parser/config_text.h"
#include "core/parser/conversion_error.h"
#include "core/text/json_reader.h"
#include "core/text/json_writer.h"
#include "core/text/utf8.h"

namespace velk::parser {
namespace {

// U+030A (combining ring above) stands in for an escaped quote while the quoting is swapped.
constexpr std::string_view PLACEHOLDER = "\xCC\x8A";
constexpr char32_t PLACEHOLDER_CODE_POINT = 0x030A;

// Tests the first byte alone before comparing: this runs for every character of every argument list.
bool placeholder_at(std::string_view text, std::size_t i) {
  return text[i] == PLACEHOLDER[0] && text.compare(i, 2, PLACEHOLDER) == 0;
}

// Swaps apostrophe quoting for JSON's double quotes; see encode for the reverse. Control characters go
// first, so an escape split by one still counts. The buffers are kept between calls (a configuration
// decodes one list per line) and bytes that need no swap are copied in runs. `commas` counts the commas,
// an upper bound of the elements a list has beyond its first.
std::string_view to_json_quoting(std::string_view text, std::size_t& commas) {
  thread_local std::string cleaned;
  thread_local std::string out;
  if (std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    cleaned.clear();
    for (char c : text) {
      if (static_cast<unsigned char>(c) >= 0x20) cleaned += c;
    }
    text = cleaned;
  }
  commas = 0;
  out.clear();
  out += '[';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',') ++commas;
    if (c != '\\' && c != '"' && c != '\'' && c != PLACEHOLDER[0]) continue;
    out.append(text.substr(run, i - run));
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\'') {
      out += '\'';
      ++i;
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\'') {
      out += '"';
    } else if (placeholder_at(text, i)) {
      out += '\'';
      ++i;
    } else {
      out += c;
    }
    run = i + 1;
  }
  out.append(text.substr(run));
  out += ']';
  return out;
}

// A compact JSON escape for a control character: \b, \t, \n, \f, \r or \u00XX with lower-case digits.
void append_control_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    default: {
      constexpr std::string_view HEX = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 0xF]};
      out.append(escape, sizeof escape);
    }
  }
}

// Decodes the code point at `pos` and advances past it, as text::next_code_point does. Two-byte sequences,
// which every Cyrillic letter is, are decoded here without the call.
char32_t decode_code_point(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead >= 0xC2 && lead <= 0xDF && pos + 1 < text.size()) {
    const auto next = static_cast<unsigned char>(text[pos + 1]);
    if ((next & 0xC0) == 0x80) {
      pos += 2;
      return static_cast<char32_t>(((lead & 0x1F) << 6) | (next & 0x3F));
    }
  }
  return text::next_code_point(text, pos);
}

// A text between apostrophes, written in one pass the way compact JSON with its quoting swapped writes it
// (see encode_arguments): an apostrophe escaped, a double quote bare, a backslash and the control characters
// as JSON escapes them, the placeholder character as a double quote and a byte that is no UTF-8 as U+FFFD.
// The swap pairs a backslash with the double quote after it, so a text that ends with a backslash ends with
// backslash and double quote, without a closing apostrophe; it reads back as the same text. Returns whether
// the text holds a code point that ends a configuration line.
bool append_quoted(std::string& out, std::string_view text) {
  out += '\'';
  bool line_break = false;
  std::size_t run = 0;  // start of the bytes that are copied as they are
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c >= 0x20 && c < 0x80 && c != '\'' && c != '"' && c != '\\') {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    if (c >= 0x80) {
      const char32_t cp = decode_code_point(text, pos);
      const bool stray = cp == text::REPLACEMENT_CHARACTER && pos == start + 1;
      if (!stray && cp != PLACEHOLDER_CODE_POINT) {
        line_break = line_break || is_line_boundary(cp);
        continue;
      }
      out.append(text.substr(run, start - run));
      if (stray) {
        text::append_utf8(out, text::REPLACEMENT_CHARACTER);
      } else {
        out += '"';
      }
      run = pos;
      continue;
    }
    out.append(text.substr(run, start - run));
    ++pos;
    run = pos;
    if (c == '\'') {
      out += "\\'";
    } else if (c == '"') {
      out += '"';
    } else if (c == '\\' && pos == text.size()) {
      out += "\\\"";
      return line_break;
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      append_control_escape(out, c);
    }
  }
  out.append(text.substr(run));
  out += '\'';
  return line_break;
}

template <class Integer>
void append_decimal(std::string& out, Integer value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// One element in compact JSON with apostrophe quoting, straight into `out`. Returns whether a text in it
// holds a code point that ends a configuration line.
bool append_element(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      out += "null";
      return false;
    case Json::value_t::boolean:
      out += *value.get_ptr<const Json::boolean_t*>() ? "true" : "false";
      return false;
    case Json::value_t::number_integer:
      append_decimal(out, *value.get_ptr<const Json::number_integer_t*>());
      return false;
    case Json::value_t::number_unsigned:
      append_decimal(out, *value.get_ptr<const Json::number_unsigned_t*>());
      return false;
    case Json::value_t::number_float:
      text::append_real(out, *value.get_ptr<const Json::number_float_t*>());
      return false;
    case Json::value_t::string:
      return append_quoted(out, *value.get_ptr<const Json::string_t*>());
    case Json::value_t::array: {
      bool line_break = false;
      out += '[';
      bool first = true;
      for (const auto& item : *value.get_ptr<const Json::array_t*>()) {
        if (!first) out += ',';
        first = false;
        line_break = append_element(out, item) || line_break;
      }
      out += ']';
      return line_break;
    }
    case Json::value_t::object: {
      bool line_break = false;
      out += '{';
      bool first = true;
      for (const auto& [key, item] : *value.get_ptr<const Json::object_t*>()) {
        if (!first) out += ',';
        first = false;
        line_break = append_quoted(out, key) || line_break;
        out += ':';
        line_break = append_element(out, item) || line_break;
      }
      out += '}';
      return line_break;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
      out += "null";
      return false;
  }
  return false;
}

}  // namespace

Json decode_arguments(std::string_view text) {
  try {
    std::size_t commas = 0;
    const std::string_view json = to_json_quoting(text, commas);
    // Texts full of commas overestimate; the cap keeps such a line from reserving far more than it holds.
    return text::read_json(
        json, {.allow_non_finite = true, .list_capacity = std::min<std::size_t>(commas + 1, 64)});
  } catch (const text::JsonSyntaxError& e) {
    throw ConversionError(std::string("argument list does not decode: ") + e.what());
  }
}

std::string encode_arguments(const Json& list) {
  std::string out;
  bool first = true;
  for (const auto& value : list) {
    if (!first) out += ',';
    first = false;
    append_element(out, value);
  }
  return out;
}

bool append_encoded_argument(std::string& out, const Json& value) {
  return append_element(out, value);
}

bool append_encoded_arguments(std::string& out, const Json& first, const Json& rest) {
  bool line_break = append_element(out, first);
  for (const auto& value : rest) {
    out += ',';
    line_break = append_element(out, value) || line_break;
  }
  return line_break;
}

}  // namespace velk::parser
