#include "core/parser/settings.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "core/parser/arguments.h"
#include "core/parser/config_text.h"
#include "core/parser/conversion_error.h"
#include "core/parser/value_rules.h"
#include "core/text/json_writer.h"
#include "core/text/utf8.h"

namespace velk::parser {
namespace {

constexpr std::size_t STOCK_TITLE_LIMIT = 200;

// Splits at every single space; two spaces in a row give an empty part between them.
std::vector<std::string> split_spaces(std::string_view value) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = value.find(' ', start);
    parts.emplace_back(value.substr(start, space - start));
    if (space == std::string_view::npos) return parts;
    start = space + 1;
  }
}

// Fails with ConversionError, naming the setting, when there are fewer than `count` parts.
std::vector<std::string> split_at_least(std::string_view value, std::size_t count, std::string_view setting) {
  auto parts = split_spaces(value);
  if (parts.size() < count) {
    throw ConversionError("setting " + std::string(setting) + " needs " + std::to_string(count) +
                          " space-separated parts");
  }
  return parts;
}

// Fails with ConversionError when the value is no argument list or has fewer than `count` elements.
Json arguments_at_least(std::string_view value, std::size_t count, std::string_view setting) {
  Json list = decode_arguments(value);
  if (list.size() < count) {
    throw ConversionError("setting " + std::string(setting) + " needs " + std::to_string(count) +
                          " elements");
  }
  return list;
}

// Settings made only of texts: a line written with empty texts at the end ends in spaces, which reading
// trims away with the rest of the line's white space. The parts that are missing are those empty texts,
// so the line reads back as it was written instead of failing the whole file.
std::vector<std::string> split_texts(std::string_view value, std::size_t count) {
  auto parts = split_spaces(value);
  if (parts.size() < count) parts.resize(count);
  return parts;
}

// Element `index` of a setting's argument list converted by `read`. Fails with ConversionError, naming the
// setting, the element and `key`, when `read` refuses it.
Json element(const Json& list, std::size_t index, std::string_view key, std::string_view setting,
             rule::Rule read) {
  try {
    return read(list[index]);
  } catch (const ConversionError& e) {
    throw ConversionError("setting " + std::string(setting) + " element " + std::to_string(index) + " (" +
                          std::string(key) + "): " + e.what());
  }
}

std::int64_t integer_value(std::string_view value) {
  return integer_of(Json(std::string(value)));
}

Json& map_key(SettingSink& document, std::string_view name) {
  Json& slot = document.key(name);
  if (!slot.is_object()) slot = Json::object();
  return slot;
}

void read_device(SettingSink& doc, std::string_view value) {
  const auto parts = split_texts(value, 3);
  doc.key("device") = Json{{"name", parts[0]}, {"hardware", parts[1]}, {"firmware", parts[2]}};
}

void read_gsm(SettingSink& doc, std::string_view value) {
  const auto parts = split_texts(value, 2);
  Json& gsm = map_key(doc, "gsm_settings");
  gsm["ussd"] = parts[0];
  gsm["threshold"] = parts[1];
}

void read_port_rs485(SettingSink& doc, std::string_view value) {
  const Json list = arguments_at_least(value, 4, "124");
  doc.key("port_rs485") = Json{{"setting_register", element(list, 0, "setting_register", "124", rule::bits)},
                               {"speed", list[1]},
                               {"stop_byte_count", list[2]},
                               {"parity_check", list[3]}};
}

void read_login(SettingSink& doc, std::string_view value) {
  const auto parts = split_texts(value, 2);
  doc.key("login") = parts[0];
  doc.key("password") = parts[1];
}

void read_notification(SettingSink& doc, std::string_view value) {
  const std::int64_t notification = integer_value(value);
  map_key(doc, "gsm_settings")["notification"] = notification == 0 ? Json(nullptr) : Json(notification);
}

void read_service_contact(SettingSink& doc, std::string_view value) {
  const auto parts = split_at_least(value, 2, "207");
  const std::int64_t packed = integer_value(parts[1]);
  Json date = nullptr;
  if (packed != 0) {
    date = Json{{"year", 2000 + (packed >> 9)}, {"month", (packed >> 5) & 15}, {"day", packed & 31}};
  }
  doc.key("service_contact") = Json{{"phone", parts[0]}, {"date", std::move(date)}};
}

