/*
 * Resolves a source string given on the command line to a configuration document, with the
 * controller's serial number where there is one. The prefix of the string chooses between history,
 * device and plain file; the two prefixes are known only in builds with VELK_CLI_DEVICE, and
 * elsewhere such a string is taken as a file path. Whatever the origin, the text then goes through
 * the same parser, and read_config_source simply drops the serial number.
 */
#include "cli/config_sources.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "cli/input_files.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"

#ifdef VELK_CLI_DEVICE
#include "cli/device/device_config_source.h"
#endif

namespace velk::cli {
namespace {

struct SourceText {
  std::string text;  // decoded
  std::optional<std::string> serial;
};

SourceText config_source_text(const std::string& source, bool password_stdin) {
#ifdef VELK_CLI_DEVICE
  constexpr std::string_view HISTORY_PREFIX = "history:";
  if (source.starts_with(HISTORY_PREFIX)) {
    DeviceConfiguration version = read_history_configuration(source.substr(HISTORY_PREFIX.size()));
    return {std::move(version.text), std::move(version.serial)};
  }
  constexpr std::string_view DEVICE_PREFIX = "device:";
  if (source.starts_with(DEVICE_PREFIX)) {
    // A bare device: leaves an empty serial, which is passed on as no serial at all; device:123
    // asks for 123.
    const std::string serial = source.substr(DEVICE_PREFIX.size());
    DeviceConfiguration read =
        read_device_configuration(serial.empty() ? std::nullopt : std::optional(serial), password_stdin);
    return {std::move(read.text), std::move(read.serial)};
  }
#else
  (void)password_stdin;
#endif
  // A dash becomes an empty optional, which makes read_input use standard input. A file has no
  // serial number, hence the nullopt.
  return {text::decode_config_file(read_input(source == "-" ? std::nullopt : std::optional(source))),
          std::nullopt};
}

}  // namespace

ConfigSource read_config_source_of(const std::string& source, bool password_stdin) {
  SourceText read = config_source_text(source, password_stdin);
  // Reading happened before this try block, so its errors keep their own words and only parse
  // errors are reported as no configuration text.
  try {
    return {parser::config_dict_from_text(read.text).document, std::move(read.serial)};
  } catch (const std::exception& e) {
    throw std::runtime_error(source + " is no configuration text: " + e.what());
  }
}

Json read_config_source(const std::string& source, bool password_stdin) {
  return read_config_source_of(source, password_stdin).document;
}

}  // namespace velk::cli
