#include <string>

#include "platform/files.h"

namespace velk::platform {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(path.c_str(), wide_mode.c_str());
}

bool exists_without_read_write_access(const std::string&) {
  return false;
}

}  // namespace velk::platform
