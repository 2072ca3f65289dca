/*
 * Runs the state command: it parses the options, loads the configuration document, then decodes
 * state lines against it one at a time. A usage or configuration error ends the run before any
 * state line is read. A line that cannot be decoded only lowers the exit status, and the lines
 * after it are still handled. Its error goes to standard output among the results, while failures
 * of the whole command go to standard error.
 */
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/input_files.h"
#include "core/parser/config_document.h"
#include "core/state/parse_state.h"
#include "core/text/cp1251.h"
#include "core/text/json_writer.h"

namespace velk::cli {
namespace {

constexpr std::string_view STATE_USAGE =
    "Usage: velk state --config FILE [LINE...]\n"
    "\n"
    "Decodes state lines of a controller (such as #Y5$1250,0,0,3) against the configuration text in FILE\n"
    "(UTF-8, or Windows-1251). Each LINE, or each line of standard input when no LINE is given, prints\n"
    "one line: [id, record] as JSON, or null when the text is no state line of an object of the\n"
    "configuration. A line that cannot be decoded prints 'error: ' and the reason, and the program goes\n"
    "on; the exit status is then 1. A configuration that cannot be read prints one line on standard error\n"
    "and exits 1.\n";

struct StateOptions {
  std::optional<std::string> config_path;
  std::vector<std::string> lines;
  bool help = false;
};

std::optional<StateOptions> parse_options(const Arguments& args) {
  StateOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--config" && i + 1 < args.size()) {
      // Steps over the value so that it is not taken for a state line. A --config that comes last
      // has no value and falls through to the refusal of unknown options.
      options.config_path = args[++i];
    } else if (arg.starts_with("--config=")) {
      options.config_path = arg.substr(9);
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      options.lines.push_back(arg);
    }
  }
  if (!options.help && !options.config_path) return std::nullopt;
  return options;
}

// Lines of standard input; a CR before the LF belongs to the line end.
std::vector<std::string> input_lines() {
  const std::string input = read_input(std::nullopt);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Text after the last LF still counts as a line, but an LF at the very end adds no empty one:
  // "a\nb" and "a\nb\n" both give a and b.
  while (start < input.size()) {
    const auto end = input.find('\n', start);
    std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// One output line per state line; false when the line could not be decoded.
bool print_state(const Json& document, const std::string& line) {
  try {
    const auto state = state::parse_state(document, line);
    std::cout << (state ? text::to_page_json(state->to_json()) : "null") << '\n';
    return true;
  } catch (const std::exception& e) {
    std::cout << "error: " << e.what() << '\n';
    return false;
  }
}

}  // namespace

int state_command(const Arguments& args) {
  const auto options = parse_options(args);
  if (!options) {
    std::cerr << STATE_USAGE;
    return EXIT_USAGE;
  }
  if (options->help) {
    std::cout << STATE_USAGE;
    return EXIT_OK;
  }
  Json document;
  // The path is set from here on: parse_options lets it be absent only with help, which has
  // returned above.
  try {
    document =
        parser::config_dict_from_text(text::decode_config_file(read_input(options->config_path))).document;
  } catch (const std::exception& e) {
    std::cerr << "velk state: " << *options->config_path << ": " << e.what() << '\n';
    return EXIT_FAILED;
  }
  bool all_decoded = true;
  try {
    // Standard input is read only when no LINE was given, and in full before the first line is
    // decoded.
    for (const auto& line : options->lines.empty() ? input_lines() : options->lines) {
      // The call stands left of && so that it runs for every line, also after one has failed.
      all_decoded = print_state(document, line) && all_decoded;
    }
  } catch (const std::exception& e) {
    std::cerr << "velk state: " << e.what() << '\n';
    return EXIT_FAILED;
  }
  return all_decoded ? EXIT_OK : EXIT_FAILED;
}

}  // namespace velk::cli
