/*
 * Opens and creates files through the C runtime's wide-character calls, since paths are UTF-16
 * here.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <string>

#include "platform/files.h"

namespace velk::platform {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  // _wfopen takes the mode as wide text too; widening each char suffices for ASCII modes.
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(path.c_str(), wide_mode.c_str());
}

std::FILE* create_new_file(const std::filesystem::path& path) {
  const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = ::_fdopen(fd, "wb");
  // No stream took over the descriptor, so it is closed here.
  if (file == nullptr) ::_close(fd);
  return file;
}

bool exists_without_read_write_access(const std::string&) {
  return false;
}

}  // namespace velk::platform
