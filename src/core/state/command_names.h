/*
 * Holds the names by which page commands are recognised, as compile-time constants. The rule table
 * in commands.cpp pairs each of them with the function that builds its texts and compares names
 * exactly, case included. A changed spelling here therefore changes which incoming command is
 * matched, and a name that matches no rule gives an empty list, not an error.
 */
#pragma once

#include <array>
#include <string_view>

namespace velk::state {

// The commands the editor page sends; each name is its own value.
struct CommandNames {
  static constexpr std::string_view AddRadiosensors = "AddRadiosensors";
  static constexpr std::string_view ZoneOnGuard = "ZoneOnGuard";
  // A value of 21.5 goes out as 2945, since (21.5 + 273) * 10 counts in tenths of a kelvin.
  static constexpr std::string_view TargetTemperature = "TargetTemperature";
  static constexpr std::string_view AllowTMKeysAdd = "AllowTMKeysAdd";
  static constexpr std::string_view SelectHeatingMode = "SelectHeatingMode";
  static constexpr std::string_view SelectHeatingModeForCircuit = "SelectHeatingModeForCircuit";
  static constexpr std::string_view RemoveObject = "RemoveObject";
  static constexpr std::string_view AddFob = "AddFob";
  static constexpr std::string_view AllowFobButtonsAdd = "AllowFobButtonsAdd";
  static constexpr std::string_view AllowSensors433Add = "AllowSensors433Add";
  static constexpr std::string_view ChangeWebElementState = "ChangeWebElementState";
  // The object id is ignored, as the text is the bare word RESTART.
  static constexpr std::string_view RestartDevice = "RestartDevice";
  static constexpr std::string_view StartStopCalibration = "StartStopCalibration";
  static constexpr std::string_view UpdateT591DiagInterface = "UpdateT591DiagInterface";
  static constexpr std::string_view LoadT591DiagAvailableParams = "LoadT591DiagAvailableParams";
  static constexpr std::string_view RunScenario = "RunScenario";
  static constexpr std::string_view ExternalPanel = "ExternalPanel";
  // With isOn 1 and isTest 1 the number sent is 3, because the test flag is shifted to bit 1.
  static constexpr std::string_view SetTestPumpOrRelay = "SetTestPumpOrRelay";
  static constexpr std::string_view SetTestTap = "SetTestTap";
  static constexpr std::string_view ChangeAnalogOutputValue = "ChangeAnalogOutputValue";
  static constexpr std::string_view ClearRadioModule = "ClearRadioModule";

  // Repeats the constants above by hand, so a new name must be added in both places and the size
  // raised. Too small a size fails to compile; too large a one leaves empty names at the end.
  static constexpr std::array<std::string_view, 21> all = {
      AddRadiosensors,
      ZoneOnGuard,
      TargetTemperature,
      AllowTMKeysAdd,
      SelectHeatingMode,
      SelectHeatingModeForCircuit,
      RemoveObject,
      AddFob,
      AllowFobButtonsAdd,
      AllowSensors433Add,
      ChangeWebElementState,
      RestartDevice,
      StartStopCalibration,
      UpdateT591DiagInterface,
      LoadT591DiagAvailableParams,
      RunScenario,
      ExternalPanel,
      SetTestPumpOrRelay,
      SetTestTap,
      ChangeAnalogOutputValue,
      ClearRadioModule,
  };
};

// Not a page command of the table: the page's way of sending one changed object with its counter line.
inline constexpr std::string_view SYNC_OBJECT = "SyncObject";

}  // namespace velk::state
