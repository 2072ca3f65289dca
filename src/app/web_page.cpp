/*
 * Holds the view to one address and passes on what the page reports: console lines to standard
 * output, load results to the log. Addresses are compared without their fragments, so a jump to
 * "#part" within the page is allowed, while a different query is refused.
 */
#include "app/web_page.h"

#include <cstdio>
#include <string>

namespace velk::app {

WebPage::WebPage(QUrl own_url, QObject* parent)
    : QWebEnginePage(parent), own_url_(own_url.adjusted(QUrl::RemoveFragment)) {
  connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    const QByteArray address = url().toString().toUtf8();
    if (ok) {
      qInfo("page loaded: %s", address.constData());
    } else {
      qWarning("page failed to load: %s", address.constData());
    }
  });
}

// The frame is not looked at, so a frame inside the page falls under the same rule.
bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType /*type*/, bool /*is_main_frame*/) {
  if (url.adjusted(QUrl::RemoveFragment) == own_url_) return true;
  qInfo("navigation refused: %s", url.toString().toUtf8().constData());
  return false;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel /*level*/, const QString& message,
                                       int line_number, const QString& source_id) {
  const std::string text =
      source_id.toStdString() + " " + std::to_string(line_number) + " " + message.toStdString() + "\n";
  std::fputs(text.c_str(), stdout);
  // Output to a pipe or file is buffered in blocks; flushing makes each line appear at once.
  std::fflush(stdout);
}

}  // namespace velk::app
