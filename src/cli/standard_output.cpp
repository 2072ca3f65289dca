/*
 * Forces buffered output out to the system and turns a failed flush, or an error the stream
 * already recorded, into an exception.
 */
#include "cli/standard_output.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

namespace velk::cli {
namespace {

[[noreturn]] void fail(int error) {
  throw std::runtime_error(std::string("cannot write standard output") +
                           (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
}

}  // namespace

void finish_output(std::FILE* out) {
  errno = 0;
  if (std::fflush(out) != 0 || std::ferror(out) != 0) fail(errno);
}

void finish_standard_output() {
  errno = 0;
  std::cout.flush();
  // Kept apart because errno is reset below: the reason std::cout failed stays reportable when the
  // second flush sets none.
  int error = errno;
  const bool lost = !std::cout;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  if (errno != 0) error = errno;
  if (lost || !flushed) fail(error);
}

}  // namespace velk::cli
