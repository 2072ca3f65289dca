// velk history and velk restore: the versions of every controller's configuration that velk and
// velk-utility record, shown, compared, shared and written back.
#include <QDateTime>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/device/device_options.h"
#include "cli/device/device_session.h"
#include "cli/standard_output.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "device/history_records.h"
#include "history/history.h"

namespace velk::cli {
namespace {

constexpr std::string_view HISTORY_USAGE =
    "Usage: velk history [--serial S]\n"
    "       velk history show [--serial S] VERSION\n"
    "       velk history config [--name NAME] [--email EMAIL]\n"
    "       velk history remote [URL]\n"
    "       velk history sync\n"
    "\n"
    "velk and velk-utility record every configuration a controller held in a git repository of their own\n"
    "(velk-utility/history in the user's data folder, readable by its owner only: it holds the controllers'\n"
    "passwords as the controllers hold them): a version after every read, of the backup before every\n"
    "change, after every verified write or restore, and of the configuration a controller held when its\n"
    "firmware was installed; never one that equals the controller's last version. The backups kept before\n"
    "the history existed are imported once, with their times.\n"
    "\n"
    "  (no command)  lists the versions, newest first, of every controller or only of S, one a line:\n"
    "                VERSION TIME ACTION SERIAL AUTHOR: SUMMARY (local time; the summary counts what "
    "changed)\n"
    "  show          prints the configuration file of VERSION byte for byte, as the controller held it\n"
    "                (with --serial, that controller's file at VERSION)\n"
    "  config        sets the name and e-mail recorded with new versions; without options prints them\n"
    "  remote        sets the repository to share the history through (a folder or a URL git reaches);\n"
    "                without URL prints it\n"
    "  sync          fetches the remote's versions, merges them and pushes; where both sides recorded a\n"
    "                controller, the newer file is kept and both versions stay in the history\n"
    "\n"
    "velk diff history:SERIAL (the newest version) or history:SERIAL@VERSION compares versions; velk "
    "restore\n"
    "writes one back. Exit status: 0 done, 1 failed (the reason on standard error), 2 a usage mistake.\n";

constexpr std::string_view RESTORE_USAGE =
    "Usage: velk restore [--serial S] [--password-stdin] [--reboot] VERSION\n"
    "\n"
    "Writes the configuration of history version VERSION (see velk history) back to the controller it was\n"
    "recorded for, or with --serial S to controller S (S's file at VERSION), as velk push writes: the\n"
    "controller's configuration is backed up first, and what was written is read back and compared. The\n"
    "history records it as a restore. With --reboot the controller restarts afterwards.\n";

// Fractions of a second are cut off, not rounded: 10:00:00.900 prints as 10:00:00.
std::string local_time(history::Clock::time_point time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
  return QDateTime::fromSecsSinceEpoch(seconds)
      .toLocalTime()
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
      .toStdString();
}

// Writes by length rather than as a C string, so a zero byte inside a stored configuration does
// not cut the output short.
void write_out(std::FILE* out, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), out);
}

// The operand is required for show, optional for remote and refused for the other commands.
struct HistoryArguments {
  std::string command;  // empty: the listing
  std::optional<std::string> serial;
  std::optional<std::string> name;
  std::optional<std::string> email;
  std::optional<std::string> operand;  // VERSION or URL
};

// Returns nothing for a usage mistake. Each option is tied to the commands that use it, so "config
// --serial S" is refused instead of the serial being ignored.
std::optional<HistoryArguments> parse_history(const Arguments& args) {
  HistoryArguments parsed;
  std::size_t i = 0;
  // The command is recognised only as the first argument. In "--serial S show" the command stays
  // empty, and "show" is then refused as an operand the listing does not take.
  if (!args.empty() && !args[0].starts_with("-")) parsed.command = args[i++];
  const std::string& command = parsed.command;
  if (!command.empty() && command != "show" && command != "config" && command != "remote" &&
      command != "sync")
    return std::nullopt;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--serial" && has_value && (command.empty() || command == "show")) {
      parsed.serial = args[++i];
    } else if (arg == "--name" && has_value && command == "config") {
      parsed.name = args[++i];
    } else if (arg == "--email" && has_value && command == "config") {
      // An operand is taken once; a second one falls through to the refusal below.
      parsed.email = args[++i];
    } else if (!arg.starts_with("-") && !parsed.operand && (command == "show" || command == "remote")) {
      parsed.operand = arg;
    } else {
      return std::nullopt;
    }
  }
  if (command == "show" && !parsed.operand) return std::nullopt;
  return parsed;
}

