/*
 * Maps permissions to their texts and commands to the one permission each requires. Enum values
 * are used directly as positions in the name table, while a command is searched for in a fixed
 * list and falls to `configure` when it is not found there.
 */
#include "core/state/permissions.h"

#include <algorithm>
#include <array>

#include "core/state/command_names.h"

namespace velk::state {
namespace {

// The order must match the members of DevicePermission, because to_string indexes by the enum
// value: `control` is 3 and finds "control".
constexpr std::array<std::string_view, 8> PERMISSION_NAMES = {
    "view_state", "view_gps",        "view_history",  "control",
    "configure",  "update_firmware", "ext_configure", "show_configure",
};

constexpr std::array<std::string_view, 11> CONTROL_COMMANDS = {
    CommandNames::ZoneOnGuard,
    CommandNames::TargetTemperature,
    CommandNames::SelectHeatingMode,
    CommandNames::SelectHeatingModeForCircuit,
    CommandNames::ChangeWebElementState,
    CommandNames::RestartDevice,
    CommandNames::RunScenario,
    CommandNames::ExternalPanel,
    CommandNames::SetTestPumpOrRelay,
    CommandNames::SetTestTap,
    CommandNames::ChangeAnalogOutputValue,
};

}  // namespace

std::string_view to_string(DevicePermission permission) {
  return PERMISSION_NAMES[static_cast<std::size_t>(permission)];
}

DevicePermissions all_permissions() {
  DevicePermissions all;
  // The table's length decides which members exist here, so a new permission needs its name added
  // too.
  for (std::size_t i = 0; i < PERMISSION_NAMES.size(); ++i) all.insert(static_cast<DevicePermission>(i));
  return all;
}

DevicePermissions required_permissions(std::string_view command_name) {
  const bool controls = std::ranges::find(CONTROL_COMMANDS, command_name) != CONTROL_COMMANDS.end();
  return {controls ? DevicePermission::control : DevicePermission::configure};
}

}  // namespace velk::state
