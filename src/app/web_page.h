#pragma once

#include <QWebEnginePage>

namespace velk::app {

// The editor page's console goes to standard output: source, line and text, without the level.
class WebPage : public QWebEnginePage {
  Q_OBJECT

 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line_number,
                                const QString& source_id) override;
};

}  // namespace velk::app
