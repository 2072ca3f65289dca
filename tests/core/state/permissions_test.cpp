/*
 * Pins down the names of the device permissions, their order, and which one permission each
 * command requires. The expected rule is a default with exceptions: a command listed in the test
 * needs control, and any other name needs configure.
 */
#include "core/state/permissions.h"

#include <gtest/gtest.h>

#include "core/state/command_names.h"

namespace velk::state {
namespace {

TEST(DevicePermissions, NamesInOrder) {
  std::vector<std::string_view> names;
  for (const auto permission : all_permissions()) names.push_back(to_string(permission));
  EXPECT_EQ(names,
            (std::vector<std::string_view>{"view_state", "view_gps", "view_history", "control", "configure",
                                           "update_firmware", "ext_configure", "show_configure"}));
}

TEST(DevicePermissions, EachCommandNeedsOne) {
  const std::set<std::string_view> control = {
      "ZoneOnGuard",
      "TargetTemperature",
      "SelectHeatingMode",
      "SelectHeatingModeForCircuit",
      "ChangeWebElementState",
      "RestartDevice",
      "RunScenario",
      "ExternalPanel",
      "SetTestPumpOrRelay",
      "SetTestTap",
      "ChangeAnalogOutputValue",
  };
  // A name added to CommandNames::all is expected to need configure until it is also put in the
  // set above.
  for (const auto name : CommandNames::all) {
    const auto expected = control.contains(name) ? DevicePermission::control : DevicePermission::configure;
    EXPECT_EQ(required_permissions(name), DevicePermissions{expected}) << name;
  }
  EXPECT_EQ(required_permissions(SYNC_OBJECT), DevicePermissions{DevicePermission::configure});
  // Names match by exact case, so this is not RunScenario and gets configure, as the empty name
  // does.
  EXPECT_EQ(required_permissions("runscenario"), DevicePermissions{DevicePermission::configure});
  EXPECT_EQ(required_permissions(""), DevicePermissions{DevicePermission::configure});
}

}  // namespace
}  // namespace velk::state
