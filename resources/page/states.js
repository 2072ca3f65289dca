// The live states: one row per object id.
(function () {
  "use strict";

  window.load_state = function (states) {
    var body = document.querySelector("#state-table tbody");
    body.textContent = "";
    Object.keys(states).forEach(function (id) {
      var row = body.insertRow();
      row.insertCell().textContent = id;
      row.insertCell().textContent = JSON.stringify(states[id]);
    });
  };
})();
