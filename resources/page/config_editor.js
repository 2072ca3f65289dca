// The configuration document as editable JSON text.
(function () {
  "use strict";

  function editor() {
    return document.getElementById("config-text");
  }

  window.load_config = function (document_) {
    editor().value = JSON.stringify(document_, null, 2);
    window.page_log("Настройки загружены");
  };

  // [document, commands]: the commands are those of the command form, which sends its own at once.
  window.save_config = function () {
    var document_;
    try {
      document_ = JSON.parse(editor().value);
    } catch (e) {
      return "Ошибка в JSON настроек: " + e.message;
    }
    if (document_ === null || typeof document_ !== "object" || Array.isArray(document_)) {
      return "Настройки должны быть объектом JSON";
    }
    return [document_, []];
  };
})();
