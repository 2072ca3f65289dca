#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/controller.h"

namespace velk::sim {

inline constexpr const char* SIMULATOR_VARIABLE = "VELK_SIMULATOR";
inline constexpr const char* PASSWORD_VARIABLE = "VELK_SIMULATOR_PASSWORD";
// A number: the simulated controllers' states change as a heating installation's do, from that seed.
inline constexpr const char* LIVING_VARIABLE = "VELK_SIMULATOR_LIVING";

// The controllers that a VELK_SIMULATOR text describes (see README.md): entries separated by ";", each
// "VENDOR:SERIAL" or "VENDOR:SERIAL:PATH". PATH is a configuration file that becomes "0:config.txt", or a
// folder that is the controller's whole disk and keeps what the host writes. Fails with
// std::runtime_error naming the entry that cannot be read.
std::vector<std::shared_ptr<Controller>> controllers_from_text(std::string_view text,
                                                               std::optional<std::string> password);

// What a controller holds of a configuration file it is given: a UTF-8 file (one leading byte-order mark
// dropped) becomes Windows-1251 with CR LF line ends, as a controller keeps it; bytes that are no UTF-8
// are a controller's own file and stay as they are. Fails with std::runtime_error when a character has
// no Windows-1251 byte.
std::string controller_file_content(std::string bytes);

// The controllers of the environment, or none when VELK_SIMULATOR is not set.
std::optional<std::vector<std::shared_ptr<Controller>>> controllers_from_environment();

}  // namespace velk::sim
