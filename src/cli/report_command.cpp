// velk report: the handover report of a configuration, as one printable HTML file.
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/config_sources.h"
#include "cli/output_files.h"
#include "core/report/report.h"
#ifdef VELK_CLI_DEVICE
#include "device/history_records.h"
#endif

namespace velk::cli {
namespace {

constexpr std::string_view REPORT_USAGE =
    "Usage: velk report [--lang ru|en] [--password-stdin] -o OUT.html [FILE]\n"
    "\n"
    "Writes the handover report of a configuration to OUT.html (replaced at once, never left half\n"
    "written): one HTML document to print on A4, with no scripts and nothing loaded from elsewhere. A\n"
    "cover with the installation's name where the configuration holds one, the controller's serial number,\n"
    "the date, the technician's name (as given to velk history config --name) and lines to sign; then\n"
    "what is installed and how it is set: heating circuits with their sensors and setpoints, timetables\n"
    "as weekly grids, boilers, pumps, security, users by name and notifications, and a count of the other\n"
    "equipment. Passwords and users' codes never appear.\n"
    "\n"
    "FILE is a configuration file (Windows-1251 or UTF-8), '-' or nothing for standard input, or 'device:'\n"
    "(the first controller listed) or 'device:SERIAL', read from a connected controller. For a file the\n"
    "serial number is left as a line to fill in.\n"
    "\n"
    "  -o OUT.html       the file to write\n"
    "  --lang ru|en      the report's language, Russian unless told\n"
    "  --password-stdin  read a controller's service password from standard input\n"
    "\n"
    "Exit status: 0 when written, 1 when the configuration cannot be read or OUT.html cannot be written\n"
    "(nothing is written then), 2 on a usage mistake.\n";

// The source starts as standard input and the language as Russian; only the output has no usable
// default.
struct ReportArguments {
  std::string source = "-";
  std::string output;
  report::Language language = report::Language::ru;
  bool password_stdin = false;
};

std::optional<ReportArguments> parse_report_arguments(const Arguments& args) {
  ReportArguments parsed;
  // These flags let -o, --lang and the source be given once each: a second one matches no branch
  // and is refused. The source needs its flag because its default '-' looks the same as a '-' that
  // was given.
  bool have_source = false;
  bool have_output = false;
  bool have_language = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    // The next argument is the value whatever it looks like, so '-o --lang' names a file '--lang'.
    // An -o at the end has no value and falls through to the refusal below.
    if (arg == "-o" && has_value && !have_output) {
      parsed.output = args[++i];
      have_output = !parsed.output.empty();
      // An empty name is refused at once, as there would be no file to write.
      if (!have_output) return std::nullopt;
    } else if (arg == "--lang" && has_value && !have_language) {
      const std::string& language = args[++i];
      // Only these two spellings are known; 'RU' is refused and does not fall back to the default.
      if (language == "ru") {
        parsed.language = report::Language::ru;
      } else if (language == "en") {
        parsed.language = report::Language::en;
      } else {
        return std::nullopt;
      }
      have_language = true;
    } else if (arg == "--password-stdin") {
      parsed.password_stdin = true;
    } else if ((arg == "-" || !arg.starts_with("-")) && !have_source) {
      parsed.source = arg;
      have_source = true;
    } else {
      return std::nullopt;
    }
  }
  // The output is required, as the report is never printed to standard output.
  if (!have_output) return std::nullopt;
  // Standard input cannot hold both the configuration and the password.
  if (parsed.password_stdin && parsed.source == "-") return std::nullopt;
  return parsed;
}

report::Date report_today() {
  const std::time_t now = std::time(nullptr);
  // The result points to storage that the library owns and may overwrite at its next call, so the
  // fields are copied out right away.
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) return {};
  // tm_year counts from 1900 and tm_mon from 0: 126, 11 and 15 give 2026, 12 and 15.
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

// The name the technician gave the history (velk history config --name), where this build keeps one.
std::optional<std::string> report_technician() {
#ifdef VELK_CLI_DEVICE
  return device::technician_name();
#else
  return std::nullopt;
#endif
}

}  // namespace

int report_command(const Arguments& args) {
  // Help is known only as the first argument; later on the parser refuses it, and the usage goes
  // to standard error with the status of a mistake.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << REPORT_USAGE;
    return EXIT_OK;
  }
  const auto parsed = parse_report_arguments(args);
  // The parser does not say what was wrong, so the whole usage is printed.
  if (!parsed) {
    std::cerr << REPORT_USAGE;
    return EXIT_USAGE;
  }
  // Reading the source, building the report and writing it share one handler, so a failure in any
  // of them gives one line on standard error and EXIT_FAILED.
  try {
    // The source brings its serial number along with the document, and both go into the report.
    const ConfigSource source = read_config_source_of(parsed->source, parsed->password_stdin);
    report::ReportOptions options;
    options.language = parsed->language;
    options.serial = source.serial;
    options.date = report_today();
    options.technician = report_technician();
    // The report is built completely before the writing starts, so a failure while building it
    // leaves an existing output file as it was.
    write_file_atomically(parsed->output, report::handover_report(source.document, options));
    return EXIT_OK;
  } catch (const std::exception& e) {
    std::cerr << "velk report: " << e.what() << '\n';
    return EXIT_FAILED;
  }
}

}  // namespace velk::cli
