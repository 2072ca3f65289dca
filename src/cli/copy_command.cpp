// velk copy: objects of one configuration copied into another, with what they refer to.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/config_sources.h"
#include "cli/output_files.h"
#include "cli/standard_output.h"
#include "core/copy/copy_objects.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"

#ifdef VELK_CLI_DEVICE
#include "cli/device/device_session.h"
#endif

namespace velk::cli {
namespace {

constexpr std::string_view COPY_USAGE =
    "Usage: velk copy [--with-references] [--password-stdin] [-o OUT] FROM INTO --objects ID[,ID...]\n"
    "\n"
    "Copies the objects ID of the configuration FROM into the configuration INTO and prints the result as\n"
    "configuration text (Windows-1251, CR LF line ends) to OUT (replaced at once, never left half written)\n"
    "or to standard output. FROM and INTO are configuration files (Windows-1251 or UTF-8), '-' for\n"
    "standard input, or 'device:' (the first controller listed) or 'device:SERIAL', which are only read.\n"
    "\n"
    "An object keeps its id when INTO has no object with it; otherwise it takes the lowest id that is\n"
    "free. References to copied objects follow them to their new ids. A reference to an object that is\n"
    "not copied stays when INTO has an object of that id of a type the field takes, and is cleared\n"
    "otherwise (a list loses the element); both print a warning.\n"
    "\n"
    "  --objects ID,...    the ids of the objects to copy, in this order\n"
    "  --with-references   also copy what they refer to, and what that refers to, and so on\n"
    "  -o OUT              write to the file OUT\n"
    "\n"
    "Standard error gets one line 'OLD -> NEW' per copied object, in copy order, then the warnings.\n"
    "Exit status: 0 when copied, 1 when FROM or INTO cannot be read, FROM lacks an id or OUT cannot be\n"
    "written (nothing is written then), 2 on a usage mistake.\n";

struct CopyArguments {
  // In the order given on the command line; parse_copy_arguments lets through exactly two entries,
  // which run_copy relies on when it indexes them.
  std::vector<std::string> sources;  // FROM and INTO
  // Kept in the order typed, duplicates included, and handed to copy_objects that way.
  std::vector<std::int64_t> ids;
  bool with_references = false;
  bool password_stdin = false;
  std::optional<std::string> output;
};

// "3,17,4": ids as decimal numbers, none empty.
std::optional<std::vector<std::int64_t>> parse_ids(std::string_view list) {
  // Takes one item off the front of the list per round and gives up on the first bad one, so the
  // result is either the full list or nothing. For 3,17 the rounds see 3, then 17, where no comma
  // is left and the ids are returned.
  std::vector<std::int64_t> ids;
  while (true) {
    const std::size_t comma = list.find(',');
    // Without a comma, comma is npos and substr takes the whole rest, so the last item needs no
    // case of its own.
    const std::string_view item = list.substr(0, comma);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), id);
    // The end check refuses trailing characters, as in 3x, where from_chars stops after the 3. The
    // error check catches numbers too large for 64 bits, and the empty check catches 3,,4 as well
    // as a comma at the end.
    if (item.empty() || error != std::errc() || end != item.data() + item.size() || id < 0)
      return std::nullopt;
    ids.push_back(id);
    if (comma == std::string_view::npos) return ids;
    list.remove_prefix(comma + 1);
  }
}

std::optional<CopyArguments> parse_copy_arguments(const Arguments& args) {
  // Options and sources may come in any order. An empty result means a usage mistake, which the
  // caller answers with the usage text.
  CopyArguments parsed;
  bool have_ids = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that needs a value but stands last matches none of its branches and ends in the
    // final else, as it starts with a dash. A second -o is refused the same way.
    const bool has_value = i + 1 < args.size();
    if (arg == "--with-references") {
      parsed.with_references = true;
    } else if (arg == "--password-stdin") {
      parsed.password_stdin = true;
    } else if (arg == "-o" && has_value && !parsed.output) {
      // Moves i past the value so that the loop does not read it again as a source.
      parsed.output = args[++i];
    } else if ((arg == "--objects" && has_value) || arg.starts_with("--objects=")) {
      // The prefix --objects= is 10 characters long, so --objects=3,17 leaves 3,17. The view
      // points into args, which outlives the call to parse_ids.
      const std::string_view list =
          arg == "--objects" ? std::string_view(args[++i]) : std::string_view(arg).substr(10);
      auto ids = parse_ids(list);
      // The flag, and not an empty ids list, tells a repeated --objects.
      if (!ids || have_ids) return std::nullopt;
      parsed.ids = std::move(*ids);
      have_ids = true;
    } else if (arg == "-" || !arg.starts_with("-")) {
      parsed.sources.push_back(arg);
    } else {
      return std::nullopt;
    }
  }
  // Standard input holds one text only.
  if (!have_ids || parsed.sources.size() != 2 || (parsed.sources[0] == "-" && parsed.sources[1] == "-"))
    return std::nullopt;
  return parsed;
}

int run_copy(const CopyArguments& args, std::FILE* out) {
  // Reads both sources completely, then copies, encodes and writes, and reports last. Any step
  // that throws therefore leaves the later ones undone, and the lines about copied objects appear
  // only after the output was written.
  const Json from = read_config_source(args.sources[0], args.password_stdin);
  const Json into = read_config_source(args.sources[1], args.password_stdin);
  copy::CopyResult result;
  try {
    result = copy::copy_objects(from, into, args.ids, {args.with_references});
  } catch (const copy::MissingObjectError& e) {
    // The exception knows the missing object but not where it was looked for, so the name of the
    // first source is put in front.
    throw std::runtime_error(args.sources[0] + " has " + e.what());
  }
  // The result is complete in memory before the output is touched, so a failed conversion writes
  // nothing.
  const std::string bytes = text::cp1251_encode(parser::config_dict_to_text(result.document));
  if (args.output) {
    write_file_atomically(*args.output, bytes);
  } else {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    // Done before the report, so that an error raised here skips the lines that tell of copied
    // objects.
    finish_output(out);
  }
  // The report goes to standard error, which keeps standard output free for the configuration text
  // alone.
  for (const copy::CopiedObject& copied : result.report.copied)
    std::cerr << copied.old_id << " -> " << copied.new_id << '\n';
  for (const copy::KeptReference& kept : result.report.kept)
    std::cerr << "velk copy: warning: " << copy::describe(kept) << '\n';
  for (const copy::ClearedReference& cleared : result.report.cleared)
    std::cerr << "velk copy: warning: " << copy::describe(cleared) << '\n';
  return EXIT_OK;
}

}  // namespace

int copy_command(const Arguments& args) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << COPY_USAGE;
    return EXIT_OK;
  }
  const auto parsed = parse_copy_arguments(args);
  if (!parsed) {
    std::cerr << COPY_USAGE;
    return EXIT_USAGE;
  }
  try {
#ifdef VELK_CLI_DEVICE
    // What the device library prints on its own must not mix with the configuration text.
    DataOutput out;
    // In device builds the text goes to the stream that DataOutput provides and not to stdout
    // directly; out has to live until run_copy returns.
    return run_copy(*parsed, out.data());
#else
    return run_copy(*parsed, stdout);
#endif
  } catch (const std::exception& e) {
    std::cerr << "velk copy: " << e.what() << '\n';
    return EXIT_FAILED;
  }
}

}  // namespace velk::cli
