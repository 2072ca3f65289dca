// The log panel: failure texts from the program and the page's own notes.
(function () {
  "use strict";

  function append(text, kind) {
    var entry = document.createElement("li");
    entry.textContent = text;
    if (kind) entry.className = kind;
    var log = document.getElementById("log");
    log.appendChild(entry);
    entry.scrollIntoView({ block: "nearest" });
  }

  window.page_log = append;
  window.logMessage = function (text) {
    append(String(text), "error");
  };
})();
