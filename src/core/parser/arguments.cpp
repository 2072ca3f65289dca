#include "core/parser/arguments.h"

#include <algorithm>

#include "core/parser/conversion_error.h"
#include "core/text/json_reader.h"
#include "core/text/json_writer.h"

namespace velk::parser {
namespace {

// U+030A (combining ring above) stands in for an escaped quote while the quoting is swapped.
constexpr std::string_view PLACEHOLDER = "\xCC\x8A";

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

// Appends compact JSON text with its quoting swapped to apostrophes. Bytes that need no swap are copied
// in runs: this runs over every text of every object line written.
void append_apostrophe_quoted(std::string& out, std::string_view json) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c != '\\' && c != '\'' && c != '"' && c != PLACEHOLDER[0]) continue;
    out.append(json.substr(run, i - run));
    if (c == '\\' && i + 1 < json.size() && json[i + 1] == '"') {
      out += '"';
      ++i;
    } else if (c == '\'') {
      out += "\\'";
    } else if (c == '"') {
      out += '\'';
    } else if (placeholder_at(json, i)) {
      out += '"';
      ++i;
    } else {
      out += c;
    }
    run = i + 1;
  }
  out.append(json.substr(run));
}

void append_element(std::string& out, const Json& value, std::string& scratch) {
  // Numbers, booleans and null hold no quotes to swap: most arguments are written straight out.
  if (!value.is_string() && !value.is_structured()) {
    text::write_json(out, value, text::JsonStyle::compact);
    return;
  }
  scratch.clear();
  text::write_json(scratch, value, text::JsonStyle::compact);
  append_apostrophe_quoted(out, scratch);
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
  std::string scratch;
  bool first = true;
  for (const auto& value : list) {
    if (!first) out += ',';
    first = false;
    append_element(out, value, scratch);
  }
  return out;
}

void append_encoded_argument(std::string& out, const Json& value) {
  // Kept between calls: a whole configuration is written with one buffer for its texts.
  thread_local std::string scratch;
  append_element(out, value, scratch);
}

void append_encoded_arguments(std::string& out, const Json& first, const Json& rest) {
  append_encoded_argument(out, first);
  for (const auto& value : rest) {
    out += ',';
    append_encoded_argument(out, value);
  }
}

}  // namespace velk::parser
