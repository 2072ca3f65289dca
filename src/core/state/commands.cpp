#include "core/state/commands.h"

#include <array>
#include <cmath>

#include "core/parser/conversion_error.h"
#include "core/parser/object_type.h"
#include "core/parser/value_rules.h"
#include "core/state/command_names.h"
#include "core/state/command_values.h"

namespace velk::state {
namespace {

using Texts = std::vector<std::string>;

// The page's argument map; every key a command reads is required.
class CommandArgs {
 public:
  explicit CommandArgs(const Json& args) : args_(args) {}

  // Fails with CommandError when the key is missing.
  const Json& required(std::string_view key) const {
    if (args_.is_object()) {
      const auto it = args_.find(key);
      if (it != args_.end()) return *it;
    }
    throw CommandError("missing argument '" + std::string(key) + "'");
  }
  bool true_like(std::string_view key) const { return parser::is_true_like(required(key)); }
  std::string integer(std::string_view key) const {
    return std::to_string(parser::integer_of(required(key)));
  }

  // Inserted into a command text as it is, so it must not break the text into lines. Fails with CommandError
  // when the key is missing or its text holds a control character.
  std::string inline_text(std::string_view key) const {
    std::string text = text_of(required(key));
    for (const char c : text) {
      if (static_cast<unsigned char>(c) < 0x20) {
        throw CommandError("argument '" + std::string(key) + "' holds a control character");
      }
    }
    return text;
  }

