#pragma once

#include <set>
#include <string_view>

namespace velk::state {

// What a user of a controller may do; each member's text is its own name.
enum class DevicePermission {
  view_state,
  view_gps,
  view_history,
  control,    // operating the installation
  configure,  // changing how the controller is set up
  update_firmware,
  ext_configure,
  show_configure,
};

using DevicePermissions = std::set<DevicePermission>;

std::string_view to_string(DevicePermission permission);

// Every member.
DevicePermissions all_permissions();

// The one permission a command needs: `control` for the commands that operate the installation,
// `configure` for every other name, known or not.
DevicePermissions required_permissions(std::string_view command_name);

}  // namespace velk::state