void read_wifi(SettingSink& doc, std::string_view value) {
  const Json list = arguments_at_least(value, 3, "208");
  doc.key("wifi_settings") =
      Json{{"netname", list[0]}, {"pass", list[1]}, {"is_enabled", number_of(list[2]) > 0}};
}

void read_reserve_battery(SettingSink& doc, std::string_view value) {
  const Json list = arguments_at_least(value, 1, "209");
  doc.key("use_reserve_battery") = equals_number(list[0], 1);
}

void read_stockconfig(SettingSink& doc, std::string_view value) {
  const Json list = decode_arguments(value);
  if (list.size() < 3) return;
  doc.key("stockconfig") = Json{{"id", list[0]}, {"title", list[1]}, {"version", list[2]}};
}

void read_server_settings(SettingSink& doc, std::string_view value) {
  const Json list = decode_arguments(value);
  const std::int64_t flags =
      list.empty() ? 0 : element(list, 0, "flags", "212", rule::whole).get<std::int64_t>();
  doc.key("server_settings") = Json{{"show_control_devices_state", (flags & 1) != 0}};
}

using Reader = void (*)(SettingSink&, std::string_view);

struct SettingRule {
  std::int64_t id;
  Reader read;
};

template <const char* Key>
void read_text(SettingSink& doc, std::string_view value) {
  doc.key(Key) = std::string(value);
}

template <const char* Key>
void read_integer(SettingSink& doc, std::string_view value) {
  doc.key(Key) = integer_value(value);
}

constexpr char TIMEZONE[] = "timezone";
constexpr char DIAG_INTERFACE[] = "t591_diag_interface";
constexpr char DIAG_PARAMS[] = "t591_diag_available_params";
constexpr char SERVERS[] = "servers";
constexpr char PORT[] = "port";
constexpr char APN[] = "apn";
constexpr char USBPASSWORD[] = "usbpassword";
constexpr char SUBNET[] = "local_subnet_name";

constexpr std::array<SettingRule, 18> READERS = {{
    {7, read_device},
    {12, read_gsm},
    {36, read_integer<TIMEZONE>},
    {124, read_port_rs485},
    {180, read_integer<DIAG_INTERFACE>},
    {181, read_integer<DIAG_PARAMS>},
    {200, read_text<SERVERS>},
    {201, read_integer<PORT>},
    {202, read_login},
    {203, read_text<APN>},
    {204, read_text<USBPASSWORD>},
    {206, read_notification},
    {207, read_service_contact},
    {208, read_wifi},
    {209, read_reserve_battery},
    {211, read_stockconfig},
    {212, read_server_settings},
    {214, read_text<SUBNET>},
}};

// ---- writing ----

const Json* member(const Json& map, std::string_view key) {
  if (!map.is_object()) return nullptr;
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &*it;
}

// A member a setting's line needs; failures name the setting's key. Fails with ConversionError when the
// member is missing.
const Json& setting_member(const Json& map, std::string_view key, std::string_view setting) {
  try {
    return required_member(map, key);
  } catch (const ConversionError& e) {
    throw ConversionError(std::string(setting) + ": " + e.what());
  }
}

// The text form of a setting value: a text as it is, numbers in their usual forms, anything else as its
// compact JSON text.
std::string text_form(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return text::to_compact_json(value);
}

// A line break inside a value would end the line there and read the rest as a line of its own. Fails with
// ConversionError, naming the setting, when the value holds a line break.
void emit_setting(const std::function<void(const ConfigLine&)>& emit, std::int64_t id, std::string value) {
  if (holds_line_break(value)) {
    throw ConversionError("setting " + std::to_string(id) + ": the value holds a line break");
  }
  emit(SettingLine{id, std::move(value)});
}

// One text of a space-separated setting and the key it comes from.
struct TextPart {
  std::string_view key;
  std::string text;
};

// An integer setting as reading takes it: a decimal integer, with no fraction to lose. Fails with
// ConversionError, naming the key, when the value is no whole number.
std::string integer_text(const Json& value, std::string_view key) {
  try {
    return std::to_string(whole_of(value));
  } catch (const ConversionError& e) {
    throw ConversionError(std::string(key) + ": " + e.what());
  }
}

