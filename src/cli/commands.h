/*
 * Sets the common shape of the program's commands: a function that takes its arguments as strings
 * and returns an exit status, listed by name in a table.
 */
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velk::cli {

using Arguments = std::vector<std::string>;

inline constexpr int EXIT_OK = 0;
// For a request that was well formed but failed while being carried out.
inline constexpr int EXIT_FAILED = 1;
// For arguments that make no valid call; nothing has been read or written then.
inline constexpr int EXIT_USAGE = 2;

struct Command {
  // A view that owns nothing, so the text must outlive the entry; string literals do.
  std::string_view name;
  int (*run)(const Arguments& args);
};

// Every top-level command of the program.
std::span<const Command> commands();

// The arguments start after the command's own name: for velk config read FILE, args[0] is read.
int config_command(const Arguments& args);
int frame_command(const Arguments& args);
int state_command(const Arguments& args);
int command_command(const Arguments& args);
int diff_command(const Arguments& args);
int copy_command(const Arguments& args);
int report_command(const Arguments& args);

// The device commands; built only with the device library (VELK_BUILD_APP).
int devices_command(const Arguments& args);
int pull_command(const Arguments& args);
int push_command(const Arguments& args);
int flash_command(const Arguments& args);
int states_command(const Arguments& args);
int backups_command(const Arguments& args);
int trends_command(const Arguments& args);
int bundle_command(const Arguments& args);
int history_command(const Arguments& args);
int restore_command(const Arguments& args);

}  // namespace velk::cli
