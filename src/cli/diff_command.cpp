// velk diff: what differs between two configurations, object by object.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/config_sources.h"
#include "cli/standard_output.h"
#include "core/diff/diff.h"
#include "core/diff/diff_text.h"
#include "core/diff/entry_json.h"
#include "core/text/json_writer.h"

#ifdef VELK_CLI_DEVICE
#include "cli/device/device_session.h"
#endif

namespace velk::cli {
namespace {

constexpr std::string_view DIFF_USAGE =
    "Usage: velk diff [--json] [--counters] [--password-stdin] A B\n"
    "\n"
    "Compares two configurations object by object and prints what changes from A to B, one entry a line,\n"
    "grouped by object type: '+' what only B has, '-' what only A has, '~' what both have differently, with\n"
    "the path and the old and new value of every changed key. Objects are matched by type and number, so\n"
    "their order does not matter, nor does the form of a number (25 and 25.0) or of a line. Passwords show\n"
    "only that they changed.\n"
    "\n"
    "A and B are configuration files (Windows-1251 or UTF-8), '-' for standard input, 'device:' (the\n"
    "first controller listed) or 'device:SERIAL', read from a connected controller, or 'history:SERIAL'\n"
    "(the controller's newest version in the history, see velk history) or 'history:SERIAL@VERSION'.\n"
    "\n"
    "  --json      print the entries as a JSON list, as the editor page receives them\n"
    "  --counters  compare the change counters as well\n"
    "\n"
    "Exit status: 0 when the configurations are the same, 1 when they differ, 2 on trouble (a file that\n"
    "cannot be read or is no configuration, no controller, a usage mistake).\n";

// Status 1 is taken by 'they differ', so every failure here, a usage mistake included, has to give
// 2; a script could not tell them apart otherwise.
constexpr int EXIT_SAME = 0;
constexpr int EXIT_DIFFERENT = 1;
constexpr int EXIT_TROUBLE = 2;

struct DiffArguments {
  bool json = false;
  bool counters = false;
  bool password_stdin = false;
  std::vector<std::string> sources;
};

// Options may stand before, between or after the sources. A lone '-' is a source, and any other
// unknown argument with a leading dash refuses the whole line, so a file called '-x' has to be
// given as './-x'.
std::optional<DiffArguments> parse(const Arguments& args) {
  DiffArguments parsed;
  for (const std::string& arg : args) {
    if (arg == "--json") {
      parsed.json = true;
    } else if (arg == "--counters") {
      parsed.counters = true;
    } else if (arg == "--password-stdin") {
      parsed.password_stdin = true;
    } else if (arg == "-" || !arg.starts_with("-")) {
      parsed.sources.push_back(arg);
    } else {
      return std::nullopt;
    }
  }
  // run takes sources[0] and sources[1] without looking at the size, so exactly two must get
  // through here.
  if (parsed.sources.size() != 2) return std::nullopt;
  return parsed;
}

int run(const DiffArguments& args, std::FILE* out) {
  // The order of the arguments sets the direction of the result: the first is the old side and the
  // second the new one, and swapping them turns '+' into '-'.
  const Json a = read_config_source(args.sources[0], args.password_stdin);
  const Json b = read_config_source(args.sources[1], args.password_stdin);
  diff::DiffOptions options;
  options.include_counters = args.counters;
  const std::vector<diff::Entry> entries = diff::diff(a, b, options);
  // The JSON gets its line end here, while the text of diff_text is printed as it comes.
  const std::string printed =
      args.json ? text::to_page_json(diff::entries_to_json(entries)) + "\n" : diff::diff_text(entries);
  std::fwrite(printed.data(), 1, printed.size(), out);
  // Entries lost on the way are trouble, not an answer.
  finish_output(out);
  // The status follows the entries, so it depends on the options too: when only change counters
  // differ, the result is 0 without --counters and 1 with it.
  return entries.empty() ? EXIT_SAME : EXIT_DIFFERENT;
}

}  // namespace

int diff_command(const Arguments& args) {
  // Help counts only as the first argument; further on, parse refuses it as an unknown option, and
  // the usage goes to standard error with status 2.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << DIFF_USAGE;
    return EXIT_OK;
  }
  const auto parsed = parse(args);
  if (!parsed) {
    std::cerr << DIFF_USAGE;
    return EXIT_TROUBLE;
  }
  // Exceptions from reading, comparing or finishing the output all end in status 2, so that none
  // of them passes for an answer.
  try {
#ifdef VELK_CLI_DEVICE
    // What the device library prints on its own must not mix with the entries.
    DataOutput out;
    return run(*parsed, out.data());
#else
    return run(*parsed, stdout);
#endif
  } catch (const std::exception& e) {
    std::cerr << "velk diff: " << e.what() << '\n';
    return EXIT_TROUBLE;
  }
}

}  // namespace velk::cli
