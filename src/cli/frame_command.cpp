/*
 * Turns a byte stream in hexadecimal into readable messages, or a text into the hexadecimal frame
 * of a text message. The entry point answers help, checks the sub-command and has the remaining
 * arguments sorted into options and operands, which then go to one of two workers. Parsers report
 * bad input as an empty optional, and their callers turn that into a usage error. Results go to
 * standard output and problems to standard error, with one status for a wrong command line and
 * another for input that the protocol code refuses.
 */
#include <charconv>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "core/protocol/frame.h"
#include "core/protocol/message_errors.h"
#include "core/protocol/text_messages.h"

namespace velk::cli {
namespace {

using protocol::Bytes;

constexpr std::string_view FRAME_USAGE =
    "Usage: velk frame decode [--standard] HEX\n"
    "       velk frame text [--standard] [--src N] [--dst N] TEXT\n"
    "\n"
    "  decode   print every message in a byte stream given in hexadecimal (spaces allowed), one a line;\n"
    "           bytes left over follow on a line 'remaining: HEX'\n"
    "  text     print the frame of a text message, in hexadecimal\n"
    "\n"
    "  --standard   the header with 1-byte addresses (default: 2-byte addresses)\n"
    "  --src N      source address (default 0)\n"
    "  --dst N      destination address (default 0)\n";

// Returns the status, so that callers can report and leave in one statement.
int usage_error(const std::string& problem) {
  std::cerr << "velk frame: " << problem << "\n\n" << FRAME_USAGE;
  return EXIT_USAGE;
}

// Gives 0 to 15, or -1 for any other character, which no digit can be mistaken for: 'b' and 'B'
// both give 11.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Pairs of hexadecimal digits; whitespace may stand between the pairs but not inside one.
std::optional<Bytes> parse_hex(std::string_view text) {
  Bytes bytes;
  // The loop steps by itself, by one over whitespace and by two over a pair: '0A ff' gives the
  // bytes 10 and 255.
  for (std::size_t i = 0; i < text.size();) {
    if (is_space(text[i])) {
      ++i;
      continue;
    }
    // A single digit at the end has no partner, so '0A f' is refused as a whole.
    if (i + 1 >= text.size()) return std::nullopt;
    const int high = hex_digit(text[i]);
    const int low = hex_digit(text[i + 1]);
    // A space inside a pair fails here, as it is no digit: '0 A' is refused and not read as 0A.
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    i += 2;
  }
  return bytes;
}

// The whole text must be a number: from_chars skips no leading space and takes no '+', the check
// of end refuses '12x', and a value too large for the type comes back as an error.
std::optional<protocol::Number> parse_number(std::string_view text) {
  protocol::Number value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

struct Options {
  bool use_standard = false;
  protocol::Addresses addresses;
  std::vector<std::string> operands;
};

// Reads the options of both sub-commands; `with_addresses` allows --src and --dst.
std::optional<Options> parse_options(const Arguments& args, bool with_addresses, std::string& problem) {
  Options options;
  bool options_done = false;
  // args[0] is the sub-command, which the caller has checked already.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After '--' everything is an operand, so a text may begin with a dash. A lone '-' and an
    // empty argument are too short to be options and count as operands as well.
    if (options_done || arg.size() < 2 || arg[0] != '-') {
      options.operands.push_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--standard") {
      options.use_standard = true;
    } else if (with_addresses && (arg == "--src" || arg == "--dst")) {
      // A missing value and a malformed one end in the same message.
      const auto value = i + 1 < args.size() ? parse_number(args[i + 1]) : std::nullopt;
      if (!value) {
        problem = arg + " needs a decimal number";
        return std::nullopt;
      }
      (arg == "--src" ? options.addresses.src : options.addresses.dst) = *value;
      ++i;
    } else {
      problem = "unknown option '" + arg + "'";
      return std::nullopt;
    }
  }
  return options;
}

int decode(const Options& options) {
  std::string hex;
  // The space after each operand keeps digits of two arguments apart: '0A FF' may be given as two,
  // but '0' and 'A' do not join into one byte.
  for (const auto& operand : options.operands) hex += operand + " ";
  const auto bytes = parse_hex(hex);
  // Without operands the text is empty, which parse_hex accepts as zero bytes, so that case needs
  // its own test.
  if (options.operands.empty() || !bytes) return usage_error("decode needs a byte stream in hexadecimal");
  try {
    // The whole stream is taken apart before the first line is printed, so an error in extraction
    // leaves standard output empty.
    const auto [rest, messages] = protocol::extractAllFromBinary(*bytes, options.use_standard);
    for (const auto& message : messages) std::cout << message->to_string() << '\n';
    if (!rest.empty()) std::cout << "remaining: " << protocol::to_hex(rest) << '\n';
  } catch (const protocol::MessageError& error) {
    std::cerr << error.kind();
    // The error may carry no text; then its kind stands alone, without a colon.
    if (*error.what() != '\0') std::cerr << ": " << error.what();
    std::cerr << '\n';
    return EXIT_FAILED;
  }
  return EXIT_OK;
}

int text_frame(const Options& options) {
  // A text with spaces has to be quoted, as separate words are not joined.
  if (options.operands.size() != 1) return usage_error("text needs exactly one TEXT");
  try {
    const protocol::TextMessage message(options.operands[0], options.addresses);
    std::cout << protocol::to_hex(message.to_binary(options.use_standard)) << '\n';
  } catch (const std::exception& error) {
    std::cerr << "velk frame text: " << error.what() << '\n';
    return EXIT_FAILED;
  }
  return EXIT_OK;
}

}  // namespace

int frame_command(const Arguments& args) {
  // The search for help stops at '--', so 'text -- --help' makes a frame of the text '--help'.
  for (const auto& arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      std::cout << FRAME_USAGE;
      return EXIT_OK;
    }
  }
  if (args.empty()) return usage_error("missing sub-command");
  const bool is_text = args[0] == "text";
  if (!is_text && args[0] != "decode") return usage_error("unknown sub-command '" + args[0] + "'");

  std::string problem;
  // Only text takes addresses; for decode, --src and --dst are unknown options.
  const auto options = parse_options(args, is_text, problem);
  if (!options) return usage_error(problem);
  return is_text ? text_frame(*options) : decode(*options);
}

}  // namespace velk::cli
