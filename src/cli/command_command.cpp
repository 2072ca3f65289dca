/*
 * Turns one controller command, given as an object id, a name and an optional JSON argument map,
 * into the texts that carry it out and prints them. command_command checks the argument count,
 * converts the id and the JSON, then hands both to state::to_command_texts. Errors thrown by these
 * steps meet in one handler, which prints a single line and returns EXIT_FAILED. Before printing,
 * carries_password decides from the arguments whether each text has to pass through
 * masked_object_line.
 */
#include <iostream>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "core/parser/value_rules.h"
#include "core/state/command_names.h"
#include "core/state/commands.h"
#include "core/text/json_reader.h"

namespace velk::cli {
namespace {

constexpr std::string_view COMMAND_USAGE =
    "Usage: velk command ID NAME [ARGS_JSON]\n"
    "\n"
    "Prints the texts that make a controller carry out the command NAME (such as TargetTemperature) for\n"
    "the object ID, one a line, in the order they are sent. ARGS_JSON is the command's argument map as\n"
    "the editor page sends it (default {}), such as {\"value\": 21.5}. A name that no controller command\n"
    "has prints nothing. An object line whose object holds a password is shown cut after its first '='.\n"
    "A command that cannot be converted prints one line on standard error and exits 1.\n";

// A SyncObject of a user carries the user's password in its object line.
bool carries_password(std::string_view name, const Json& args) {
  // The arguments can be any JSON value, such as a list, so the object check has to come before
  // find.
  if (name != state::SYNC_OBJECT || !args.is_object()) return false;
  const auto value = args.find("value");
  return value != args.end() && value->is_object() && value->contains("password");
}

std::string masked_object_line(const std::string& line) {
  // A line such as A=1,2 becomes A=***; one without an equals sign, or one ending in =*, comes
  // back unchanged.
  const auto equals = line.find('=');
  return equals == std::string::npos || line.ends_with("=*") ? line : line.substr(0, equals + 1) + "***";
}

}  // namespace

int command_command(const Arguments& args) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << COMMAND_USAGE;
    return EXIT_OK;
  }
  if (args.size() < 2 || args.size() > 3) {
    std::cerr << COMMAND_USAGE;
    return EXIT_USAGE;
  }
  try {
    std::int64_t object_id = 0;
    try {
      // The id goes in as a JSON string, so integer_of settles which spellings count as an
      // integer; its own error text is replaced by one that shows the argument.
      object_id = parser::integer_of(Json(args[0]));
    } catch (const std::exception&) {
      throw std::runtime_error("the object id is not an integer: " + args[0]);
    }
    Json command_args = Json::object();
    if (args.size() == 3) {
      try {
        command_args = text::read_json(args[2]);
      } catch (const text::JsonSyntaxError& e) {
        throw std::runtime_error(std::string("the arguments are not valid JSON: ") + e.what());
      }
    }
    const bool mask = carries_password(args[1], command_args);
    for (const auto& text : state::to_command_texts(args[1], object_id, command_args)) {
      std::cout << (mask ? masked_object_line(text) : text) << '\n';
    }
    return EXIT_OK;
  } catch (const std::exception& e) {
    std::cerr << "velk command: " << e.what() << '\n';
    return EXIT_FAILED;
  }
}

}  // namespace velk::cli
