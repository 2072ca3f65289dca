/*
 * Converts between UTF-8 strings and paths by way of char8_t strings, which std::filesystem takes
 * as UTF-8 on every system.
 */
#include "platform/files.h"

namespace velk::platform {

std::filesystem::path path_from_utf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_to_utf8(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace velk::platform
