#pragma once

#include <QWebEnginePage>

namespace velk::app {

// The editor page's console goes to standard output: source, line and text, without the level.
// Whether the page itself loaded goes to the log, since a window without its page is all a
// technician would otherwise see of a broken installation.
// The view shows the editor and nothing else: a link, a dropped file or a script never takes it
// elsewhere, so the only navigation allowed is to the page's own address.
class WebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  explicit WebPage(QUrl own_url, QObject* parent = nullptr);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line_number,
                                const QString& source_id) override;

 private:
  QUrl own_url_;
};

}  // namespace velk::app
