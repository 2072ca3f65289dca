#pragma once

#include <QWebEnginePage>

namespace velk::app {

// The editor page's console goes to standard output: source, line and text, without the level.
// Whether the page itself loaded goes to the log, since a window without its page is all a
// technician would otherwise see of a broken installation.
class WebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  explicit WebPage(QObject* parent = nullptr);

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line_number,
                                const QString& source_id) override;
};

}  // namespace velk::app
