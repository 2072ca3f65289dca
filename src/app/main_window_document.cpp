// The page's document and where it came from: the source shown in the header, the question before a
// document goes to a controller it was not read from, the question before unsaved edits are left, and
// files dropped on the window.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <string_view>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/page_call_queue.h"
#include "app/page_json.h"
#include "app/script_calls.h"
#include "app/window_texts.h"
#include "app/window_words.h"
#include "core/parser/config_document.h"
#include "session/workflow_words.h"

namespace velk::app {
namespace {

// How long the window waits for the page to answer a question before it takes "no answer".
constexpr int PAGE_ANSWER_BOUND_MS = 3000;

QString first_local_file(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

}  // namespace

std::string MainWindow::port_serial() const {
  return serial_of(port());
}

std::optional<std::string> MainWindow::config_text_or_said_why(const QString& path) {
  try {
    return config_text_of_file(read_whole_file(path));
  } catch (const FileError& e) {
    showMessage(ERROR_CAPTION,
                say(Say::cannot_read_file, language_).arg(path, QString::fromStdString(e.what())));
    return std::nullopt;
  }
}

std::optional<Json> MainWindow::config_document_or_said_why(const QString& path) {
  const std::optional<std::string> text = config_text_or_said_why(path);
  if (!text) return std::nullopt;
  try {
    return parser::config_dict_from_text(*text).document;
  } catch (const std::exception&) {
    // The failure's text quotes the line, which may hold a password: it stays out of the log.
    showMessage(ERROR_CAPTION, say(Say::config_unreadable, language_));
    return std::nullopt;
  }
}

void MainWindow::open_config_file(const QString& path) {
  qInfo("%s", qUtf8Printable(path));
  const std::optional<std::string> read = config_text_or_said_why(path);
  if (!read) return;
  const std::string& text = *read;
  // A blank file is an empty configuration; a text with lines but none of a configuration is none.
  if (!parser::reads_as_configuration(text) && text.find_first_not_of(" \t\r\n") != std::string::npos) {
    qInfo("not a configuration: %s", qUtf8Printable(path));
    showMessage(ERROR_CAPTION, say(Say::config_unreadable, language_));
    return;
  }
  if (!passConfigInJS(QString::fromStdString(text))) return;
  save_name_ = QFileInfo(path).fileName();
  DocumentSource source;
  source.kind = DocumentSource::Kind::file;
  source.path = QFileInfo(path).absoluteFilePath().toStdString();
  run_session(session::event::DocumentOpened{source});
  const QString shown = QDir::toNativeSeparators(path);
  log_said(Say::file_opened, shown);
}

QVariant MainWindow::page_result(const QString& script) {
  if (!page_calls_->page_ready()) return {};
  // Shared with the callback, which may come after the bound, or never.
  struct Answer {
    QVariant value;
    bool arrived = false;
    QEventLoop loop;
  };
  auto answer = std::make_shared<Answer>();
  web_widget_->page()->runJavaScript(script, [answer](const QVariant& value) {
    answer->value = value;
    answer->arrived = true;
    answer->loop.quit();
  });
  if (!answer->arrived) {
    QTimer::singleShot(PAGE_ANSWER_BOUND_MS, &answer->loop, &QEventLoop::quit);
    answer->loop.exec();
  }
  return answer->value;
}

bool MainWindow::page_has_unsaved_changes() {
  // Without a document there is nothing to lose, and no need to wait for the page.
  if (!config_) return false;
  const QVariant answer = page_result(has_unsaved_changes_script());
  // A loaded page that does not answer in time may hold edits all the same: better asked than lost.
  if (!answer.isValid()) return page_calls_->page_ready();
  return answer.toString() == QLatin1String("true");
}

bool MainWindow::may_replace_document() {
  if (!page_has_unsaved_changes()) return true;
  switch (dialogs_.ask_save(this, CONFIRMATION_CAPTION, say(Say::unsaved_question, language_))) {
    case SaveChoice::save:
      return save_page_to_file();
    case SaveChoice::discard:
      qInfo("unsaved changes dropped");
      return true;
    case SaveChoice::cancel:
      break;
  }
  return false;
}

bool MainWindow::save_page_to_file() {
  const QPointer<MainWindow> self(this);
  const Json result = json_from_script_result(page_result(save_config_script()));
  return self && save_to_file(result);
}

bool MainWindow::may_write_to_controller() {
  if (session().target_confirmed()) return true;
  const DocumentSource& source = session().source();
  const bool file = source.kind == DocumentSource::Kind::file;
  const session::effect::Ask ask{
      file ? session::Question::write_file : session::Question::write_other_controller, session().target(),
      file ? source.path : source.serial};
  if (!dialogs_.ask_yes_no(this, CONFIRMATION_CAPTION,
                           QString::fromStdString(session::question_text(ask, language_))))
    return false;
  runner_->session().confirm_target();
  return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const QString path = first_local_file(drop->mimeData());
  if (path.isEmpty()) return false;
  drop->acceptProposedAction();
  if (type == QEvent::Drop) {
    // Opened after the drop has ended: a question asked inside it would hold the source application.
    QTimer::singleShot(0, this, [this, path] { open_dropped_file(path); });
  }
  return true;
}

void MainWindow::open_dropped_file(const QString& path) {
  qInfo("file dropped on the window");
  if (!may_replace_document()) return;
  open_config_file(path);
}

}  // namespace velk::app