 private:
  const Json& args_;
};

std::string y(std::int64_t object_id) {
  return "#Y" + std::to_string(object_id) + "=";
}

// Degrees Celsius to the tenths of a kelvin the controller counts in, cut toward zero. Fails with
// CommandError when the value is out of range, and with parser::ConversionError when it is no number.
std::string tenths_of_kelvin(const Json& celsius) {
  const double tenths = std::trunc((parser::number_of(celsius) + 273) * 10);
  if (!(tenths > -9.2e18 && tenths < 9.2e18)) throw CommandError("temperature out of range");
  return std::to_string(static_cast<std::int64_t>(tenths));
}

// Fails with CommandError for a type without a writer, and with parser::ConversionError when the object
// cannot be written.
std::string object_line_of(std::string_view type_name, const Json& object) {
  const parser::ObjectType* type = parser::objtype_by_name(type_name);
  if (type == nullptr) return "";
  if (type->to_string == nullptr)
    throw CommandError("objects of type " + std::string(type_name) + " cannot be written");
  std::string line = type->to_string(object).to_string();
  for (auto pos = line.find("\r\n"); pos != std::string::npos; pos = line.find("\r\n", pos))
    line.erase(pos, 2);
  return line;
}

Texts add_radiosensors(std::int64_t id, const CommandArgs& a) {
  const Json& previous = a.required("prevModuleId");
  if (!parser::is_true_like(previous)) return {y(id) + "*,120"};
  return {"#Y" + std::to_string(parser::integer_of(previous)) + "=*,0", y(id) + "*,120"};
}

Texts zone_on_guard(std::int64_t id, const CommandArgs& a) {
  return {y(id) + a.inline_text("onguard")};
}

Texts target_temperature(std::int64_t id, const CommandArgs& a) {
  return {y(id) + tenths_of_kelvin(a.required("value"))};
}

Texts allow_tm_keys_add(std::int64_t, const CommandArgs& a) {
  return {a.true_like("shouldAllow") ? "#S18=10" : "#S18=20"};
}

Texts select_heating_mode(std::int64_t id, const CommandArgs&) {
  return {y(id) + "1"};
}

Texts select_heating_mode_for_circuit(std::int64_t id, const CommandArgs& a) {
  return {y(id) + a.inline_text("mode_id")};
}

Texts remove_object(std::int64_t id, const CommandArgs&) {
  return {"#Z" + std::to_string(id) + "~"};
}

Texts add_fob(std::int64_t id, const CommandArgs& a) {
  return {object_line_of("fobs", {{"name", text_of(a.required("name"))}, {"id", id}})};
}

Texts allow_fob_buttons_add(std::int64_t id, const CommandArgs& a) {
  return {y(id) + (a.true_like("shouldAllow") ? "1" : "0")};
}

Texts allow_sensors433_add(std::int64_t id, const CommandArgs& a) {
  return {y(id) + (a.true_like("shouldAllow") ? "*,*,1" : "*,*,0")};
}

// States 0 and 1 switch an element off and on; other states carry a value.
Texts change_web_element_state(std::int64_t id, const CommandArgs& a) {
  const Json& state = a.required("state");
  const std::string state_text = a.inline_text("state");
  if (parser::equals_number(state, 0) || parser::equals_number(state, 1)) return {y(id) + state_text};
  return {y(id) + state_text + "," + a.inline_text("value")};
}

Texts restart_device(std::int64_t, const CommandArgs&) {
  return {"RESTART"};
}

Texts start_stop_calibration(std::int64_t id, const CommandArgs& a) {
  return {y(id) + (a.true_like("toStart") ? "1" : "0")};
}

Texts update_t591_diag_interface(std::int64_t, const CommandArgs& a) {
  return {"#S180=" + a.inline_text("value")};
}

Texts load_t591_diag_available_params(std::int64_t, const CommandArgs&) {
  return {"#S62?"};
}

Texts run_scenario(std::int64_t id, const CommandArgs&) {
  return {y(id) + "1"};
}

Texts external_panel(std::int64_t id, const CommandArgs& a) {
  return {y(id) + (a.true_like("shouldAllow") ? "16" : "0")};
}

// Bit 0 switches the output on, bit 1 puts it under test.
Texts set_test_pump_or_relay(std::int64_t id, const CommandArgs& a) {
  const auto on = static_cast<std::uint64_t>(parser::integer_of(a.required("isOn")));
  const auto test = static_cast<std::uint64_t>(parser::integer_of(a.required("isTest")));
  return {y(id) + std::to_string(static_cast<std::int64_t>(on | (test << 1)))};
}

// 255 ends the test; otherwise the tap is driven to the given output.
Texts set_test_tap(std::int64_t id, const CommandArgs& a) {
  if (!a.true_like("isTest")) return {y(id) + "*,255"};
  return {y(id) + "*," + a.integer("isOn")};
}

Texts change_analog_output_value(std::int64_t id, const CommandArgs& a) {
  return {y(id) + "3," + a.inline_text("value")};
}

Texts clear_radio_module(std::int64_t id, const CommandArgs&) {
  return {y(id) + "255"};
}

// One changed object as its object line, then the counter line that records the change.
Texts sync_object(std::int64_t, const CommandArgs& a) {
  const Json& type = a.required("type");
  const Json& object = a.required("value");
  const std::string counter = a.integer("counter");
  const std::string line = type.is_string() ? object_line_of(type.get_ref<const std::string&>(), object) : "";
  return {line, "#Z" + counter + "=*"};
}

struct CommandRule {
  std::string_view name;
  Texts (*texts)(std::int64_t object_id, const CommandArgs& args);
};

constexpr std::array<CommandRule, 22> COMMAND_RULES = {{
    {CommandNames::AddRadiosensors, add_radiosensors},
    {CommandNames::ZoneOnGuard, zone_on_guard},
    {CommandNames::TargetTemperature, target_temperature},
    {CommandNames::AllowTMKeysAdd, allow_tm_keys_add},
    {CommandNames::SelectHeatingMode, select_heating_mode},
    {CommandNames::SelectHeatingModeForCircuit, select_heating_mode_for_circuit},
    {CommandNames::RemoveObject, remove_object},
    {CommandNames::AddFob, add_fob},
    {CommandNames::AllowFobButtonsAdd, allow_fob_buttons_add},
    {CommandNames::AllowSensors433Add, allow_sensors433_add},
    {CommandNames::ChangeWebElementState, change_web_element_state},
    {CommandNames::RestartDevice, restart_device},
    {CommandNames::StartStopCalibration, start_stop_calibration},
    {CommandNames::UpdateT591DiagInterface, update_t591_diag_interface},
    {CommandNames::LoadT591DiagAvailableParams, load_t591_diag_available_params},
    {CommandNames::RunScenario, run_scenario},
    {CommandNames::ExternalPanel, external_panel},
    {CommandNames::SetTestPumpOrRelay, set_test_pump_or_relay},
    {CommandNames::SetTestTap, set_test_tap},
    {CommandNames::ChangeAnalogOutputValue, change_analog_output_value},
    {CommandNames::ClearRadioModule, clear_radio_module},
    {SYNC_OBJECT, sync_object},
}};

}  // namespace

std::vector<std::string> to_command_texts(std::string_view cmd_name, std::int64_t object_id,
                                          const Json& cmd_args) {
  for (const CommandRule& rule : COMMAND_RULES) {
    if (rule.name != cmd_name) continue;
    try {
      return rule.texts(object_id, CommandArgs(cmd_args));
    } catch (const CommandError& e) {
      throw CommandError(std::string(cmd_name) + ": " + e.what());
    } catch (const parser::ConversionError& e) {
      throw CommandError(std::string(cmd_name) + ": " + e.what());
    }
  }
  return {};
}

}  // namespace velk::state
