/*
 * Produces state lines from a configuration and edits configuration text. The text form of the
 * state query parses the file and passes the document to the other form, which walks a fixed table
 * of types and lets a callback replace the default fields. Applying a host line works separately
 * on the raw text, line by line, without parsing it. Nothing is kept between calls.
 */
#include "sim/state_lines.h"

#include <array>
#include <exception>
#include <utility>

#include "core/parser/config_document.h"
#include "core/text/cp1251.h"

namespace velk::sim {
namespace {

// Plausible fields of a quiet installation: temperatures about 25 °C (tenths of a kelvin above 0 K
// minus 273.0), healthy sensors, circuits at 22 °C in their third mode.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> STATE_FIELDS = {{
    {"analog_inputs", "1250,0,0,3"},
    {"wired_temperature_sensors", "2981,2975,0,1"},
    {"guard_zones", "0,0,1"},
    {"boiler_adapters", "2,32,0,0,0,0,0,11648,0,0,0,0,0,0,0,0,0,0,0,17"},
    {"radiomodules", "20,[1,2],'12:00'"},
    {"radiosensors", "2981,45,33,200,120,3"},
    {"web_elements", "'on',5"},
    {"relay_controls", "1"},
    {"threeway_taps", "'up',769"},
    {"heating_circuits", "0,2950,0,0,0,3"},
    {"pumps", "257"},
    {"analog_temperature_sensors", "2981,2981,0,5"},
    {"radiosensors433", "4"},
    {"analog_duts", "1234,1234,null,'ok'"},
    {"digital_duts", "125,[1],0,0,{'a':1}"},
    {"analog_outputs", "7,1"},
}};

// The character after the id is checked so that "#Z1" does not match the line of "#Z12".
bool is_line_of(std::string_view line, std::string_view id_prefix) {
  if (!line.starts_with(id_prefix) || line.size() == id_prefix.size()) return false;
  const char next = line[id_prefix.size()];
  return next == '=' || next == ':' || next == '~';
}

// "#Z12" of "#Z12=...", "#Z12~" or "#Z12:..."; empty for any other text.
std::string_view object_prefix(std::string_view line) {
  if (!line.starts_with("#Z")) return {};
  std::size_t end = 2;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  // At least one digit and one further character are required, so apply_config_text() can read the
  // character after the prefix.
  if (end == 2 || end == line.size()) return {};
  return line.substr(0, end);
}

}  // namespace

std::vector<std::string> state_lines(std::string_view config_file) {
  Json document;
  try {
    document = parser::config_dict_from_text(text::decode_config_file(config_file)).document;
  } catch (const std::exception&) {
    return {};
  }
  return state_lines(document, [](std::string_view, const Json&) { return std::nullopt; });
}

std::vector<std::string> state_lines(const Json& document, const StateFields& fields_of) {
  std::vector<std::string> lines;
  // The table's order is the order of types in the answer, and a type absent from it yields no
  // lines.
  for (const auto& [type_name, fields] : STATE_FIELDS) {
    const auto objects = document.find(std::string(type_name));
    if (objects == document.end() || !objects->is_array()) continue;
    for (const Json& object : *objects) {
      const auto id = object.find("id");
      if (id == object.end() || !id->is_number_integer()) continue;
      const std::optional<std::string> own = fields_of(type_name, object);
      lines.push_back("#Y" + std::to_string(id->get<std::int64_t>()) + "$" +
                      (own ? *own : std::string(fields)));
    }
  }
  return lines;
}

// `line` comes without its line end, which is added here. Text that does not start as an object
// line leaves the file unchanged.
std::string apply_config_text(std::string_view config_file, std::string_view line) {
  const std::string_view prefix = object_prefix(line);
  if (prefix.empty()) return std::string(config_file);
  const bool is_counter = line.substr(prefix.size()) == "=*";
  const bool is_deletion = line[prefix.size()] == '~';
  std::string out;
  bool replaced = false;
  std::size_t start = 0;
  while (start < config_file.size()) {
    std::size_t end = config_file.find('\n', start);
    // The slice keeps its line end, so untouched lines are copied byte for byte; a last line may
    // have none.
    end = end == std::string_view::npos ? config_file.size() : end + 1;
    std::string_view old_line = config_file.substr(start, end - start);
    start = end;
    std::string_view bare = old_line;
    while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.remove_suffix(1);
    const bool old_is_counter = bare.starts_with("#Z") && bare.ends_with("=*");
    // A counter line replaces a counter line of any id, while object and deletion lines pass over
    // counters even when the id matches.
    if (is_counter ? old_is_counter : (!old_is_counter && is_line_of(bare, prefix))) {
      // The new line takes the place of the first match. Further matches are dropped, and a
      // deletion drops all of them.
      if (!is_deletion && !replaced) out.append(line).append("\r\n");
      replaced = true;
      continue;
    }
    out.append(old_line);
    // Completes an unfinished last line, so that an appended one does not run into it.
    if (!old_line.ends_with('\n')) out.append("\r\n");
  }
  // An object not found goes to the end; deleting an unknown one adds nothing.
  if (!replaced && !is_deletion) out.append(line).append("\r\n");
  return out;
}

}  // namespace velk::sim
