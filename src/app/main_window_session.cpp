// What the controller workflows show and ask, as the window does it: the page shows documents,
// comparisons and the journal; questions and failures come in message boxes in the page's language.
// What happens when is the controller session's to say (device/session_runner).
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QProgressBar>
#include <chrono>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/form_words.h"
#include "app/language_choice.h"
#include "app/main_window.h"
#include "app/page_json.h"
#include "app/script_calls.h"
#include "app/window_texts.h"
#include "app/window_words.h"
#include "core/text/json_writer.h"
#include "device/my_worker.h"
#include "session/failure_words.h"
#include "session/workflow_words.h"

namespace velk::app {

// Anything but English gives the Russian text.
QString MainWindow::words(const std::string& russian, const std::string& english) const {
  return QString::fromStdString(language_ == session::Language::english ? english : russian);
}

// The journal gets every line in both languages, whichever one the window shows now; the detail
// fills the placeholder in each.
void MainWindow::log_said(Say what, const QString& detail) {
  log_event(say(what, Language::russian).arg(detail), say(what, Language::english).arg(detail));
}

void MainWindow::set_language(session::Language language) {
  // Compared before language_ is overwritten. Only remembering depends on the change: the form,
  // title and page are set even for the same language, so a first call with the current language
  // still puts the words in place.
  const bool changed = language != language_;
  language_ = language;
  dialogs_.set_language(language);
  form_words_->apply(language);
  setWindowTitle(form_words_->title(language) + PROGRAM_VERSION_SUFFIX);
  use_qt_words(language == Language::russian);
  if (changed) remember_language(language);
  // The page follows; it tells the window when the technician switches there.
  run_script(set_language_script(language == Language::english ? "en" : "ru"));
}

// Must run before the first run_session, which uses runner_ without a check. The queued connection
// brings the worker's failures to the window's own thread, where the page and the widgets may be
// touched.
void MainWindow::connect_session_events() {
  runner_ = std::make_unique<device::SessionRunner>(*thread_, *worker_, *this);
  // Failures outside a workflow (a text that could not go, a page job refused) are the journal's only.
  connect(
      worker_.get(), &device::MyWorker::failed, this,
      [this](const session::Failure& failure) { report_failure(failure, false); }, Qt::QueuedConnection);
}

void MainWindow::run_session(const session::Event& event) {
  runner_->run(event);
}

void MainWindow::session_changed() {
  update_transfer_controls();
}

void MainWindow::show_document(const Json& document, const session::DocumentSource& source) {
  // Saved, a configuration read from a controller is proposed under its serial number and the date.
  save_name_ = QString::fromStdString(source.serial.empty() ? "config" : source.serial) + QLatin1Char('_') +
               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
  // load_into_page takes its own copy, so document is still whole for record_names. The page is
  // given the document first and its source second.
  load_into_page(document);
  set_source(source);
  record_names(document);
}

// The entries travel to the page as JSON text, and the title is in the language of the moment.
void MainWindow::show_comparison(const Json& entries, session::Comparison kind, const Json& other) {
  show_entries(QString::fromStdString(text::to_page_json(entries)),
               QString::fromStdString(session::comparison_title(kind, language_)), other);
}

// Only the kind of box is chosen here; the wording comes from question_text, and the dialog's
// answer goes back unchanged.
bool MainWindow::ask(const session::effect::Ask& ask) {
  const QString question = QString::fromStdString(session::question_text(ask, language_));
  switch (ask.question) {
    case session::Question::overwrite_changed:
    case session::Question::apply_over_changed:
      return dialogs_.ask_overwrite(this, CONFIRMATION_CAPTION, question);
    case session::Question::write_empty:
      // Wiping a controller is never what a stray Enter should do.
      return dialogs_.ask_yes_no(this, CONFIRMATION_CAPTION, question, false);
    default:
      return dialogs_.ask_yes_no(this, CONFIRMATION_CAPTION, question);
  }
}

void MainWindow::report(const session::Failure& failure, bool shown) {
  report_failure(failure, shown);
}

// The journal gets the failure in both languages even when no box is shown. With shown set, the
// progress bar is hidden before the box opens, so it does not seem to go on working behind the
// message.
void MainWindow::report_failure(const session::Failure& failure, bool shown) {
  const std::string russian = session::failure_text(failure, session::Language::russian);
  const std::string english = session::failure_text(failure, session::Language::english);
  run_script(log_failure_script(russian, english));
  if (shown) {
    form_object<QProgressBar>("progressBar")->hide();
    showMessage(ERROR_CAPTION, words(russian, english));
  }
}

// A happening can leave two traces: an event in the trend store and a line in the journal. Only a
// restore and a firmware installation pass their detail on to the event.
void MainWindow::note(const session::effect::Note& note) {
  switch (note.what) {
    case session::Happening::read_from:
      record_event(trends::EventKind::configuration_read);
      break;
    case session::Happening::written_to:
      record_event(trends::EventKind::configuration_written);
      break;
    case session::Happening::restored:
      record_event(trends::EventKind::configuration_restored, note.detail);
      break;
    case session::Happening::firmware_installed:
      record_event(trends::EventKind::firmware_installed, note.detail);
      break;
    case session::Happening::restarting:
      record_event(trends::EventKind::restart);
      break;
    // Backups make no trend event, but the break still leads to the journal line below.
    case session::Happening::backup_taken:
    case session::Happening::no_backup_needed:
      break;
  }
  log_event(QString::fromStdString(session::note_text(note, session::Language::russian)),
            QString::fromStdString(session::note_text(note, session::Language::english)));
}

void MainWindow::document_written() {
  run_script(document_written_script());
}

// Unlike show_document, this leaves the page's document, config_ and the proposed file name as
// they are.
void MainWindow::source_changed(const session::DocumentSource& source) {
  set_source(source);
}

void MainWindow::config_unreadable(const std::string& reason) {
  // The reason quotes the line, which may hold a password: only behind the box's details.
  qInfo("configuration text not converted");
  dialogs_.show_message(this, ERROR_CAPTION, say(Say::config_unreadable, language_), QString(),
                        QString::fromStdString(reason));
}

void MainWindow::firmware_confirmed() {
  showMessage(CONFIRMATION_CAPTION, say(Say::firmware_installed, language_));
}

// Replaces the window's document and everything derived from it. It takes the document by value so
// that it can be moved into config_.
void MainWindow::load_into_page(Json document) {
  // The script has to be built before the move below empties document.
  run_script(load_config_script(document));
  config_ = std::move(document);
  // A poll brings one state line per object: they are looked up by id, not by a search each.
  state_index_.emplace(*config_);
  // The kept lines belong to the previous document's objects; left in place they would also end up
  // in a support bundle saved for the new one.
  last_state_lines_.clear();
}

// Describes the source to the page as an object whose "kind" tells which other members it has: a
// path for a file, serial and time for a controller, nothing more for none.
void MainWindow::set_source(const DocumentSource& source) {
  Json shown = Json::object();
  switch (source.kind) {
    case DocumentSource::Kind::file:
      shown["kind"] = "file";
      shown["path"] = source.path;
      break;
    case DocumentSource::Kind::controller: {
      shown["kind"] = "controller";
      shown["serial"] = source.serial;
      // QDateTime counts in milliseconds, so finer parts are cut off. The page gets a finished
      // local time such as "16.12.2026 09:30:00" and not a number.
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(source.time.time_since_epoch());
      shown["time"] = QDateTime::fromMSecsSinceEpoch(ms.count())
                          .toLocalTime()
                          .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                          .toStdString();
      break;
    }
    case DocumentSource::Kind::none:
      shown["kind"] = "none";
      break;
  }
  run_script(set_source_script(shown));
}

void MainWindow::save_to_disk(const QByteArray& bytes, const std::string&) {
  const QString path = dialogs_.save_file_name(this, save_name_);
  // An empty path means the technician cancelled, which needs no message; a failed write has
  // already been explained by the call itself. The journal line and the box below therefore stand
  // only for a written file.
  if (path.isEmpty() || !written_or_said_why(path, bytes)) return;
  const QString shown = QDir::toNativeSeparators(path);
  log_said(Say::controller_file_saved, shown);
  showMessage(CONFIRMATION_CAPTION, say(Say::settings_saved_to_file, language_) + path);
}

// Turns the page's three values into Json and hands them to the session as one event; nothing is
// sent to the controller from here.
void MainWindow::apply_requested(const QVariant& removedIds, const QVariant& changes,
                                 const QVariant& counter) {
  session::Objects objects;
  objects.removed_ids = json_from_variant(removedIds);
  objects.changes = json_from_variant(changes);
  objects.counter = json_from_variant(counter);
  run_session(session::event::ApplyRequested{std::move(objects)});
}

void MainWindow::answer_apply(bool sent) {
  // The script tests for the function before calling it, so a page that does not define it ignores
  // the answer.
  run_script(QStringLiteral("window.objects_applied && window.objects_applied(%1)")
                 .arg(sent ? QStringLiteral("true") : QStringLiteral("false")));
}

}  // namespace velk::app
