#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/parser/config_line.h"

namespace velk::parser {

// Where setting values land while a text is read: keys are created in the order of first use.
class SettingSink {
 public:
  virtual ~SettingSink() = default;
  virtual Json& key(std::string_view name) = 0;  // creates a null value when absent
};

// Reads one setting line into the document. Returns false for a setting id the table does not know; such
// lines stay unknown lines. Fails with ConversionError when the value lacks what the setting needs.
bool read_setting(SettingSink& document, std::int64_t setting_id, std::string_view value);

// Whether read_setting knows the setting id.
bool is_known_setting(std::int64_t setting_id);

// The setting lines of a document in writing order, each only when its keys are there. Fails with
// ConversionError, naming the setting or key, when a value cannot be written.
void write_settings(const Json& document, const std::function<void(const ConfigLine&)>& emit);

// The keys that belong to one particular controller rather than to a configuration.
inline constexpr std::string_view INTRINSIC_SETTING_KEYS[] = {
    "gsm_settings",  "usbpassword",    "login",  "password",          "port_rs485", "port",
    "apn",           "servers",        "device", "local_subnet_name", "timezone",   "use_reserve_battery",
    "wifi_settings", "service_contact"};

// Settings whose value holds a password, masked wherever a line is shown.
bool setting_holds_password(std::int64_t setting_id);

}  // namespace velk::parser
