#include "cli/config_sources.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "cli/input_files.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"

#ifdef VELK_CLI_DEVICE
#include "cli/device/device_config_source.h"
#endif

namespace velk::cli {
namespace {

// A source's configuration text, decoded.
std::string config_source_text(const std::string& source, bool password_stdin) {
#ifdef VELK_CLI_DEVICE
  constexpr std::string_view DEVICE_PREFIX = "device:";
  if (source.starts_with(DEVICE_PREFIX)) {
    const std::string serial = source.substr(DEVICE_PREFIX.size());
    return read_device_configuration(serial.empty() ? std::nullopt : std::optional(serial), password_stdin);
  }
#else
  (void)password_stdin;
#endif
  return text::decode_config_file(read_input(source == "-" ? std::nullopt : std::optional(source)));
}

}  // namespace

Json read_config_source(const std::string& source, bool password_stdin) {
  const std::string text = config_source_text(source, password_stdin);
  try {
    return parser::config_dict_from_text(text).document;
  } catch (const std::exception& e) {
    throw std::runtime_error(source + " is no configuration text: " + e.what());
  }
}

}  // namespace velk::cli
