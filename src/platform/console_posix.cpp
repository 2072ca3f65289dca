/*
 * Prepares the terminal and the standard streams through file descriptors and termios. The two
 * guard classes change process-wide state when made and put it back when destroyed, so they should
 * be nested, not interleaved.
 */
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"

namespace velk::platform {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  // POSIX hands arguments over as the bytes they were typed in: UTF-8 on a UTF-8 system.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void use_binary_standard_streams() {}

struct HiddenInput::Saved {
  termios settings{};
};

HiddenInput::HiddenInput() {
  auto saved = std::make_unique<Saved>();
  if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &saved->settings) != 0) return;
  termios quiet = saved->settings;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Kept only once echo is off, so the destructor restores nothing it did not change. TCSAFLUSH
  // also discards input typed but not yet read.
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0) saved_ = std::move(saved);
}

HiddenInput::~HiddenInput() {
  if (saved_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_->settings);
}

StandardOutputAside::StandardOutputAside() {
  // Text already buffered still belongs to the original output.
  std::fflush(stdout);
  saved_fd_ = ::dup(STDOUT_FILENO);
  if (saved_fd_ >= 0) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    data_ = ::fdopen(saved_fd_, "wb");
  }
  if (data_ == nullptr) data_ = stdout;
}

StandardOutputAside::~StandardOutputAside() {
  std::fflush(stdout);
  if (data_ != stdout) {
    std::fflush(data_);
    ::dup2(saved_fd_, STDOUT_FILENO);
    // Closes saved_fd_ too, which the stream owns.
    std::fclose(data_);
  }
}

}  // namespace velk::platform
