#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace velk::platform {

// The program's arguments (without the program's name) as UTF-8. On Windows they come from the wide
// command line: main's argv holds them in the ANSI code page, which has already lost a Cyrillic file
// name on most machines.
std::vector<std::string> utf8_arguments(int argc, char** argv);

// Standard input, output and error pass bytes unchanged. On Windows they start in text mode, which
// writes "\n" as CR LF and drops the CR of CR LF on reading: a configuration text would not survive.
void use_binary_standard_streams();

// While alive, what is typed at the terminal on standard input is not shown. Does nothing when standard
// input is no terminal (a pipe, a file).
class HiddenInput {
 public:
  HiddenInput();
  ~HiddenInput();
  HiddenInput(const HiddenInput&) = delete;
  HiddenInput& operator=(const HiddenInput&) = delete;
  // Whether standard input is a terminal whose echo is now off.
  bool active() const { return saved_ != nullptr; }

 private:
  // The terminal's settings from before; each platform defines its own.
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// Keeps what libraries write to standard output away from the data a command prints there: standard
// output goes to standard error for as long as this lives, and `data()` is the original standard output.
class StandardOutputAside {
 public:
  StandardOutputAside();
  ~StandardOutputAside();
  StandardOutputAside(const StandardOutputAside&) = delete;
  StandardOutputAside& operator=(const StandardOutputAside&) = delete;
  std::FILE* data() { return data_; }

 private:
  int saved_fd_ = -1;
  std::FILE* data_ = nullptr;
};

}  // namespace velk::platform