// Space-separated texts. Reading trims the line's end, and with it any white space at the end of the
// last texts, so that is left out here: the line reads back to what was written, and a second save
// writes the same line. A space inside a text would split the line in another place on reading, so
// that texts would read back as other values: that fails, naming the text's key. Fails with ConversionError,
// naming the key, when a text holds a space.
std::string joined_texts(std::initializer_list<TextPart> parts) {
  std::string full;
  for (const TextPart& part : parts) {
    if (&part != parts.begin()) full += ' ';
    full += part.text;
  }
  const std::string value(trim_config_space_end(full));
  std::vector<std::string> read = split_spaces(value);
  if (read.size() < parts.size()) read.resize(parts.size());
  std::size_t offset = 0;
  std::size_t index = 0;
  for (const TextPart& part : parts) {
    // What is left of the text once the end of the line is trimmed.
    const std::size_t kept = offset >= value.size() ? 0 : std::min(part.text.size(), value.size() - offset);
    if (index >= read.size() || read[index] != std::string_view(part.text).substr(0, kept) ||
        (index + 1 == parts.size() && read.size() > parts.size())) {
      throw ConversionError(std::string(part.key) + ": holds a space");
    }
    offset += part.text.size() + 1;
    ++index;
  }
  return value;
}

void write_device(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  const Json* device = member(doc, "device");
  if (device == nullptr) return;
  const Json* name = member(*device, "name");
  const Json* hardware = member(*device, "hardware");
  const Json* firmware = member(*device, "firmware");
  emit_setting(emit, 7,
               joined_texts({{"device name", name ? text_form(*name) : ""},
                             {"device hardware", hardware ? text_form(*hardware) : "0"},
                             {"device firmware", firmware ? text_form(*firmware) : "0"}}));
}

void write_gsm(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  const Json* gsm = member(doc, "gsm_settings");
  if (gsm == nullptr) return;
  if (const Json* ussd = member(*gsm, "ussd")) {
    emit_setting(emit, 12,
                 joined_texts({{"gsm_settings ussd", text_form(*ussd)},
                               {"gsm_settings threshold",
                                text_form(setting_member(*gsm, "threshold", "gsm_settings"))}}));
  }
}

void write_notification(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  const Json* gsm = member(doc, "gsm_settings");
  if (gsm == nullptr) return;
  if (const Json* notification = member(*gsm, "notification")) {
    emit_setting(emit, 206,
                 notification->is_null() ? "0" : integer_text(*notification, "gsm_settings notification"));
  }
}

// A text setting ends the line, whose white space at the end reading trims away: it is left out here, as
// joined_texts below does, so that the line reads back to what was written.
template <const char* Key, std::int64_t Id>
void write_text(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  if (const Json* value = member(doc, Key)) {
    emit_setting(emit, Id, std::string(trim_config_space_end(text_form(*value))));
  }
}

template <const char* Key, std::int64_t Id>
void write_integer(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  if (const Json* value = member(doc, Key)) emit_setting(emit, Id, integer_text(*value, Key));
}

void write_login(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  const Json* login = member(doc, "login");
  const Json* password = member(doc, "password");
  if (login != nullptr && password != nullptr) {
    emit_setting(emit, 202, joined_texts({{"login", text_form(*login)}, {"password", text_form(*password)}}));
  }
}

// Fails with ConversionError when its date or phone cannot be written.
void write_service_contact(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  const Json* contact = member(doc, "service_contact");
  if (contact == nullptr) return;
  const Json& phone = setting_member(*contact, "phone", "service_contact");
  const Json& date = setting_member(*contact, "date", "service_contact");
  std::int64_t packed = 0;
  if (!date.is_null()) {
    // The date packs the day into bits 0 to 4 and the month into bits 5 to 8, the years since 2000 above
    // them: a part beyond its bits would read back as another date.
    const auto part = [&](std::string_view key, std::int64_t low, std::int64_t high) {
      const Json& value = setting_member(date, key, "service_contact date");
      try {
        return whole_within(value, low, high);
      } catch (const ConversionError& e) {
        throw ConversionError("service_contact date: key '" + std::string(key) + "': " + e.what());
      }
    };
    constexpr std::int64_t YEARS = std::int64_t{1} << 53;
    packed = ((part("year", 2000 - YEARS, 2000 + YEARS) - 2000) * 512) | (part("month", 0, 15) << 5) |
             part("day", 0, 31);
  }
  const std::string phone_text = text_form(phone);
  if (phone_text.find(' ') != std::string::npos)
    throw ConversionError("service_contact phone: holds a space");
  emit_setting(emit, 207, phone_text + " " + std::to_string(packed));
}

