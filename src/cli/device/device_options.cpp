/*
 * Turns the arguments of a device command into DeviceOptions and runs the command's body inside
 * one common frame of help, usage and error handling. The command's option letters decide what
 * parse accepts; whatever they do not cover is a usage mistake. An exception from the body becomes
 * one line on standard error and EXIT_FAILED, so a body reports failure by throwing.
 */
#include "cli/device/device_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>

#include "cli/standard_output.h"

namespace velk::cli {
namespace {

// Seconds as a technician types them: "10", "0.5". Nothing for what is no positive number of seconds
// up to a day.
std::optional<std::chrono::milliseconds> interval_of(const std::string& text) {
  double seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The end check refuses trailing text such as "5s". The negated comparison also refuses NaN,
  // which from_chars can parse and which "seconds <= 0" would let through.
  if (error != std::errc() || end != text.data() + text.size() || !(seconds > 0) || seconds > 86400)
    return std::nullopt;
  // At least a millisecond: a shorter wait would be none.
  return std::chrono::milliseconds(std::max<long long>(1, std::llround(seconds * 1000)));
}

// A value is taken as it stands, even with a leading dash: "--serial --reboot" asks for the serial
// "--reboot". An option the command does not take, or one lacking its value, falls through to the
// last branch.
std::optional<DeviceOptions> parse(const Arguments& args, Accepts accepts, bool& help) {
  const auto takes = [&](char option) { return accepts.find(option) != std::string_view::npos; };
  DeviceOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_value = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      help = true;
    } else if (arg == "--serial" && has_value) {
      options.serial = args[++i];
    } else if (arg == "--password-stdin") {
      options.password_stdin = true;
    } else if (arg == "-o" && has_value && takes('o')) {
      options.output = args[++i];
    } else if (arg == "--config" && has_value && takes('c')) {
      options.config = args[++i];
    } else if (arg == "--reboot" && takes('r')) {
      options.reboot = true;
    } else if (arg == "--watch" && takes('w')) {
      options.watch = true;
    } else if (arg == "--expect" && has_value && takes('e')) {
      options.expect = args[++i];
    } else if (arg == "--no-backup" && takes('n')) {
      options.no_backup = true;
    } else if (arg == "--csv" && takes('v')) {
      options.csv = true;
    } else if (arg == "--no-record" && takes('R')) {
      options.no_record = true;
    } else if (arg == "--interval" && has_value && takes('i')) {
      options.interval = interval_of(args[++i]);
      if (!options.interval) return std::nullopt;
    } else if (!arg.starts_with("-") && takes('f') && !options.file) {
      options.file = arg;
    } else {
      return std::nullopt;
    }
  }
  if (takes('f') && !options.file && !help) return std::nullopt;
  return options;
}

}  // namespace

int run_device_command(std::string_view name, std::string_view usage, const Arguments& args, Accepts accepts,
                       const std::function<void(const DeviceOptions&, DataOutput&)>& body) {
  bool help = false;
  const auto options = parse(args, accepts, help);
  // Tested before the options, because parse may set help and still return nothing when a later
  // argument is wrong.
  if (help) {
    std::cout << usage;
    return EXIT_OK;
  }
  if (!options) {
    std::cerr << usage;
    return EXIT_USAGE;
  }
  try {
    // Created after the help and usage answers, so help still reaches the real standard output.
    DataOutput out;
    body(*options, out);
    finish_output(out.data());
  } catch (const std::exception& e) {
    std::cerr << "velk " << name << ": " << e.what() << '\n';
    return EXIT_FAILED;
  }
  return EXIT_OK;
}

}  // namespace velk::cli
