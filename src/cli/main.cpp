/*
 * Picks the command named by the first argument, runs it and turns its result into the exit status
 * of the process. The standard streams are switched to binary before anything is read or printed,
 * and the arguments are taken as UTF-8. A command's status then passes through a last check of
 * standard output, so that success is reported only after the output has been finished. An unknown
 * command skips that check, having written to standard error only.
 */
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/standard_output.h"
#include "platform/console.h"

namespace {

constexpr std::string_view PROGRAM_USAGE =
    "Usage: velk COMMAND ...\n"
    "\n"
    "Commands:\n"
    "  config read [FILE]     print a configuration text (file or standard input) as a JSON document\n"
    "  config write [FILE]    print a JSON document (file or standard input) as configuration text\n"
    "  config types           print the object types: code, name and labels, as JSON\n"
    "  config references      print which fields of each object type hold object ids, as JSON\n"
    "  frame decode|text ...  decode a byte stream into messages, or print the frame of a text message\n"
    "  state --config FILE [LINE...]  decode state lines against a configuration text\n"
    "  command ID NAME [ARGS_JSON]    print the texts of a command to a controller\n"
    "  diff [--json] A B      compare two configurations (files, device:SERIAL or history:SERIAL[@VERSION])\n"
    "                         object by object\n"
    "  copy FROM INTO --objects ID[,ID...] [--with-references] [-o OUT]\n"
    "                         copy objects between configurations, renumbering and rewriting references\n"
    "  report [--lang ru|en] -o OUT.html [FILE]\n"
    "                         write the handover report of a configuration (file or device:SERIAL) as HTML\n"
#ifdef VELK_CLI_DEVICE
    "\n"
    "Commands with a controller (USB, or the simulated ones of VELK_SIMULATOR):\n"
    "  devices                list the connected controllers\n"
    "  pull [-o FILE]         read the configuration file from a controller\n"
    "  push [--reboot] FILE   write a configuration file to a controller (backed up first)\n"
    "  flash IMAGE            install a firmware image (the configuration backed up first)\n"
    "  states [--config FILE] [--watch] [--csv]  print the decoded state of every object, and record it\n"
    "  backups [--serial S]   list the configuration backups taken before writes\n"
    "  trends [--events]      print the recorded values (or events) as CSV\n"
    "  history [show|config|remote|sync]  list, show and share every configuration a controller held\n"
    "  restore VERSION        write a version of the history back to its controller (backed up first)\n"
#else
    "\n"
    "This build has no device commands (devices, pull, push, flash, states, trends, history, restore): it "
    "was built without "
    "Qt.\n"
#endif
    "\n"
    "'velk COMMAND --help' describes a command.\n";

// What is left in the buffer goes out here: output that was lost must not pass for done, also of a
// command that did not check its own. Gives the status to exit with.
int finished(int status, const std::string& name) {
  // Only success can be made untrue by lost output; any other status is kept, such as the 1 with
  // which velk diff says that the configurations differ.
  if (status != velk::cli::EXIT_OK) return status;
  try {
    velk::cli::finish_standard_output();
  } catch (const std::exception& e) {
    // The name is the prefix of the message, 'velk' or the command with it, as in 'velk diff: '.
    std::cerr << name << ": " << e.what() << '\n';
    return velk::cli::EXIT_FAILED;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Configuration texts pass through standard input and output byte for byte, CR LF and all.
  velk::platform::use_binary_standard_streams();
  // The program's own name is not among these: args[0] is the command.
  const velk::cli::Arguments args = velk::platform::utf8_arguments(argc, argv);
  // The test for an empty list comes first, as args[0] must not be read then. Help is answered
  // here only in first place; 'velk diff --help' goes on to the command. Usage that was asked for
  // goes to standard output with success, while a bare 'velk' is a mistake and gets it on standard
  // error.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? std::cerr : std::cout) << PROGRAM_USAGE;
    return finished(args.empty() ? velk::cli::EXIT_USAGE : velk::cli::EXIT_OK, "velk");
  }
  for (const auto& command : velk::cli::commands()) {
    // Names must match exactly. The command receives what follows its name, so 'velk diff a b'
    // runs it with 'a' and 'b', and positions in its own argument list count from there.
    if (args[0] == command.name)
      return finished(command.run(velk::cli::Arguments(args.begin() + 1, args.end())), "velk " + args[0]);
  }
  std::cerr << "velk: unknown command '" << args[0] << "'\n\n" << PROGRAM_USAGE;
  return velk::cli::EXIT_USAGE;
}
