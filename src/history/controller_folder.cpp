#include "history/controller_folder.h"

namespace velk::history {
namespace {

// '_' is never kept as it is in a serial's folder name, so no serial gives this one.
constexpr std::string_view NO_SERIAL_FOLDER = "_no-serial";

bool kept_in_folder_name(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string controller_folder_name(std::string_view serial) {
  if (serial.empty()) return std::string(NO_SERIAL_FOLDER);
  constexpr std::string_view HEX = "0123456789ABCDEF";
  std::string name;
  for (std::size_t i = 0; i < serial.size(); ++i) {
    const char c = serial[i];
    const bool dot_at_an_end = c == '.' && (i == 0 || i == serial.size() - 1);
    if (kept_in_folder_name(c) && !dot_at_an_end) {
      name += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      name += '%';
      name += HEX[byte >> 4];
      name += HEX[byte & 0x0F];
    }
  }
  return name;
}

std::optional<std::string> serial_of_controller_folder(std::string_view name) {
  if (name == NO_SERIAL_FOLDER) return std::string();
  std::string serial;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%') {
      if (i + 2 >= name.size()) return std::nullopt;
      const int high = hex_digit(name[i + 1]);
      const int low = hex_digit(name[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      serial += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      serial += name[i];
    }
  }
  // Only the one spelling controller_folder_name gives: lower-case digits or a '%' too many would
  // otherwise give a serial whose files are looked for in another folder.
  if (controller_folder_name(serial) != name) return std::nullopt;
  return serial;
}

}  // namespace velk::history
