#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velk::history {

// The name of a controller's folder, shared by the backups and the history: the serial (UTF-8) with every
// byte outside [A-Za-z0-9.-] written as %XX, and a '.' at either end too (no name is "." or "..", and
// Windows, which drops a trailing dot, mixes no two serials); an empty serial gets "_no-serial", which no
// serial gives. A serial is whatever the controller reports, so it never leads out of the folder.
std::string controller_folder_name(std::string_view serial);

// The serial whose folder has this name; nothing for a name that controller_folder_name never gives.
std::optional<std::string> serial_of_controller_folder(std::string_view name);

}  // namespace velk::history
