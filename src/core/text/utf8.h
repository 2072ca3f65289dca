#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velk::text {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Decodes the code point at `pos` and advances `pos` past it. An invalid sequence yields
// U+FFFD and advances by one byte, so that a scan always terminates.
char32_t next_code_point(std::string_view text, std::size_t& pos);

void append_utf8(std::string& out, char32_t code_point);

std::size_t code_point_count(std::string_view text);

// The first `count` code points of `text` (all of it when shorter).
std::string_view first_code_points(std::string_view text, std::size_t count);

}  // namespace velk::text
