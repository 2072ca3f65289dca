/*
 * Fetches the arguments as UTF-8 and sets up the console and the standard streams through Win32
 * and the C runtime's descriptors. The guard classes change state of the whole process when made
 * and put it back when destroyed, so their lifetimes should nest.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "platform/console.h"

namespace velk::platform {
namespace {

std::string utf8_from_wide(const wchar_t* wide) {
  // A length of -1 makes the size count the terminating zero: "ab" gives 3, an empty string 1 and
  // a failure 0.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
  out.pop_back();  // the terminating zero
  return out;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  // If the command line cannot be split, argv is used as it stands.
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8_from_wide(wide[i]));
  ::LocalFree(wide);
  return args;
}

void use_binary_standard_streams() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

struct HiddenInput::Saved {
  DWORD mode = 0;
};

HiddenInput::HiddenInput() {
  auto saved = std::make_unique<Saved>();
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  // GetConsoleMode fails for a pipe or a file: then there is nothing to hide.
  if (input == INVALID_HANDLE_VALUE || ::GetConsoleMode(input, &saved->mode) == 0) return;
  // Only the echo bit is cleared; saved_ is set on success alone, so the destructor knows whether
  // to restore.
  if (::SetConsoleMode(input, saved->mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0)
    saved_ = std::move(saved);
}

HiddenInput::~HiddenInput() {
  if (saved_) ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), saved_->mode);
}

StandardOutputAside::StandardOutputAside() {
  std::fflush(stdout);
  saved_fd_ = ::_dup(::_fileno(stdout));
  if (saved_fd_ >= 0) {
    ::_dup2(::_fileno(stderr), ::_fileno(stdout));
    data_ = ::_fdopen(saved_fd_, "wb");
  }
  if (data_ == nullptr) data_ = stdout;
}

StandardOutputAside::~StandardOutputAside() {
  // What libraries left in the buffer must go to standard error before the descriptor is switched
  // back.
  std::fflush(stdout);
  if (data_ != stdout) {
    std::fflush(data_);
    ::_dup2(saved_fd_, ::_fileno(stdout));
    std::fclose(data_);
  }
}

}  // namespace velk::platform
