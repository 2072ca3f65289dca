/*
 * Holds the table that ties each command name to the function that runs it; the device commands
 * are in it only when VELK_CLI_DEVICE is defined.
 */
#include "cli/commands.h"

#include <array>

namespace velk::cli {

std::span<const Command> commands() {
  // The returned span only points at this array, so it has to be static: a local array would be
  // gone by the time the caller reads it.
  static constexpr std::array COMMANDS = {
      Command{"config", config_command},   Command{"frame", frame_command},
      Command{"state", state_command},     Command{"command", command_command},
      Command{"diff", diff_command},       Command{"copy", copy_command},
      Command{"report", report_command},
#ifdef VELK_CLI_DEVICE
      Command{"devices", devices_command}, Command{"pull", pull_command},
      Command{"push", push_command},       Command{"flash", flash_command},
      Command{"states", states_command},   Command{"backups", backups_command},
      Command{"trends", trends_command},   Command{"bundle", bundle_command},
      Command{"history", history_command}, Command{"restore", restore_command},
#endif
  };
  return COMMANDS;
}

}  // namespace velk::cli
