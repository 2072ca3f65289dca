#pragma once

#include <optional>
#include <string>

namespace velk::cli {

// The whole content of a file, or of standard input when no path is given. Fails with
// std::runtime_error naming the file.
std::string read_input(const std::optional<std::string>& path);

}  // namespace velk::cli
