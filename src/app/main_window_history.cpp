// The history of the controller's configurations in the window: the page's History view asks for the
// versions, compares them, opens one or restores one; the technician names themselves for it; and with a
// shared remote every written version is synced off the GUI thread, the header showing how that went.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <chrono>
#include <exception>

#include "app/dialogs.h"
#include "app/history_keeper.h"
#include "app/js_handler.h"
#include "app/main_window.h"
#include "app/page_json.h"
#include "app/window_texts.h"
#include "app/window_words.h"
#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "core/text/json_writer.h"
#include "device/history_records.h"
#include "device/my_worker.h"
#include "device/session_runner.h"

namespace velk::app {
namespace {

// A failed sync is tried again this often, and at the next write.
constexpr int SYNC_RETRY_MS = 5 * 60 * 1000;

// For text people read. The count is handed to Qt as milliseconds since 1970 in UTC, so
// history::Clock must count from that same moment.
QDateTime local_time(history::Clock::time_point time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

// For the page, which gets UTC with a trailing Z. ISODate drops fractions: 1500 ms after the epoch
// ends in 00:00:01Z.
std::string utc_iso(history::Clock::time_point time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate).toStdString();
}

// Russian first, English second, the same order as the errors in the copy code, so the page can
// read both alike.
Json words_of(Say what, const QString& detail) {
  return Json::array({say(what, Language::russian).arg(detail).toStdString(),
                      say(what, Language::english).arg(detail).toStdString()});
}

// An action that matches none of the four words is shown as a backup, so a new kind of record
// needs a branch here to get its own words.
Say action_say(const std::string& action) {
  if (action == "read") return Say::history_read;
  if (action == "write") return Say::history_write;
  if (action == "restore") return Say::history_restore;
  if (action == "firmware") return Say::history_firmware;
  return Say::history_backup;
}

}  // namespace

void MainWindow::connect_history() {
  // Made first, because the requests connected below and the sync at the end of this method all
  // run through it.
  history_keeper_ = std::make_unique<HistoryKeeper>();
  connect(js_handler_, &JsHandler::historyListRequested, this, &MainWindow::list_history);
  connect(js_handler_, &JsHandler::versionsCompareRequested, this, &MainWindow::compare_versions);
  connect(js_handler_, &JsHandler::versionDocumentCompareRequested, this, &MainWindow::compare_version_with);
  connect(js_handler_, &JsHandler::versionOpenRequested, this, &MainWindow::open_version);
  connect(js_handler_, &JsHandler::versionRestoreRequested, this, &MainWindow::restore_version);
  connect(form_object<QAction>("technicianName"), &QAction::triggered, this,
          &MainWindow::ask_technician_name);
  // The signal comes from the worker's side; the queued connection makes the lambda run in the
  // window's thread, where syncing_ and the page may be touched.
  connect(
      worker_.get(), &device::MyWorker::written_version_recorded, this, [this] { sync_history(true); },
      Qt::QueuedConnection);
  // Fires once per start: only a failed sync starts it again, so a working remote is not polled.
  sync_retry_.setSingleShot(true);
  sync_retry_.setInterval(SYNC_RETRY_MS);
  connect(&sync_retry_, &QTimer::timeout, this, [this] { sync_history(false); });
  // What others shared since the last run comes in at the start.
  sync_history(false);
}

// The selected controller comes first. Without one, or when it has no serial number, the serial of
// the document's source is used, so the history can still be browsed with nothing connected.
// Restoring asks port_serial directly instead, as it needs the real controller.
std::string MainWindow::history_serial() const {
  std::string serial = port_serial();
  if (serial.empty()) serial = runner_->session().source().serial;
  return serial;
}

void MainWindow::list_history(int request) {
  const std::string serial = history_serial();
  if (serial.empty()) {
    answer_page(request, Json{{"error", words_of(Say::history_no_controller, QString())}});
    return;
  }
  // The first function does the slow reading and captures only the serial by value, touching no
  // window member; the second gets its result and answers the page.
  history_keeper_->run<Json>(
      this,
      [serial] {
        // A failure becomes an ordinary answer with "error" words, so the page's request does not
        // stay open.
        try {
          const history::Repository history = device::open_history();
          Json versions = Json::array();
          for (const history::Version& version : history.versions(serial)) {
            // "objects" is null for a version that does not read as a configuration, which keeps
            // it apart from a configuration with 0 objects.
            versions.push_back(
                {{"id", version.id},
                 {"short_id", version.short_id},
                 {"time", utc_iso(version.time)},
                 {"action", version.action},
                 {"author", version.author.name},
                 {"summary", version.summary},
                 {"objects", version.reads_as_configuration ? Json(version.object_count) : Json()},
                 {"size", version.size}});
          }
          const std::optional<std::string> remote = history.remote();
          return Json{{"serial", serial},
                      {"versions", std::move(versions)},
                      {"remote", remote ? Json(*remote) : Json()}};
        } catch (const std::exception& e) {
          return Json{{"error", words_of(Say::history_unavailable, QString::fromStdString(e.what()))}};
        }
      },
      [this, request](Json answer) { answer_page(request, answer); });
}

// Shared by comparing, opening and restoring. It returns at once and calls use later, only if the
// version was read; a failure is shown here and use is dropped. Since time passes in between, a
// caller must check again whatever may have changed, such as whether the session is idle.
void MainWindow::with_version(const QString& version, std::function<void(const VersionText&)> use) {
  history_keeper_->run<VersionText>(
      this,
      [version = version.toStdString()] {
        VersionText text;
        try {
          const history::Repository history = device::open_history();
          // A version knows its controller: the one it was recorded for, whichever is selected now.
          text.serial = history.serial_of(version);
          // The serial found just above is needed here, so the two steps cannot change places.
          text.bytes = history.show(version, text.serial);
          const history::Repository::Stamp stamp = history.stamp_of(version);
          // The label reads like "ab12cd3 (dd.MM.yyyy HH:mm)" with the local time filled in.
          // open_version cuts the short id off at the first space, so the id must stay first and
          // the space must remain.
          text.label = QString::fromStdString(stamp.short_id) +
                       local_time(stamp.time).toString(QStringLiteral(" (dd.MM.yyyy HH:mm)"));
        } catch (const std::exception& e) {
          // The error text doubles as the failure flag: the second function treats an empty one as
          // success.
          text.error = e.what();
        }
        return text;
      },
      [this, use = std::move(use)](VersionText text) {
        if (!text.error.empty()) {
          showMessage(ERROR_CAPTION,
                      say(Say::history_unavailable, language_).arg(QString::fromStdString(text.error)));
          return;
        }
        use(text);
      });
}

// The stored bytes are decoded to text before parsing. An empty result means the message has
// already been shown, so callers just stop.
std::optional<Json> MainWindow::version_document(const VersionText& version) {
  const auto read = parser::read_configuration(text::decode_config_file(version.bytes));
  if (!read) {
    showMessage(ERROR_CAPTION, say(Say::config_unreadable, language_));
    return std::nullopt;
  }
  return read->document;
}

// The newer version is fetched only after the older one arrived, so a failure of the first ends
// the comparison with one message. The inner function copies first, because the reference does not
// outlive the outer call.
void MainWindow::compare_versions(const QString& older, const QString& newer) {
  with_version(older, [this, newer](const VersionText& first) {
    with_version(newer, [this, first](const VersionText& second) {
      const auto a = version_document(first);
      // The second version is parsed only if the first one could be, so two unreadable versions
      // give one message, not two.
      const auto b = a ? version_document(second) : std::nullopt;
      if (b) show_comparison(*a, *b, say(Say::versions_compared, language_).arg(first.label, second.label));
    });
  });
}

void MainWindow::compare_version_with(const QString& version, const QVariant& pageDocument) {
  // The page's document is converted now and captured by value, so the comparison uses the state
  // at the time of the request, even if the user edits on while the version is read.
  const Json page_document = json_from_variant(pageDocument);
  if (!page_document.is_object()) return;
  with_version(version, [this, page_document](const VersionText& found) {
    if (const auto document = version_document(found))
      show_comparison(*document, page_document, say(Say::version_with_document, language_).arg(found.label));
  });
}

void MainWindow::open_version(const QString& version) {
  with_version(version, [this](const VersionText& found) {
    // Asked only once the version is at hand, so a version that cannot be read does not make the
    // user decide about unsaved edits.
    if (!may_replace_document()) return;
    // If the page does not take the text, the file name and the source stay those of the document
    // still shown.
    if (!passConfigInJS(QString::fromStdString(text::decode_config_file(found.bytes)))) return;
    const QString short_id = found.label.section(QLatin1Char(' '), 0, 0);
    // Serial 1234 and short id ab12cd3 give "1234-ab12cd3.txt", so versions of different
    // controllers get different names.
    save_name_ =
        QString::fromStdString(found.serial) + QStringLiteral("-") + short_id + QStringLiteral(".txt");
    DocumentSource source;
    source.kind = DocumentSource::Kind::file;
    // Shown as the source: which controller's version it is, and which one.
    source.path = "history:" + found.serial + "@" + found.label.toStdString();
    // Lets history_serial find this controller's history while no controller with a serial is
    // selected.
    source.serial = found.serial;
    run_session(session::event::DocumentOpened{source});
    log_said(Say::version_opened, found.label);
  });
}

// Reached from the page and from restore_from_history alike, so every condition is tested here and
// not left to the callers.
void MainWindow::restore_version(const QString& version) {
  if (!session().idle()) return;
  const QString serial = QString::fromStdString(port_serial());
  // The serial is required because the version's own serial is compared with it below; without one
  // there is no telling whose version it is.
  if (port().isEmpty() || !device_ready_ || serial.isEmpty()) {
    showMessage(ERROR_CAPTION, say(Say::no_controller, language_));
    return;
  }
  with_version(version, [this, serial](const VersionText& found) {
    // A version of another controller is another site's configuration.
    if (QString::fromStdString(found.serial) != serial) {
      showMessage(ERROR_CAPTION, say(Say::version_of_other_controller, language_)
                                     .arg(found.label, QString::fromStdString(found.serial), serial));
      return;
    }
    // Tested again, because a transfer may have begun while the version was being read. The idle
    // test stands first so that a busy session does not lead to a question about unsaved edits.
    if (!session().idle() || !may_replace_document()) return;
    // The bytes go out as recorded, without decoding; the label tells the session which version it
    // is.
    run_session(session::event::RestoreRequested{found.bytes, found.label.toStdString()});
  });
}

// Offers the history's versions and falls back to the backup files when there are none. The caller
// has checked the controller, but the list arrives later, so the session is tested again before a
// dialog opens.
void MainWindow::restore_from_history(const QString& serial) {
  // Listed off the GUI thread: after a sync brought many versions, the first listing reads them all.
  using Versions = std::optional<std::vector<history::Version>>;
  history_keeper_->run<Versions>(
      this,
      [serial = serial.toStdString()]() -> Versions {
        try {
          // A folder that does not exist means no history yet, which is no error: the empty result
          // leads to the backup files.
          if (!std::filesystem::exists(device::history_folder())) return std::nullopt;
          return device::open_history().versions(serial);
        } catch (const std::exception& e) {
          // The backup files are still there to choose from.
          qInfo("history not listed: %s", e.what());
          return std::nullopt;
        }
      },
      [this, serial](Versions versions) {
        if (!session().idle()) return;
        // No folder, a history that failed to open and a history without versions of this serial
        // all end here.
        if (!versions || versions->empty()) {
          restore_from_backup_files(serial);
          return;
        }
        QStringList items;
        for (const history::Version& version : *versions) {
          const QString what = version.reads_as_configuration
                                   ? say(Say::backup_objects, language_).arg(version.object_count)
                                   : say(Say::not_a_configuration, language_);
          // All six texts go into one arg call, so a "%1" in a summary or an author's name stays
          // as typed. Each item keeps the position of its version, which the choice below relies
          // on.
          items.append(QStringLiteral("%1 — %2 — %3 — %4: %5 — %6")
                           .arg(local_time(version.time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                say(action_say(version.action), language_),
                                QString::fromStdString(version.short_id),
                                QString::fromStdString(version.author.name),
                                QString::fromStdString(version.summary), what));
        }
        const std::optional<int> chosen = dialogs_.choose_item(
            this, say(Say::restore_title, language_), say(Say::restore_label, language_).arg(serial), items);
        // The chosen index points into the same list the items were built from. The full id is
        // passed on, and restore_version reads the version anew and repeats its checks.
        if (chosen)
          restore_version(QString::fromStdString((*versions)[static_cast<std::size_t>(*chosen)].id));
      });
}

void MainWindow::ask_technician_name() {
  std::string current;
  try {
    // Read before asking, both to fill in the present name and so that a history that cannot be
    // opened is reported before the user types anything.
    current = device::open_history().author().name;
  } catch (const std::exception& e) {
    showMessage(ERROR_CAPTION,
                say(Say::history_unavailable, language_).arg(QString::fromStdString(e.what())));
    return;
  }
  const std::optional<QString> name =
      dialogs_.ask_text(this, say(Say::technician_title, language_), say(Say::technician_label, language_),
                        QString::fromStdString(current), false);
  // A cancelled dialog and a name of blanks alone both leave the stored name as it was.
  if (!name || name->trimmed().isEmpty()) return;
  try {
    device::open_history().set_author(name->trimmed().toStdString(), std::nullopt);
  } catch (const std::exception& e) {
    showMessage(ERROR_CAPTION,
                say(Say::history_unavailable, language_).arg(QString::fromStdString(e.what())));
    return;
  }
  log_said(Say::technician_saved, name->trimmed());
}

// Called at the start, after each recorded write and by the retry timer. syncing_ lets one sync
// run at a time, and sync_again_ remembers that another was asked for meanwhile. Both flags are
// touched only outside the background function, so they need no lock.
void MainWindow::sync_history(bool after_write) {
  if (syncing_) {
    // One sync at a time; the one running may have missed this version, so another follows it.
    sync_again_ = true;
    return;
  }
  syncing_ = true;
  // Cleared as the run starts, so it reflects only requests that come in during this run.
  sync_again_ = false;
  // After a write the shared copy lacks the new version until the sync ends. If the last run ended
  // as "off", there is nothing to lag behind, and the header is left alone.
  if (after_write && sync_shown_ != "off") show_sync(Json{{"state", "behind"}});
  history_keeper_->run<Json>(
      this,
      [] {
        try {
          // "off" covers both a missing history folder and a history without a remote. It is not a
          // failure, so no retry is started; the next write checks again.
          if (!std::filesystem::exists(device::history_folder())) return Json{{"state", "off"}};
          history::Repository history = device::open_history();
          if (!history.remote()) return Json{{"state", "off"}};
          history.sync(history.author());
          // The time is taken after the sync has returned, so it marks its end.
          return Json{{"state", "synced"}, {"time", utc_iso(history::Clock::now())}};
        } catch (const std::exception& e) {
          return Json{{"state", "failed"},
                      {"detail", words_of(Say::history_sync_failed, QString::fromStdString(e.what()))}};
        }
      },
      [this](Json state) {
        // Must come before the repeat below: with the flag still set, that call would only set
        // sync_again_ and return, and no later sync could start.
        syncing_ = false;
        show_sync(state);
        if (state["state"] == "failed") sync_retry_.start();
        // However many writes came in during the run, one more sync follows: three writes set the
        // same flag and lead to a single repeat.
        if (sync_again_) sync_history(false);
      });
}

void MainWindow::show_sync(const Json& state) {
  // Remembered for the next sync_history call, which uses it to decide whether to show "behind". A
  // page that has not defined set_history_sync ignores the script.
  sync_shown_ = state.value("state", std::string());
  run_script(QStringLiteral("window.set_history_sync && window.set_history_sync(") +
             QString::fromStdString(text::to_page_json(state)) + QStringLiteral(")"));
}

}  // namespace velk::app
