/*
 * Walks a text once, cutting it at line boundaries and passing the non-blank trimmed pieces to the
 * visitor with their line numbers.
 */
#pragma once

#include "core/text/utf8.h"

namespace velk::parser {

template <class Visitor>
void for_each_trimmed_line(std::string_view text, Visitor&& visit) {
  std::size_t line_number = 1;
  std::size_t start = 0;
  std::size_t pos = 0;
  const auto emit = [&](std::size_t end) {
    const std::string_view trimmed = trim_config_space(text.substr(start, end - start));
    if (!trimmed.empty()) visit(line_number, trimmed);
    ++line_number;
  };
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x20 && byte < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t boundary = pos;
    const char32_t cp = text::next_code_point(text, pos);
    if (!is_line_boundary(cp)) continue;
    emit(boundary);
    // CR LF is one line end; counted as two, the numbers after it would run ahead.
    if (cp == U'\r' && pos < text.size() && text[pos] == '\n') ++pos;
    start = pos;
  }
  // After a final line end, start equals the size and no further line is emitted.
  if (start < text.size()) emit(text.size());
}

}  // namespace velk::parser
