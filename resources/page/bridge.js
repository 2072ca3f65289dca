// Connects to the program's "handler" when the page runs inside it; in a plain browser the page
// still shows and edits a document.
(function () {
  "use strict";

  if (typeof qt === "undefined" || !qt.webChannelTransport) {
    window.page_log("Страница открыта вне программы: команды не отправляются");
    return;
  }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    window.handler = channel.objects.handler;
  });
})();
