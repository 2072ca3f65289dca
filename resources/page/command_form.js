// A small form that sends one command [id, name, arguments] to the controller.
(function () {
  "use strict";

  var COMMAND_NAMES = [
    "AddRadiosensors", "ZoneOnGuard", "TargetTemperature", "AllowTMKeysAdd", "SelectHeatingMode",
    "SelectHeatingModeForCircuit", "RemoveObject", "AddFob", "AllowFobButtonsAdd", "AllowSensors433Add",
    "ChangeWebElementState", "RestartDevice", "StartStopCalibration", "UpdateT591DiagInterface",
    "LoadT591DiagAvailableParams", "RunScenario", "ExternalPanel", "SetTestPumpOrRelay", "SetTestTap",
    "ChangeAnalogOutputValue", "ClearRadioModule", "SyncObject"
  ];

  function send(event) {
    event.preventDefault();
    var args;
    try {
      args = JSON.parse(document.getElementById("command-args").value || "{}");
    } catch (e) {
      window.page_log("Ошибка в JSON аргументов: " + e.message, "error");
      return;
    }
    if (!window.handler) {
      window.page_log("Связь с программой не установлена", "error");
      return;
    }
    var id = Number(document.getElementById("command-id").value);
    var name = document.getElementById("command-name").value;
    window.handler.sendCommand([id, name, args]);
    window.page_log("Команда отправлена: " + id + " " + name);
  }

  var list = document.getElementById("command-names");
  COMMAND_NAMES.forEach(function (name) {
    var option = document.createElement("option");
    option.value = name;
    list.appendChild(option);
  });
  document.getElementById("command-form").addEventListener("submit", send);
})();
