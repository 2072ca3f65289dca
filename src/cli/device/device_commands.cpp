// velk devices, pull, push and flash: the device worker of velk-utility, driven from the command line.
#include <QDateTime>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/device/device_options.h"
#include "cli/device/device_session.h"
#include "cli/input_files.h"
#include "cli/output_files.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "device/backups.h"
#include "device/history_records.h"
#include "device/transport.h"
#include "platform/files.h"

namespace velk::cli {
namespace {

constexpr std::string_view DEVICES_USAGE =
    "Usage: velk devices\n"
    "\n"
    "Lists the connected controllers, one port entry (product name#serial number) a line, those with\n"
    "vendor id 1155 first. With VELK_SIMULATOR set, the simulated controllers it describes are listed.\n";

constexpr std::string_view PULL_USAGE =
    "Usage: velk pull [--serial S] [--password-stdin] [-o FILE]\n"
    "\n"
    "Reads the configuration file 0:config.txt from the controller (the first one listed, or the one with\n"
    "serial number S) and writes its bytes unchanged to FILE (replaced at once, never left half written;\n"
    "it holds the controller's passwords, so only its owner may read it) or to standard output.\n";

constexpr std::string_view PUSH_USAGE =
    "Usage: velk push [--serial S] [--password-stdin] [--reboot] [--no-backup] [--expect READ] FILE\n"
    "\n"
    "Writes the configuration text in FILE (Windows-1251, or UTF-8, which is converted) to 0:config.txt\n"
    "of the controller; a text that is no configuration is refused before anything is sent. The\n"
    "controller's configuration is backed up first (see velk backups; --no-backup skips that), and what\n"
    "was written is read back and compared. With --reboot the controller restarts afterwards; a restart\n"
    "that cannot be asked for is an error. With --expect READ (the file FILE was made from, as velk pull\n"
    "wrote it) nothing is written when the controller's configuration is no longer READ (counters aside):\n"
    "someone changed it since; velk diff READ device:SERIAL shows what.\n";

constexpr std::string_view FLASH_USAGE =
    "Usage: velk flash [--serial S] [--password-stdin] [--no-backup] IMAGE\n"
    "\n"
    "Installs the firmware image IMAGE (a .enc file): the image is checked, the controller's configuration\n"
    "is backed up (unless --no-backup), the images on the controller are deleted, IMAGE is written under\n"
    "its own name, and the controller restarts. Progress goes to standard error.\n";

constexpr std::string_view BACKUPS_USAGE =
    "Usage: velk backups [--serial S]\n"
    "\n"
    "Lists what velk and velk-utility keep of each controller's configuration, newest first, one a line,\n"
    "the fields separated by tabs. A controller with versions in the history (see velk history) lists them:\n"
    "serial number, local date and time, size in bytes, the action that recorded it (read, backup, write,\n"
    "restore, firmware), the number of objects it holds or not-a-configuration, history:SERIAL@VERSION (for\n"
    "velk diff and, by its VERSION, velk restore), author, summary of what changed. A controller without\n"
    "any lists the backup files taken before every write: serial number, local date and time, size in\n"
    "bytes, what it was taken before (write, firmware, restore; unknown for backups of older versions), the\n"
    "number of objects it holds or not-a-configuration, path. A backup equal to the newest one is not taken\n"
    "again. The newest 50 backup files are kept per controller, and always the newest that is a\n"
    "configuration.\n";

// Joined at run time, so the commands that log in share one password text; devices and backups do
// without it, as they never log in.
std::string with_password_help(std::string_view usage) {
  return std::string(usage) + std::string(SERVICE_PASSWORD_HELP);
}

// The bytes the controller keeps: Windows-1251, from a file in either encoding, once it is known to be a
// configuration.
QByteArray configuration_bytes(const std::string& path) {
  const std::string text = text::decode_config_file(read_input(path));
  try {
    // The parsed document is thrown away: the call is made only because it throws on a text that
    // is no configuration. What gets sent is the text itself, encoded again, not a document
    // written back out.
    parser::config_dict_from_text(text);
  } catch (const std::exception& e) {
    throw DeviceCommandError(path + " is no configuration text: " + e.what());
  }
  const std::string encoded = text::cp1251_encode(text);
  // This constructor copies the bytes, so the result stays valid after encoded is gone.
  return QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size()));
}

}  // namespace

int devices_command(const Arguments& args) {
  return run_device_command("devices", DEVICES_USAGE, args, "", [](const DeviceOptions&, DataOutput& out) {
    // No session is opened here; the ports are only listed, and with none connected the output is
    // empty and the command still succeeds.
    for (const std::string& port : device::get_all_velks_com())
      std::fprintf(out.data(), "%s\n", port.c_str());
  });
}

int pull_command(const Arguments& args) {
  return run_device_command(
      "pull", with_password_help(PULL_USAGE), args, "o", [](const DeviceOptions& options, DataOutput& out) {
        DeviceSession session;
        session.open(options.serial);
        session.login(options.password_stdin);
        // The bytes are neither decoded nor parsed on the way, so even a text that is no
        // configuration can be pulled as it is.
        const QByteArray bytes = session.load();
        if (options.output) {
          write_file_atomically(*options.output,
                                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        } else {
          // Written by length and not as a C string, so a zero byte would not cut the output
          // short.
          std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out.data());
        }
      });
}

