#include "core/diff/secrets.h"

#include <array>

namespace velk::diff {
namespace {

struct SecretPath {
  std::string_view type_name;  // empty for a setting
  std::string_view path;
};

// The passwords a configuration holds: the server and USB service passwords, the Wi-Fi password and
// each user's own.
constexpr std::array<SecretPath, 4> SECRETS = {{
    {"", "password"},
    {"", "usbpassword"},
    {"", "wifi_settings.pass"},
    {"users", "password"},
}};

}  // namespace

bool is_secret_path(std::string_view type_name, std::string_view path) {
  for (const SecretPath& secret : SECRETS) {
    if (secret.type_name == type_name && secret.path == path) return true;
  }
  return false;
}

Json without_secrets(std::string_view setting_key, const Json& value) {
  if (is_secret_path("", setting_key)) return "***";
  if (!value.is_object()) return value;
  Json copy = value;
  for (auto it = copy.begin(); it != copy.end(); ++it) {
    if (is_secret_path("", std::string(setting_key) + "." + it.key())) it.value() = "***";
  }
  return copy;
}

}  // namespace velk::diff
