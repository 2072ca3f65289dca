#include <iostream>

#include "cli/commands.h"

namespace velk::cli {

int config_command(const Arguments&) {
  std::cerr << "not yet\n";
  return EXIT_FAILED;
}

}  // namespace velk::cli