int push_command(const Arguments& args) {
  return run_device_command("push", with_password_help(PUSH_USAGE), args, "rnef",
                            [](const DeviceOptions& options, DataOutput&) {
                              // Both files are read and checked before the session is opened, so a
                              // bad FILE or READ fails without a controller being contacted.
                              const QByteArray bytes = configuration_bytes(*options.file);
                              std::optional<QByteArray> expected;
                              // READ goes through the same conversion as FILE, so a copy saved as
                              // UTF-8 is compared in Windows-1251 too. Without --expect the
                              // optional stays empty.
                              if (options.expect) expected = configuration_bytes(*options.expect);
                              DeviceSession session;
                              session.open(options.serial);
                              session.login(options.password_stdin);
                              // Has to be set before save, since the backup is taken ahead of the
                              // write. The option is negative and the setting positive, hence the
                              // negation.
                              session.worker().set_backups(!options.no_backup);
                              session.save(bytes, expected);
                              // Reached only when save returned without throwing, so a failed or
                              // refused write is not followed by a restart.
                              if (options.reboot) session.reboot();
                            });
}

int flash_command(const Arguments& args) {
  return run_device_command("flash", with_password_help(FLASH_USAGE), args, "nf",
                            [](const DeviceOptions& options, DataOutput&) {
                              // Checked before the session is opened, so a mistyped path costs no
                              // login. The path is converted from UTF-8 explicitly because a path
                              // built from a plain string would use the system's own narrow
                              // encoding on Windows.
                              if (!std::filesystem::is_regular_file(platform::path_from_utf8(*options.file)))
                                throw DeviceCommandError("cannot read " + *options.file);
                              DeviceSession session;
                              session.open(options.serial);
                              session.login(options.password_stdin);
                              // Must come before flash, which is where the backup of the
                              // configuration would be taken.
                              session.worker().set_backups(!options.no_backup);
                              session.flash(*options.file);
                            });
}

int backups_command(const Arguments& args) {
  return run_device_command(
      "backups", BACKUPS_USAGE, args, "", [](const DeviceOptions& options, DataOutput& out) {
        // The backup files are listed whatever becomes of the history.
        std::optional<history::Repository> history;
        // When the history cannot be opened, the optional stays empty and the reason goes to
        // standard error. Each controller then falls back to its backup files, and the table on
        // standard output keeps its form.
        try {
          history.emplace(device::open_history());
        } catch (const std::exception& e) {
          std::fprintf(stderr, "history: %s\n", e.what());
        }
        // A serial number given with --serial is used as it is, without checking that anything is
        // kept for it; an unknown one simply lists nothing.
        QStringList serials = options.serial ? QStringList{QString::fromStdString(*options.serial)}
                                             : device::backed_up_serials();
        // Adds controllers that have versions in the history but no backup files. With --serial
        // this is skipped, or the list would grow beyond the one asked for.
        if (history && !options.serial) {
          for (const history::Version& version : history->versions()) {
            const QString serial = QString::fromStdString(version.serial);
            // A controller can have many versions, and may already be known from its backup files;
            // without this check its rows would be printed more than once.
            if (!serials.contains(serial)) serials.push_back(serial);
          }
          // Appending put the controllers known only from the history at the end, so the merged
          // list is sorted again.
          serials.sort();
        }
        for (const QString& serial : serials) {
          // An empty list covers both a history that could not be opened and a controller without
          // versions in it; both lead to the backup files below.
          const std::vector<history::Version> versions =
              history ? history->versions(serial.toStdString()) : std::vector<history::Version>{};
          for (const history::Version& version : versions) {
            // The count is used only when the text could be read as a configuration; otherwise a
            // word takes its place, so the column is never empty.
            const std::string objects =
                version.reads_as_configuration ? std::to_string(version.object_count) : "not-a-configuration";
            // QDateTime is built from whole seconds, so a fraction is cut off: 12.9 seconds after
            // the epoch becomes 12.
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(version.time.time_since_epoch()).count();
            // Prints eight fields, the sixth being a source that velk diff takes as it stands. The
            // temporary strings behind qUtf8Printable live until the end of the full call, so
            // their pointers are valid while fprintf runs.
            std::fprintf(out.data(), "%s\t%s\t%lld\t%s\t%s\thistory:%s@%s\t%s\t%s\n", qUtf8Printable(serial),
                         qUtf8Printable(QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(
                             QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                         static_cast<long long>(version.size), version.action.c_str(), objects.c_str(),
                         version.serial.c_str(), version.short_id.c_str(), version.author.name.c_str(),
                         version.summary.c_str());
          }
          // The history takes the place of the backup files for this controller, it does not add
          // to them. The choice is made per serial number, so one listing can mix both kinds of
          // rows.
          if (!versions.empty()) continue;
          for (const device::Backup& backup : device::list_backups(serial)) {
            const std::string objects =
                backup.reads_as_configuration ? std::to_string(backup.object_count) : "not-a-configuration";
            // These rows have six fields, ending in the path where the history rows have their
            // source, with no author or summary. The reason word is copied into a string so that
            // %s gets a terminated text that lasts for the call.
            std::fprintf(
                out.data(), "%s\t%s\t%lld\t%s\t%s\t%s\n", qUtf8Printable(serial),
                qUtf8Printable(backup.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                static_cast<long long>(backup.size), std::string(device::reason_word(backup.reason)).c_str(),
                objects.c_str(), qUtf8Printable(backup.path));
          }
        }
      });
}

}  // namespace velk::cli
