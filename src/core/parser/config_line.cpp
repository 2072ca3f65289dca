/*
 * Turns one line of configuration text into the matching alternative of ConfigLine, and each
 * alternative back into text. parse_line checks the prefix, number and action character first,
 * then picks the kind. Writing goes the other way through append_to, on which the to_string forms
 * here are built, so both give the same text.
 */
#include "core/parser/config_line.h"

#include <charconv>

#include "core/parser/arguments.h"
#include "core/parser/conversion_error.h"
#include "core/parser/value_rules.h"

namespace velk::parser {

namespace {

void append_integer(std::string& out, std::int64_t value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion cannot
  // run out of room.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

template <class Line>
std::string text_of(const Line& line) {
  std::string out;
  line.append_to(out);
  return out;
}

}  // namespace

void ObjectLine::append_to(std::string& out) const {
  out += "#Z";
  append_integer(out, object_id);
  out += action;
  // The returned line-break flag is dropped here; write_objects scans the finished line instead.
  append_encoded_arguments(out, subtype, args);
}

void DeleteObjectLine::append_to(std::string& out) const {
  out += "#Z";
  append_integer(out, object_id);
  out += '~';
}

void SettingLine::append_to(std::string& out) const {
  out += "#S";
  append_integer(out, setting_id);
  out += '=';
  out += value;
}

// Needs a value of 0 to 4095: a larger one would run into the author's bits. write_counters checks
// this before it builds the line.
std::int64_t CounterLine::packed() const { return author_bits(author) | value; }

void CounterLine::append_to(std::string& out) const {
  out += "#Z";
  append_integer(out, packed());
  out += "=*";
}

void ObjectLine::release_arguments() {
  // The list stays an array but loses its elements, so call this only once the arguments have been
  // converted or written.
  if (args.is_array()) args.get_ref<Json::array_t&>().clear();
}

std::string ObjectLine::to_string() const {
  return text_of(*this);
}
std::string DeleteObjectLine::to_string() const {
  return text_of(*this);
}
std::string SettingLine::to_string() const {
  return text_of(*this);
}
std::string CounterLine::to_string() const {
  return text_of(*this);
}

std::string to_string(const ConfigLine& line) {
  return std::visit([](const auto& l) { return l.to_string(); }, line);
}

void append_to(std::string& out, const ConfigLine& line) {
  std::visit([&](const auto& l) { l.append_to(out); }, line);
}

// A malformed prefix gives an UnknownLine with the whole text, while an object line with
// unreadable or no arguments fails with ConversionError.
ConfigLine parse_line(std::string_view line) {
  // '#', a kind letter, digits, an action character, the value text.
  if (line.size() < 4 || line[0] != '#') return UnknownLine{std::string(line)};
  const char kind = line[1];
  if (kind != 'Z' && kind != 'S' && kind != 'Y') return UnknownLine{std::string(line)};
  std::size_t pos = 2;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') ++pos;
  if (pos == 2 || pos >= line.size()) return UnknownLine{std::string(line)};
  const char action = line[pos];
  if (action != '~' && action != ':' && action != '=' && action != '$') return UnknownLine{std::string(line)};
  std::int64_t number = 0;
  const auto [end, ec] = std::from_chars(line.data() + 2, line.data() + pos, number);
  // A number beyond 64 bits names nothing we could write back faithfully; the line is kept as it is.
  if (ec != std::errc() || end != line.data() + pos) return UnknownLine{std::string(line)};
  const std::string_view value = line.substr(pos + 1);

  if (kind == 'S') return SettingLine{number, std::string(value)};
  if (kind == 'Y' || action == '$') return UnknownLine{std::string(line)};
  if (action == '~') return DeleteObjectLine{number};
  // The low 12 bits are the counter: 4097 gives 4097 & 4095 = 1.
  if (value == "*") return CounterLine{get_author(number), number & 4095};

  Json arguments = decode_arguments(value);
  if (arguments.empty()) throw ConversionError("object line has no type code");
  ObjectLine object{number, action, std::move(arguments[0]), Json::array()};
  // Drops the moved-from type code: "0,'a',5" leaves subtype 0 and args ['a',5].
  arguments.erase(arguments.begin());
  object.args = std::move(arguments);
  return object;
}

}  // namespace velk::parser
