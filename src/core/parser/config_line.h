#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "core/text/json.h"

namespace velk::parser {

// "#Z<id>=<type code>,<arguments>": one configuration object.
struct ObjectLine {
  std::int64_t object_id = 0;
  char action = '=';  // ':' or '='; read alike, always written as '='
  Json subtype;       // the type code as decoded
  Json args = Json::array();

  std::string to_string() const;
  void append_to(std::string& out) const;
  // Empties the argument list element by element. A list destroyed whole first moves its elements to a
  // work list of their own; a configuration throws away one list per object line.
  void release_arguments();
  bool operator==(const ObjectLine&) const = default;
};

// "#Z<id>~": the object is removed.
struct DeleteObjectLine {
  std::int64_t object_id = 0;

  std::string to_string() const;
  void append_to(std::string& out) const;
  bool operator==(const DeleteObjectLine&) const = default;
};

// "#S<id>=<value>": one device setting.
struct SettingLine {
  std::int64_t setting_id = 0;
  std::string value;

  std::string to_string() const;
  void append_to(std::string& out) const;
  bool operator==(const SettingLine&) const = default;
};

// "#Z<author << 12 | counter>=*": the change counter of one author.
struct CounterLine {
  std::int64_t author = 0;
  std::int64_t value = 0;  // 0 to 4095

  std::int64_t packed() const;
  std::string to_string() const;
  void append_to(std::string& out) const;
  bool operator==(const CounterLine&) const = default;
};

// Any line that no rule reads; it travels back unchanged.
struct UnknownLine {
  std::string content;

  std::string to_string() const { return content; }
  void append_to(std::string& out) const { out += content; }
  bool operator==(const UnknownLine&) const = default;
};

using ConfigLine = std::variant<ObjectLine, DeleteObjectLine, SettingLine, CounterLine, UnknownLine>;

std::string to_string(const ConfigLine& line);
// Appends the line's text, without a line end: a whole configuration is written without a string per line.
void append_to(std::string& out, const ConfigLine& line);

// Classifies one trimmed line. Fails with ConversionError only for an object line whose argument list
// does not decode or is empty.
ConfigLine parse_line(std::string_view line);

}  // namespace velk::parser
