// The page's compare view: the page's document against the controller's file or a file on the PC. The
// other configuration is read here and compared here; the page's document is not touched, and the
// page gets the entries (from the other configuration to its document) through show_comparison.

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/page_json.h"
#include "app/window_texts.h"
#include "app/window_words.h"
#include "core/diff/diff.h"
#include "core/diff/entry_json.h"
#include "core/text/json_writer.h"

namespace velk::app {

void MainWindow::compareRequested(const QVariant& pageDocument, bool withController) {
  Json page_document = json_from_variant(pageDocument);
  if (!page_document.is_object()) return;
  if (!withController) {
    const QString path = dialogs_.open_file_name(this);
    if (path.isEmpty()) return;
    if (const std::optional<Json> other = config_document_or_said_why(path))
      show_comparison(*other, page_document, say(Say::comparison_with_file, language_) + path);
    return;
  }
  // Reading the controller's file is a transfer of its own: the page's document is not touched, and the
  // session shows the comparison when the file arrives.
  run_session(session::event::CompareRequested{std::move(page_document)});
}

void MainWindow::show_comparison(const Json& other, const Json& page_document, const QString& title) {
  const Json entries = diff::entries_to_json(diff::diff(other, page_document));
  qInfo("comparison: %zu entries", entries.size());
  show_entries(QString::fromStdString(text::to_page_json(entries)), title, other);
}

void MainWindow::show_entries(const QString& entries, const QString& title, const Json& other) {
  QString script = QStringLiteral("window.show_comparison(") + entries + QStringLiteral(", ") +
                   QString::fromStdString(text::page_string_literal(title.toStdString()));
  if (other.is_object()) script += QStringLiteral(", ") + QString::fromStdString(text::to_page_json(other));
  run_script(script + QStringLiteral(")"));
}

}  // namespace velk::app
