/*
 * Splits a configuration text into trimmed, classified lines and holds the white-space tests this
 * rests on. parse_config leaves the walking to for_each_trimmed_line, which trims through
 * trim_config_space and hands over only lines with something left. The views it passes point into
 * the caller's text, so each is copied into its ParsedLine.
 */
#include "core/parser/config_text.h"

#include <string>

#include "core/parser/conversion_error.h"

namespace velk::parser {

bool holds_line_break(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    // No line boundary lies in 0x20 to 0x7F, so these bytes pass without decoding.
    if (byte >= 0x20 && byte < 0x80) {
      ++pos;
      continue;
    }
    if (is_line_boundary(text::next_code_point(text, pos))) return true;
  }
  return false;
}

bool is_config_space(char32_t cp) {
  if (cp == U' ' || (cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x1F)) return true;
  if (cp < 0x80) return false;
  return cp == 0x85 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
         cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view trim_config_space_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // Step back to the start of the last code point.
    std::size_t lead = end - 1;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    // The no-break space is C2 A0: lead steps back to C2, probe reaches end, and both bytes go. If
    // decoding stops short of end, so does the trimming.
    std::size_t probe = lead;
    if (!is_config_space(text::next_code_point(text, probe)) || probe != end) break;
    end = lead;
  }
  return text.substr(0, end);
}

std::string_view trim_config_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = begin;
    if (!is_config_space(text::next_code_point(text, next))) break;
    begin = next;
  }
  return trim_config_space_end(text.substr(begin));
}

std::vector<ParsedLine> parse_config(std::string_view text) {
  std::vector<ParsedLine> lines;
  for_each_trimmed_line(text, [&](std::size_t number, std::string_view trimmed) {
    lines.push_back(ParsedLine{number, std::string(trimmed), parse_line(trimmed)});
  });
  return lines;
}

}  // namespace velk::parser
