/*
 * Opens, creates and checks files with POSIX calls.
 */
#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

namespace velk::platform {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::FILE* create_new_file(const std::filesystem::path& path) {
  // O_EXCL makes an existing name, even a dangling link, an error.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  // Without a stream nothing else would close the descriptor.
  if (file == nullptr) ::close(fd);
  return file;
}

bool exists_without_read_write_access(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK | W_OK) != 0;
}

}  // namespace velk::platform
