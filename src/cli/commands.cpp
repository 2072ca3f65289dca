#include "cli/commands.h"

#include <array>

namespace velk::cli {

std::span<const Command> commands() {
  static constexpr std::array COMMANDS = {
      Command{"config", config_command},
      Command{"frame", frame_command},
      Command{"state", state_command},
      Command{"command", command_command},
  };
  return COMMANDS;
}

}  // namespace velk::cli
