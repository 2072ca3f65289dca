#pragma once

#include <string>
#include <string_view>

#include "bench/config_generator.h"
#include "bench/config_templates.h"
#include "core/parser/config_document.h"
#include "core/text/json.h"

namespace velk::test {

// The text planted in every secret a configuration can hold: output that must never show a secret must
// never hold this.
inline constexpr std::string_view PLANTED = "PLANTED-SECRET";

// Objects of every type, with every password the configuration can hold (the server's, the USB service
// password, the Wi-Fi password and each user's code) set to a planted one.
inline Json planted_every_type() {
  Json document =
      parser::config_dict_from_text(bench::generate_config_text(bench::object_templates().size())).document;
  document["password"] = std::string(PLANTED) + "-server";
  document["login"] = "installer";
  document["usbpassword"] = std::string(PLANTED) + "-usb";
  document["wifi_settings"] = {
      {"netname", "Дача"}, {"pass", std::string(PLANTED) + "-wifi"}, {"is_enabled", true}};
  int n = 0;
  for (Json& user : document["users"])
    user["password"] = std::string(PLANTED) + "-code-" + std::to_string(++n);
  return document;
}

}  // namespace velk::test
