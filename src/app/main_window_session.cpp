// The window as the controller session's hands: the worker's signals become the session's events, and
// the session's effects become jobs for the worker, calls into the page, questions and message boxes.
// Nothing here decides what a read was for or whether a write may go; the session does.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/page_json.h"
#include "app/script_calls.h"
#include "app/window_texts.h"
#include "core/diff/entry_json.h"
#include "core/text/json_reader.h"
#include "core/text/json_writer.h"
#include "device/my_worker.h"
#include "device/worker_thread.h"
#include "session/failure_words.h"
#include "session/workflow_words.h"

namespace velk::app {
namespace {

using namespace session::effect;

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::string bytes_of(const QByteArray& bytes) {
  return bytes.toStdString();
}

QByteArray qbytes(const std::string& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString MainWindow::words(const std::string& russian, const std::string& english) const {
  return QString::fromStdString(language_ == session::Language::english ? english : russian);
}

void MainWindow::set_language(session::Language language) {
  language_ = language;
}

void MainWindow::connect_session_events() {
  using device::MyWorker;
  auto* worker = worker_.get();
  constexpr auto queued = Qt::QueuedConnection;
  connect(
      worker, &MyWorker::config_is_ready, this,
      [this](const QByteArray& bytes, session::Ticket ticket) {
        run_session(session::event::FileRead{ticket, bytes_of(bytes)});
      },
      queued);
  connect(
      worker, &MyWorker::config_is_saved, this,
      [this](session::Ticket ticket) { run_session(session::event::Written{ticket}); }, queued);
  connect(
      worker, &MyWorker::firmware_is_programmed, this,
      [this](session::Ticket ticket) { run_session(session::event::FirmwareInstalled{ticket}); }, queued);
  connect(
      worker, &MyWorker::transfer_abandoned, this,
      [this](const session::Failure& failure, session::Ticket ticket) {
        run_session(session::event::Failed{ticket, failure});
      },
      queued);
  connect(
      worker, &MyWorker::controller_changed_since_read, this,
      [this](const session::Failure& failure, const QString& entries, session::Ticket ticket) {
        // The journal says why the write stopped; the session asks what to do about it.
        report_failure(failure, false);
        run_session(session::event::ChangedSinceRead{ticket, text::read_json(entries.toStdString())});
      },
      queued);
  connect(
      worker, &MyWorker::backup_taken, this,
      [this](const QString& path, session::Ticket ticket) {
        run_session(session::event::BackupTaken{ticket, path.toStdString()});
      },
      queued);
  connect(
      worker, &MyWorker::objects_sent, this,
      [this](session::Ticket ticket) { run_session(session::event::ObjectsSent{ticket}); }, queued);
  // Failures outside a workflow (a text that could not go, a page job refused) are the journal's only.
  connect(
      worker, &MyWorker::failed, this,
      [this](const session::Failure& failure) { report_failure(failure, false); }, queued);
}

void MainWindow::run_session(const session::Event& event) {
  for (const session::Effect& effect : session_.handle(event)) perform(effect);
  update_transfer_controls();
}

void MainWindow::perform(const session::Effect& effect) {
  auto* worker = worker_.get();
  std::visit(
      Overloaded{
          [&](const Read& read) { thread_->put_job(&device::MyWorker::loadFromDevice, worker, read.ticket); },
          [&](const Write& write) {
            if (write.unless_changed_from) {
              thread_->put_job(&device::MyWorker::saveToDeviceUnlessChanged, worker, qbytes(write.bytes),
                               qbytes(*write.unless_changed_from), write.ticket, write.kind);
            } else {
              thread_->put_job(&device::MyWorker::saveToDevice, worker, qbytes(write.bytes), write.ticket,
                               write.kind);
            }
          },
          [&](const Install& install) {
            thread_->put_job(&device::MyWorker::programFirmware, worker, QString::fromStdString(install.path),
                             install.ticket);
          },
          [&](const SendObjects& send) {
            thread_->put_job(&device::MyWorker::applyObjects, worker, send.objects.removed_ids,
                             send.objects.changes, send.objects.counter, send.ticket);
          },
          [&](const SendCommands& send) {
            for (const Json& command : send.commands)
              thread_->put_job(&device::MyWorker::sendCommand, worker, command);
          },
          [&](const Restart&) { thread_->put_job(&device::MyWorker::sendRebootRequest, worker); },
          [&](const Cancel&) { thread_->put_job(&device::MyWorker::cancelTransfer, worker); },
          [&](const RequestStates&) { thread_->put_job(&device::MyWorker::request_all_states, worker); },
          [&](const ShowDocument& show) {
            // Saved, a configuration read from a controller is proposed under its serial number and the date.
            save_name_ = QString::fromStdString(show.source.serial.empty() ? "config" : show.source.serial) +
                         QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                         QStringLiteral(".txt");
            show_document(show.document);
            set_source(show.source);
          },
          [&](const ShowComparison& show) {
            show_entries(QString::fromStdString(text::to_page_json(show.entries)),
                         QString::fromStdString(session::comparison_title(show.kind, language_)));
          },
          [&](const Ask& ask) { run_session(session::event::Answered{answer(ask)}); },
          [&](const AnswerApply& apply) { answer_apply(apply.sent); },
          [&](const Report& report) { report_failure(report.failure, report.shown); },
          [&](const Note& note) {
            log_event(QString::fromStdString(session::note_text(note, session::Language::russian)),
                      QString::fromStdString(session::note_text(note, session::Language::english)));
          },
          [&](const SaveToDisk& save) { save_file_from_controller(qbytes(save.bytes)); },
          [&](const DocumentWritten&) { run_script(document_written_script()); },
          [&](const SourceChanged& changed) { set_source(changed.source); },
          [&](const ConfigUnreadable& unreadable) {
            // The reason quotes the line, which may hold a password: only behind the box's details.
            qInfo("configuration text not converted");
            dialogs_.show_message(this, ERROR_CAPTION, CONFIG_UNREADABLE, QString(),
                                  QString::fromStdString(unreadable.reason));
          },
          [&](const FirmwareConfirmed&) {
            showMessage(CONFIRMATION_CAPTION, words("Устройство перепрошито. Перезагружается.",
                                                    "The firmware is installed. The controller restarts."));
          },
      },
      effect);
}

bool MainWindow::answer(const session::effect::Ask& ask) {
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

void MainWindow::report_failure(const session::Failure& failure, bool shown) {
  const std::string russian = session::failure_text(failure, session::Language::russian);
  const std::string english = session::failure_text(failure, session::Language::english);
  run_script(log_failure_script(russian, english));
  if (shown) {
    form_object<QProgressBar>("progressBar")->hide();
    showMessage(ERROR_CAPTION, words(russian, english));
  }
}

void MainWindow::show_document(Json document) {
  run_script(load_config_script(document));
  config_ = std::move(document);
  // A poll brings one state line per object: they are looked up by id, not by a search each.
  state_index_.emplace(*config_);
}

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

void MainWindow::save_file_from_controller(const QByteArray& bytes) {
  const QString path = dialogs_.save_file_name(this, save_name_);
  if (path.isEmpty() || !written_or_said_why(path, bytes)) return;
  const QString shown = QDir::toNativeSeparators(path);
  log_event(QStringLiteral("Конфигурация контроллера сохранена в файл ") + shown,
            QStringLiteral("Controller configuration saved to file ") + shown);
  showMessage(CONFIRMATION_CAPTION, words("Настройки сохранены в файл ", "Settings saved to file ") + path);
}

void MainWindow::apply_requested(const QVariant& removedIds, const QVariant& changes,
                                 const QVariant& counter) {
  session::Objects objects;
  objects.removed_ids = json_from_variant(removedIds);
  objects.changes = json_from_variant(changes);
  objects.counter = json_from_variant(counter);
  run_session(session::event::ApplyRequested{std::move(objects)});
}

void MainWindow::answer_apply(bool sent) {
  run_script(QStringLiteral("window.objects_applied && window.objects_applied(%1)")
                 .arg(sent ? QStringLiteral("true") : QStringLiteral("false")));
}

}  // namespace velk::app