void write_wifi(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  const Json* wifi = member(doc, "wifi_settings");
  if (wifi == nullptr) return;
  const Json* enabled = member(*wifi, "is_enabled");
  const Json list = Json::array({setting_member(*wifi, "netname", "wifi_settings"),
                                 setting_member(*wifi, "pass", "wifi_settings"),
                                 enabled ? (integer_of(*enabled) > 0 ? 1 : 0) : 1});
  emit_setting(emit, 208, encode_arguments(list));
}

void write_port_rs485(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  const Json* port = member(doc, "port_rs485");
  if (port == nullptr) return;
  static constexpr std::pair<std::string_view, int> FIELDS[] = {
      {"setting_register", 0}, {"speed", 115200}, {"stop_byte_count", 1}, {"parity_check", 0}};
  // An argument list, so that a text among the values is written quoted and the line reads back;
  // numbers come out as they would in their plain text form.
  Json values = Json::array();
  for (const auto& [key, fallback] : FIELDS) {
    const Json* field = member(*port, key);
    values.push_back(field ? *field : Json(fallback));
  }
  // Reading refuses a setting register with a fraction, as no bits hold it: so does writing.
  try {
    rule::bits(values[0]);
  } catch (const ConversionError& e) {
    throw ConversionError(std::string("port_rs485 setting_register: ") + e.what());
  }
  emit_setting(emit, 124, encode_arguments(values));
}

void write_reserve_battery(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  if (const Json* use = member(doc, "use_reserve_battery"))
    emit_setting(emit, 209, is_true_like(*use) ? "1" : "0");
}

void write_stockconfig(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  const Json* stock = member(doc, "stockconfig");
  if (stock == nullptr) return;
  const Json& id = setting_member(*stock, "id", "stockconfig");
  if (id.is_null()) {
    emit_setting(emit, 211, "");
    return;
  }
  Json title = setting_member(*stock, "title", "stockconfig");
  if (title.is_string())
    title = std::string(text::first_code_points(title.get_ref<const std::string&>(), STOCK_TITLE_LIMIT));
  emit_setting(emit, 211,
               encode_arguments(Json::array({id, title, setting_member(*stock, "version", "stockconfig")})));
}

void write_server_settings(const Json& doc, const std::function<void(const ConfigLine&)>& emit) {
  const Json* server = member(doc, "server_settings");
  if (server == nullptr) return;
  const bool show = is_true_like(setting_member(*server, "show_control_devices_state", "server_settings"));
  emit_setting(emit, 212, show ? "1" : "0");
}

using Writer = void (*)(const Json&, const std::function<void(const ConfigLine&)>&);

// The order in which a written configuration lists its settings.
constexpr std::array<Writer, 18> WRITERS = {
    write_device,
    write_gsm,
    write_integer<TIMEZONE, 36>,
    write_text<SERVERS, 200>,
    write_integer<PORT, 201>,
    write_login,
    write_text<APN, 203>,
    write_text<USBPASSWORD, 204>,
    write_notification,
    write_service_contact,
    write_wifi,
    write_text<SUBNET, 214>,
    write_port_rs485,
    write_reserve_battery,
    write_integer<DIAG_INTERFACE, 180>,
    write_integer<DIAG_PARAMS, 181>,
    write_stockconfig,
    write_server_settings,
};

}  // namespace

bool read_setting(SettingSink& document, std::int64_t setting_id, std::string_view value) {
  for (const auto& rule : READERS) {
    if (rule.id == setting_id) {
      rule.read(document, value);
      return true;
    }
  }
  return false;
}

bool is_known_setting(std::int64_t setting_id) {
  for (const auto& rule : READERS) {
    if (rule.id == setting_id) return true;
  }
  return false;
}

void write_settings(const Json& document, const std::function<void(const ConfigLine&)>& emit) {
  for (const Writer write : WRITERS) write(document, emit);
}

bool setting_holds_password(std::int64_t setting_id) {
  return setting_id == 202 || setting_id == 204 || setting_id == 208;
}

}  // namespace velk::parser
