/*
 * Loads a whole input into one string, from standard input or from a file opened in binary mode,
 * so that line ends and encoding reach the caller unchanged.
 */
#include "cli/input_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/files.h"

namespace velk::cli {

std::string read_input(const std::optional<std::string>& path) {
  if (!path) {
    std::ostringstream content;
    // Empty input only sets the fail state of content; str() still gives an empty string.
    content << std::cin.rdbuf();
    return content.str();
  }
  std::ifstream file(platform::path_from_utf8(*path), std::ios::binary);
  if (!file) throw std::runtime_error("cannot open '" + *path + "': " + std::strerror(errno));
  std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) throw std::runtime_error("cannot read '" + *path + "'");
  return content;
}

}  // namespace velk::cli
