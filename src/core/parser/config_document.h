#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/parser/config_line.h"
#include "core/parser/object_type.h"

namespace velk::parser {

struct ConfigReadResult {
  Json document;
  std::vector<std::int64_t> deleted_ids;  // in text order, repeats kept
};

// A configuration text to the document the editor page edits. Fails with ConversionError, naming the line,
// and gives no partial document.
ConfigReadResult config_dict_from_text(std::string_view text);

// The text's document when the text is a configuration: it converts, and it holds at least one setting or
// object line ("#S" or "#Z" at a line's start, after blanks). A text without any (a letter, a picture)
// converts too, every line kept as an unknown one, yet is no configuration; nor is a blank text. Never
// fails: a text that does not convert gives nothing.
std::optional<ConfigReadResult> read_configuration(std::string_view text);
bool reads_as_configuration(std::string_view text);

// How many objects the document holds, over the lists of all object types.
std::size_t object_count(const Json& document);

// The document's lines in writing order: settings, objects by registry order, unknown lines, counters.
// Fails with ConversionError as config_dict_to_text does; the lines visited before stay visited.
void for_each_config_line(const Json& document, const std::function<void(const ConfigLine&)>& visit);
// The same lines as a list. Fails with ConversionError as config_dict_to_text does.
std::vector<ConfigLine> iter_config_lines(const Json& document);

// Every line followed by CR LF; a document without lines gives one CR LF. Fails with ConversionError
// naming the object type and id or the setting.
std::string config_dict_to_text(const Json& document);

// Copies the settings that belong to one particular controller (passwords, ports, device identity...).
void copy_intrinsic_settings(const Json& from, Json& to);

struct FoundObject {
  const Json* object = nullptr;
  const ObjectType* type = nullptr;
};

// The first object with this id, searching types in registry order and each list in order.
FoundObject find_object_and_type_by_id(const Json& document, std::int64_t object_id);
const Json* find_object_by_id(const Json& document, std::int64_t object_id);

// A configuration line fit for a failure message: passwords are masked.
std::string describe_line_for_message(std::string_view line);

}  // namespace velk::parser
