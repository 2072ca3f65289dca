#pragma once

#include <string_view>

#include "core/text/json.h"

namespace velk::diff {

// Whether a path inside an object of that type, or inside a setting (type empty; the path starts with
// the setting's key), holds a password the controller keeps in its file.
bool is_secret_path(std::string_view type_name, std::string_view path);

// A copy of a setting's value with the passwords inside it replaced by "***".
Json without_secrets(std::string_view setting_key, const Json& value);

}  // namespace velk::diff
