#include "cli/commands.h"

#include <array>

namespace velk::cli {

std::span<const Command> commands() {
  static constexpr std::array COMMANDS = {
      Command{"config", config_command},
      Command{"frame", frame_command},
  };
  return COMMANDS;
}

}  // namespace velk::cli
