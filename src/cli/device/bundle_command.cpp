// velk bundle: what support needs of a site in one zip archive, secrets masked; velk bundle show.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "bundle/site_facts.h"
#include "bundle/support_bundle.h"
#include "cli/commands.h"
#include "cli/device/device_options.h"
#include "cli/device/device_session.h"
#include "cli/input_files.h"
#include "cli/output_files.h"
#include "core/text/cp1251.h"
#include "device/history_records.h"
#include "device/transport.h"
#include "device/trend_location.h"

namespace velk::cli {
namespace {

constexpr std::string_view BUNDLE_USAGE =
    "Usage: velk bundle [--serial S] [--password-stdin] [--config FILE] -o OUT.zip\n"
    "       velk bundle show BUNDLE.zip\n"
    "\n"
    "Writes a support bundle to OUT.zip (replaced at once, never left half written): one zip archive with\n"
    "manifest.json (what is inside, the program's, Qt's and the system's versions, the controller's serial\n"
    "number, model and firmware, the firmware images installed through this computer, the time), the\n"
    "controller's configuration as config.txt, the latest states as states.txt, the controller's events of\n"
    "the last 30 days from the trend store as journal.txt, what changed since the configuration was last\n"
    "written to the controller as comparison.txt (when the history knows), and velk-utility's logs "
    "q5t_utility.log and\n"
    "q5t_utility.log.1 from the current folder under logs/. Passwords and users' codes are replaced by ***\n"
    "in the configuration, and masked wherever else they appear, logs included.\n"
    "\n"
    "The configuration and the states are read from the controller with that serial number, or the first "
    "one\n"
    "listed; with --config FILE the configuration is the file's and no controller is asked.\n"
    "\n"
    "velk bundle show prints the manifest of a bundle. A bundle also opens in velk-utility --demo "
    "BUNDLE.zip\n"
    "as a simulated controller holding its configuration and answering its states.\n";

void show_bundle(const std::string& path) {
  // Reads the whole archive into memory and prints only the manifest, indented by two spaces.
  // Errors leave as exceptions, and the caller adds the path to the message.
  const bundle::OpenedBundle opened = bundle::open_support_bundle(read_input(path));
  std::cout << opened.manifest.dump(2) << '\n';
}

}  // namespace

int bundle_command(const Arguments& args) {
  // show is handled before the device options are parsed, because it works on a file alone and
  // takes a plain path instead of options. A path that starts with a dash is taken for a mistyped
  // option.
  if (!args.empty() && args[0] == "show") {
    if (args.size() != 2 || args[1].starts_with("-")) {
      std::cerr << BUNDLE_USAGE;
      return EXIT_USAGE;
    }
    try {
      show_bundle(args[1]);
      return EXIT_OK;
    } catch (const std::exception& e) {
      std::cerr << "velk bundle: " << args[1] << ": " << e.what() << '\n';
      return EXIT_FAILED;
    }
  }
  const std::string usage = std::string(BUNDLE_USAGE) + std::string(SERVICE_PASSWORD_HELP);
  // The archive goes to a file only: a zip on a terminal helps nobody.
  const bool asks_help = !args.empty() && (args[0] == "--help" || args[0] == "-h");
  // A call without -o ends here, before a controller is opened or a file is read. Requests for
  // help are let through to run_device_command, which has the full usage text.
  if (!asks_help && std::ranges::find(args, "-o") == args.end()) {
    std::cerr << usage;
    return EXIT_USAGE;
  }
  // The letters match the extra options that the callback reads: o for the output and c for the
  // configuration file. The callback first gathers everything into inputs, then builds and writes
  // the archive, and prints the list of files last.
  return run_device_command("bundle", usage, args, "oc", [](const DeviceOptions& options, DataOutput& out) {
    bundle::BundleInputs inputs;
    bundle::set_program_facts(inputs, "velk");
    // With a file no session is created at all, so the serial number and the state lines are left
    // unset here.
    if (options.config) {
      inputs.configuration = text::decode_config_file(read_input(*options.config));
      inputs.origin = bundle::ConfigurationOrigin::file;
    } else {
      // The session lives only in this branch, so it is gone before the journal, the comparison
      // and the logs are collected. It has to be opened before the login, and the login comes
      // before load and states.
      DeviceSession session;
      session.open(options.serial);
      session.login(options.password_stdin);
      const QByteArray bytes = session.load();
      // The view borrows the bytes of the QByteArray, which stays alive until decoding is done;
      // the length is passed along, so no terminating zero is needed.
      inputs.configuration = text::decode_config_file(
          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      inputs.origin = bundle::ConfigurationOrigin::controller;
      inputs.serial = device::serial_of_port_or_empty(session.port());
      for (const DeviceSession::ReceivedText& text : session.states(true)) {
        // Only texts that start with #Y go into the bundle; whatever else was received is dropped.
        if (text.text.starts_with("#Y")) inputs.state_lines.push_back(text.text);
      }
    }
    // These steps come after the branch, so they also run for a bundle made from a file, and after
    // the serial number has been set where a controller was read.
    bundle::set_journal_from_trend_store(inputs, device::trend_store_file());
    bundle::set_comparison_from_history(inputs, device::history_folder());
    bundle::set_logs_from(inputs, std::filesystem::current_path());
    const std::vector<bundle::BundleFile> files = bundle::support_bundle_files(inputs);
    // The zip is built completely in memory before the file is replaced, so an error while packing
    // leaves an existing OUT.zip as it was.
    write_file_atomically(*options.output, bundle::support_bundle_zip(files, inputs.created));
    // Lists each packed file with the size of its content before packing, not its size in the
    // archive.
    for (const bundle::BundleFile& file : files)
      std::fprintf(out.data(), "%s\t%zu bytes\n", file.name.c_str(), file.bytes.size());
  });
}

}  // namespace velk::cli
