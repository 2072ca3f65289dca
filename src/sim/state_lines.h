#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/json.h"

namespace velk::sim {

// The controller's answer to "GETALLSTATES?": one state line ("#Y" id "$" fields) per object of its
// configuration whose type reports state, type by type (zones, sensors... before pumps), and in the order
// of the configuration within a type. The configuration is the
// controller's own file (Windows-1251); a text that cannot be read gives no lines.
std::vector<std::string> state_lines(std::string_view config_file);

// The same for a configuration document, each object's fields given by `fields_of` where it has some
// (its type name and the object), the quiet fields of a still installation otherwise.
using StateFields = std::function<std::optional<std::string>(std::string_view type, const Json& object)>;
std::vector<std::string> state_lines(const Json& document, const StateFields& fields_of);

// The configuration file after one object line ("#Z5=..."), deletion line ("#Z5~") or counter line
// ("#Z5=*") that the host sent: the object's line is replaced, appended or removed; the counter line
// replaces the previous one. Texts are Windows-1251, lines end in CR LF.
std::string apply_config_text(std::string_view config_file, std::string_view line);

}  // namespace velk::sim
