/*
 * Builds simulated controllers from environment variables. The controller text is cut into
 * entries, and an entry yields a controller with no files, one with a converted configuration
 * file, or one whose disk is a folder. The password is set as each controller is made, while
 * faults and the living seed are applied once the list is complete. An entry that cannot be read
 * throws, so a partial list is never returned.
 */
#include "sim/environment.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/text/cp1251.h"
#include "core/text/utf8.h"
#include "sim/fault_text.h"

namespace velk::sim {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the first two colons separate fields, so a path may hold colons itself: "1155:A1:C:/disk"
// gives vendor 1155, serial "A1" and path "C:/disk".
std::shared_ptr<Controller> controller_of(std::string_view entry) {
  const auto bad = [&](const std::string& why) {
    return std::runtime_error("VELK_SIMULATOR entry '" + std::string(entry) + "': " + why);
  };
  const std::size_t first = entry.find(':');
  if (first == std::string_view::npos) throw bad("expected VENDOR:SERIAL[:PATH]");
  const std::string_view vendor_text = entry.substr(0, first);
  std::uint16_t vendor = 0;
  const auto [end, error] =
      std::from_chars(vendor_text.data(), vendor_text.data() + vendor_text.size(), vendor);
  // The number must be decimal, fill the whole field and fit 16 bits: "12x" stops early and
  // "65536" is out of range, and both are refused.
  if (error != std::errc() || end != vendor_text.data() + vendor_text.size())
    throw bad("the vendor id is no number");
  const std::size_t second = entry.find(':', first + 1);
  Identity identity;
  identity.vendor_id = vendor;
  identity.serial_number = std::string(entry.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
  if (identity.serial_number.empty()) throw bad("the serial number is empty");
  if (second == std::string_view::npos) return std::make_shared<Controller>(identity);
  const std::filesystem::path path(std::string(entry.substr(second + 1)));
  if (std::filesystem::is_directory(path)) {
    auto controller = std::make_shared<Controller>(identity);
    controller->keep_disk_in(path);
    return controller;
  }
  // Failures to read or to encode the file are rethrown with the entry's text in front, so the
  // message tells which entry to correct.
  try {
    return std::make_shared<Controller>(identity, controller_file_content(read_file(path)));
  } catch (const std::runtime_error& e) {
    throw bad(e.what());
  }
}

}  // namespace

std::string controller_file_content(std::string bytes) {
  if (!text::is_valid_utf8(bytes)) return bytes;
  std::string_view text(bytes);
  // The mark must go before encoding, because U+FEFF has no Windows-1251 byte.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Lone LF ends become CR LF; a file that already has CR LF keeps its bytes.
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each LF is judged by the byte before it, so a file with mixed ends comes out uniform:
    // "a\nb\r\n" becomes "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  try {
    return text::cp1251_encode(lines);
  } catch (const text::EncodingError& e) {
    throw std::runtime_error(std::string("the configuration file cannot be held in Windows-1251: ") +
                             e.what());
  }
}

std::vector<std::shared_ptr<Controller>> controllers_from_text(std::string_view text,
                                                               std::optional<std::string> password) {
  std::vector<std::shared_ptr<Controller>> controllers;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view entry = text.substr(0, end);
    // Empty entries are skipped, so "A;;B;" describes two controllers.
    if (!entry.empty()) {
      controllers.push_back(controller_of(entry));
      controllers.back()->set_password(password);
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return controllers;
}

std::optional<std::vector<std::shared_ptr<Controller>>> controllers_from_environment() {
  const char* text = std::getenv(SIMULATOR_VARIABLE);
  // A variable that is set but empty gives an empty list, which differs from nullopt for an unset
  // one.
  if (text == nullptr) return std::nullopt;
  const char* password = std::getenv(PASSWORD_VARIABLE);
  auto controllers =
      controllers_from_text(text, password ? std::optional<std::string>(password) : std::nullopt);
  if (const char* faults = std::getenv(FAULTS_VARIABLE)) {
    // The text is parsed anew for each controller because copies of a Faults share their request
    // counters; one parsed object would count the requests of all controllers together.
    for (const auto& controller : controllers) controller->set_faults(faults_from_text(faults));
  }
  if (const char* living = std::getenv(LIVING_VARIABLE)) {
    std::uint32_t seed = 0;
    // Reading stops at the first character that is no digit, so "42x" gives seed 42.
    for (const char* c = living; *c >= '0' && *c <= '9'; ++c)
      seed = seed * 10 + static_cast<std::uint32_t>(*c - '0');
    for (const auto& controller : controllers) controller->set_living(seed);
  }
  return controllers;
}

}  // namespace velk::sim