// Carries out one parsed command. The repository is opened first whatever the command, and nothing
// is caught here: exceptions go up to history_command, which turns them into the exit status.
void run_history(const HistoryArguments& args, std::FILE* out) {
  history::Repository history = device::open_history();
  if (args.command.empty()) {
    for (const history::Version& version : history.versions(args.serial)) {
      write_out(out, version.short_id + " " + local_time(version.time) + " " + version.action + " " +
                         version.serial + " " + version.author.name + ": " + version.summary + "\n");
    }
  } else if (args.command == "show") {
    write_out(out, history.show(*args.operand, args.serial));
  } else if (args.command == "config") {
    // One of the two is enough; the other is passed on as an empty optional.
    if (args.name || args.email) {
      history.set_author(args.name, args.email);
    } else {
      const history::Author author = history.author();
      write_out(out, "name: " + author.name + "\ne-mail: " + author.email + "\n");
    }
  } else if (args.command == "remote") {
    if (args.operand) {
      // With no remote set and none given, nothing is printed and the command still succeeds.
      history.set_remote(*args.operand);
    } else if (const auto remote = history.remote()) {
      write_out(out, *remote + "\n");
    }
  } else if (args.command == "sync") {
    // The outcome of a sync is told on standard error only, so standard output stays empty.
    const history::Synced synced = history.sync(history.author());
    for (const std::string& serial : synced.both_changed) {
      std::fprintf(stderr,
                   "%s: both sides recorded a new version; the newer is kept, both are in the history\n",
                   serial.c_str());
    }
    // The order of the tests decides the wording: merged wins over the other two flags. With
    // fast_forward true and pushed false the line reads "took the remote's versions".
    std::fprintf(stderr, "%s\n",
                 synced.merged         ? "merged and pushed"
                 : synced.fast_forward ? (synced.pushed ? "took the remote's versions and pushed"
                                                        : "took the remote's versions")
                 : synced.pushed       ? "pushed"
                                       : "up to date");
  }
}

}  // namespace

int history_command(const Arguments& args) {
  // Help is answered only as the first argument. In "show --help" parse_history refuses it, and
  // the usage goes to standard error with EXIT_USAGE.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << HISTORY_USAGE;
    return EXIT_OK;
  }
  const auto parsed = parse_history(args);
  if (!parsed) {
    std::cerr << HISTORY_USAGE;
    return EXIT_USAGE;
  }
  try {
    // While this lives, ordinary standard output is diverted to standard error, so data must go
    // through out.data(). It is destroyed before a handler below runs.
    DataOutput out;
    run_history(*parsed, out.data());
    finish_output(out.data());
  } catch (const std::exception& e) {
    std::cerr << "velk history: " << e.what() << '\n';
    return EXIT_FAILED;
  }
  return EXIT_OK;
}

// Reads and checks the version completely before a session is opened, so an unknown version or one
// without configuration text fails before the controller is contacted. The letters "rf" allow
// --reboot and demand one positional argument, which arrives as options.file.
int restore_command(const Arguments& args) {
  return run_device_command(
      "restore", std::string(RESTORE_USAGE) + std::string(SERVICE_PASSWORD_HELP), args, "rf",
      [](const DeviceOptions& options, DataOutput&) {
        // Holds a value here: parse returns no options when the argument is missing, except with
        // help, and help returns before this body runs.
        const std::string version = *options.file;
        std::string bytes;
        std::string serial;
        {
          // The block closes the repository before the session starts; only the bytes and the
          // serial outlive it.
          const history::Repository history = device::open_history();
          // This one serial selects both the file inside the version and the controller to open.
          // With --serial S it is S's own file that goes to S, not the file of another controller
          // recorded at that version.
          serial = options.serial ? *options.serial : history.serial_of(version);
          bytes = history.show(version, serial);
        }
        // As push refuses a file that is no configuration, so is a version that holds none.
        try {
          // Called only for the exception it may throw. The result is dropped, and the stored
          // bytes are written as they are, not the decoded text.
          parser::config_dict_from_text(text::decode_config_file(bytes));
        } catch (const std::exception& e) {
          throw DeviceCommandError("version " + version + " holds no configuration text: " + e.what());
        }
        DeviceSession session;
        session.open(serial);
        // Returns false when no password was given, and the restore goes on without a login; a
        // refused password throws.
        session.login(options.password_stdin);
        // No expected content is passed, so save takes the path that does not compare the
        // controller's present file with an earlier one. It returns once the worker reports the
        // file saved, and throws on a reported failure or a time-out.
        session.save(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), std::nullopt,
                     session::ChangeKind::restore);
        // Reached only when save returned normally, so a failed write is not followed by a
        // restart.
        if (options.reboot) session.reboot();
      });
}

}  // namespace velk::cli
