#include "cli/device/device_options.h"

#include <iostream>

#include "cli/standard_output.h"

namespace velk::cli {
namespace {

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
  if (help) {
    std::cout << usage;
    return EXIT_OK;
  }
  if (!options) {
    std::cerr << usage;
    return EXIT_USAGE;
  }
  try {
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
