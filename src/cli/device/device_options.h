#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/device/device_session.h"

namespace velk::cli {

inline constexpr std::string_view SERVICE_PASSWORD_HELP =
    "\n"
    "Controllers come from USB, or from VELK_SIMULATOR when it is set (see src/sim/README.md). A service\n"
    "password, when the controller needs one, is taken from the environment variable VELK_SERVICE_PASSWORD,\n"
    "or with --password-stdin from the first line of standard input; never from the command line.\n"
    "Errors (no controller, no answer, a password denied) print one line on standard error and exit 1.\n";

struct DeviceOptions {
  std::optional<std::string> serial;
  std::optional<std::string> output;  // -o FILE
  std::optional<std::string> config;  // --config FILE
  std::optional<std::string> file;    // the one positional argument
  std::optional<std::string> expect;  // --expect FILE
  bool password_stdin = false;
  bool reboot = false;
  bool watch = false;
  bool no_backup = false;
  bool csv = false;
  bool no_record = false;
  std::optional<std::chrono::milliseconds> interval;  // --interval SECONDS
};

// Which options a command takes besides --serial and --password-stdin: "o" -o FILE, "c" --config FILE,
// "r" --reboot, "w" --watch, "n" --no-backup, "e" --expect FILE, "f" one FILE argument (required),
// "v" --csv, "i" --interval SECONDS (a positive number, fractions allowed), "R" --no-record.
using Accepts = std::string_view;

// Parses the options, answers --help, runs `body` and turns its failures into "velk NAME: text" on
// standard error and exit status 1.
int run_device_command(std::string_view name, std::string_view usage, const Arguments& args, Accepts accepts,
                       const std::function<void(const DeviceOptions&, DataOutput&)>& body);

}  // namespace velk::cli
