// velk trends: what velk-utility and velk states recorded, as CSV.
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "cli/commands.h"
#include "device/trend_location.h"
#include "platform/files.h"
#include "trends/csv.h"
#include "trends/store.h"
#include "trends/time_text.h"

namespace velk::cli {
namespace {

constexpr std::string_view TRENDS_USAGE =
    "Usage: velk trends [--serial S] [--from TIME] [--to TIME] [--events]\n"
    "\n"
    "Prints the values that velk-utility and velk states recorded, in time order, as CSV (RFC 4180, CR LF\n"
    "line ends) with the columns of velk states --csv: time,serial,id,name,field,value. The name is the\n"
    "object's name in the configuration recorded last for its controller, empty when none is known.\n"
    "With --events it prints the events instead, under time,serial,event,detail; the events are\n"
    "connected, login, configuration-read, configuration-written, configuration-restored,\n"
    "firmware-installed, restart, command-sent (the detail names the object and the command) and gone.\n"
    "\n"
    "  --serial S    only the controller with the serial number S\n"
    "  --from TIME   only from TIME on, TIME included\n"
    "  --to TIME     only up to TIME, TIME included\n"
    "\n"
    "TIME is ISO 8601: 2026-12-15, 2026-12-15T10:00, 2026-12-15T10:00:00.123Z, 2026-12-15T13:00+03:00;\n"
    "without Z or an offset it is UTC, like the times printed. Without --from and --to, everything\n"
    "recorded is printed: the store keeps the newest 90 days, and no more than 1 GiB.\n"
    "\n"
    "The store is trends.sqlite in velk-utility's data folder, beside the backups (on Linux\n"
    "~/.local/share/velk-utility/). When nothing was recorded yet the header is printed alone. A store that\n"
    "cannot be read prints one line on standard error and exits with 1.\n";

// Output in pieces of this size, not a write a row.
constexpr std::size_t OUTPUT_PIECE = 1 << 16;

// Without --serial the number stays unset and the store is asked for every controller; a span end
// not given on the command line keeps its default.
struct TrendOptions {
  std::optional<std::string> serial;
  trends::Span span;
  bool events = false;
};

// The options, or nothing after saying on standard error what is wrong with them.
std::optional<TrendOptions> parse_trend_options(const Arguments& args) {
  TrendOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option given last has no value, so a lone '--from' at the end matches no branch that
    // needs one and gets the usage text.
    const bool has_value = i + 1 < args.size();
    if (arg == "--serial" && has_value) {
      // The argument after the option is taken as it stands and skipped, even if it starts with a
      // dash: '--serial --events' asks for a controller called '--events'. Given twice, the last
      // one counts.
      options.serial = args[++i];
    } else if ((arg == "--from" || arg == "--to") && has_value) {
      // The reference arg was bound before ++i, so it still names the option while args[i] is now
      // its value; the message and the choice of from or to below rely on that.
      const auto time = trends::parse_time(args[++i]);
      if (!time) {
        std::cerr << "velk trends: " << args[i] << " is no time in ISO 8601 (2026-12-15T10:00:00Z)\n";
        return std::nullopt;
      }
      (arg == "--from" ? options.span.from : options.span.to) = *time;
    } else if (arg == "--events") {
      options.events = true;
    } else {
      std::cerr << TRENDS_USAGE;
      return std::nullopt;
    }
  }
  return options;
}

// Events are fetched as one list before anything is printed; values come row by row through a
// callback and go out in pieces, so that a large store need not fit in memory as text.
int print_trends(const TrendOptions& options) {
  const std::filesystem::path file = device::trend_store_file();
  trends::TrendStore store = trends::TrendStore::for_reading(file);
  // Gives the exit status, so that a caller can report and return in one statement.
  const auto fail = [&](const std::string& error) {
    std::cerr << "velk trends: cannot read the trend store " << platform::path_to_utf8(file) << ": " << error
              << '\n';
    return EXIT_FAILED;
  };
  std::string out;
  if (options.events) {
    const auto events = store.events(options.span, options.serial);
    if (!events.ok()) return fail(events.error);
    out = trends::EVENT_HEADER_RECORD;
    for (const trends::Event& event : events.value) trends::append_event_record(out, event);
    std::cout << out;
    return EXIT_OK;
  }

  out = trends::VALUE_HEADER_RECORD;
  // Object names by serial number, then by object id. A controller's names are read at its first
  // row and kept, so that the store is not asked again for each value.
  std::map<std::string, std::map<std::int64_t, std::string>> names;
  std::string names_error;
  const std::string error = store.for_each_value(
      options.span, options.serial, [&](const trends::Series& series, const trends::Point& point) {
        auto known = names.find(series.key.serial);
        if (known == names.end()) {
          auto read = store.names(series.key.serial);
          // A failed read of names does not stop the rows. The entry is made all the same, so the
          // read is not tried again, and the error is reported after the last row.
          if (!read.ok()) names_error = read.error;
          known = names.emplace(series.key.serial, std::move(read.value)).first;
        }
        const auto name = known->second.find(series.key.object);
        trends::append_value_record(out, point.time, series.key.serial, series.key.object,
                                    name == known->second.end() ? std::string_view() : name->second,
                                    series.key.field, point.value);
        // Tested after a whole row is added, so a piece can run past 65536 bytes but does not end
        // inside a row.
        if (out.size() >= OUTPUT_PIECE) {
          std::cout << out;
          out.clear();
        }
      });
  // What is left goes out before the errors are looked at: rows read before a failure are still
  // printed, and the exit status tells that they are not all.
  std::cout << out;
  if (!error.empty()) return fail(error);
  if (!names_error.empty()) return fail(names_error);
  return EXIT_OK;
}

}  // namespace

// Help is looked for in every position before the options are parsed, so it wins over mistakes
// elsewhere on the line and even over a value: '--serial -h' prints the usage.
int trends_command(const Arguments& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << TRENDS_USAGE;
      return EXIT_OK;
    }
  }
  const auto options = parse_trend_options(args);
  if (!options) return EXIT_USAGE;
  return print_trends(*options);
}

}  // namespace velk::cli
