#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/parser/config_line.h"

namespace velk::parser {

struct ParsedLine {
  std::size_t line_number = 0;  // 1-based, counting blank lines too
  std::string text;             // trimmed
  ConfigLine line;
};

// Calls `visit(line_number, trimmed_text)` for every line of the text that is not blank. Lines end at LF,
// CR, CR LF and the other Unicode line boundaries; white space includes the no-break spaces.
template <class Visitor>
void for_each_trimmed_line(std::string_view text, Visitor&& visit);

// Every non-blank line of a configuration text, trimmed and classified, in text order. Fails with
// ConversionError as parse_line does.
std::vector<ParsedLine> parse_config(std::string_view text);

// Code points of the white space trimmed from configuration lines.
bool is_config_space(char32_t cp);
// Code points that end a configuration line. Inline: writers ask it of every code point they write.
constexpr bool is_line_boundary(char32_t cp) {
  switch (cp) {
    case U'\n':
    case U'\r':
    case 0x0B:
    case 0x0C:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}
// Whether a text holds a code point that would end a configuration line.
bool holds_line_break(std::string_view text);

std::string_view trim_config_space(std::string_view text);
std::string_view trim_config_space_end(std::string_view text);

}  // namespace velk::parser

#include "core/parser/config_text_impl.h"
