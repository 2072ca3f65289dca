#pragma once

#include <string>

#include "core/text/json.h"

namespace velk::text {

enum class JsonStyle {
  // For script calls into the page: ", " and ": " separators, everything outside ASCII as \u escapes.
  page,
  // For argument lists: no spaces, non-ASCII characters written as they are.
  compact,
};

// A real in the shortest form that reads back as the same double, always with a fraction or an
// exponent: 25.0, 25.100000000000023, 1e-05, 1e+16, NaN, Infinity.
std::string format_real(double value);
// The same appended to `out`: a whole document of reals is written without a string per number.
void append_real(std::string& out, double value);

void write_json(std::string& out, const Json& value, JsonStyle style);
std::string to_page_json(const Json& value);
std::string to_compact_json(const Json& value);

// A text as a JSON string literal in the page style (quoted, escaped, ASCII only).
std::string page_string_literal(std::string_view text);

}  // namespace velk::text
