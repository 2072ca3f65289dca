// The window's side of the controller link: the port list, the state poll, the progress and the
// buttons that start a workflow. Every device operation is a job on the worker's thread; what a click
// leads to is the controller session's to say (main_window_session.cpp).
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <exception>
#include <utility>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/window_texts.h"
#include "app/window_words.h"
#include "core/parser/config_document.h"
#include "device/backups.h"
#include "device/hotplug_watcher.h"
#include "device/my_worker.h"
#include "device/transport.h"
#include "device/worker_thread.h"

namespace velk::app {
namespace {

// Whether a document holds neither objects nor settings: written, it would wipe the controller.
bool holds_nothing(const Json& document) {
  if (!document.is_object()) return true;
  if (parser::object_count(document) > 0) return false;
  for (const auto& [key, value] : document.items()) {
    if (key == "counters" || key == "unknown") continue;
    if (!value.is_array() || !value.empty()) return false;
  }
  return true;
}

Say reason_of(device::BackupReason reason) {
  switch (reason) {
    case device::BackupReason::write:
      return Say::reason_write;
    case device::BackupReason::firmware:
      return Say::reason_firmware;
    case device::BackupReason::restore:
      return Say::reason_restore;
    case device::BackupReason::unknown:
      break;
  }
  return Say::reason_unknown;
}

}  // namespace

void MainWindow::connect_device_signals() {
  using device::MyWorker;
  auto* worker = worker_.get();
  constexpr auto queued = Qt::QueuedConnection;
  auto* progress = form_object<QProgressBar>("progressBar");
  connect(worker, &MyWorker::device_is_ready, this, &MainWindow::enableButtons, queued);
  connect(worker, &MyWorker::init_progressbar, this, &MainWindow::initProgressbar, queued);
  connect(
      worker, &MyWorker::set_progressbar_value, progress,
      [progress](double value) { progress->setValue(static_cast<int>(value)); }, queued);
  connect(worker, &MyWorker::hide_progressbar, progress, &QProgressBar::hide, queued);
  connect(worker, &MyWorker::text_message_received, this, &MainWindow::on_text_message_received, queued);
  connect_session_events();
  connect(form_object<QPushButton>("cancelTransfer"), &QPushButton::clicked, this,
          &MainWindow::cancel_transfer);
  connect(form_object<QAction>("restoreFromBackup"), &QAction::triggered, this,
          &MainWindow::restore_from_backup);
  update_transfer_controls();
}

void MainWindow::update_transfer_controls() {
  const bool idle = session().idle();
  const bool transferring = session().transferring();
  form_object<QPushButton>("loadFromUsb")->setEnabled(idle && device_ready_);
  form_object<QPushButton>("saveToUsb")->setEnabled(idle && device_ready_);
  form_object<QPushButton>("updatePorts")->setEnabled(idle);
  form_object<QComboBox>("portSelection")->setEnabled(idle);
  for (const char* action :
       {"loadFirmware", "saveConfigFromDevice", "restoreFromBackup", "copyFromController"})
    form_object<QAction>(action)->setEnabled(idle);
  auto* cancel = form_object<QPushButton>("cancelTransfer");
  cancel->setVisible(transferring);
  cancel->setEnabled(transferring);
}

void MainWindow::cancel_transfer() {
  if (!session().transferring()) return;
  form_object<QPushButton>("cancelTransfer")->setEnabled(false);
  run_session(session::event::CancelRequested{});
}

QString MainWindow::port() const {
  const std::lock_guard lock(port_mutex_);
  return port_;
}

void MainWindow::set_port(const QString& port) {
  const std::lock_guard lock(port_mutex_);
  port_ = port;
}

void MainWindow::updatePortsCombo() {
  // A refresh reconnects, which would cut a running transfer off.
  if (!session().idle()) return;
  // Controllers are listed on the watcher's thread only: the answer comes back as on_ports_refreshed.
  hotplug_->list_now();
}

void MainWindow::on_ports_refreshed(const QStringList& ports) {
  if (!session().idle()) return;
  all_velk_ports_ = ports;
  // Clearing a list that held entries selects nothing, and the first entry added is selected: each
  // change connects, so a refresh closes the open controller and connects the first one found.
  auto* combo = form_object<QComboBox>("portSelection");
  combo->clear();
  for (const QString& entry : all_velk_ports_) {
    combo->addItem(entry);
    qInfo("%s", qUtf8Printable(entry));
  }
}

void MainWindow::selectionChanged() {
  choose_port(form_object<QComboBox>("portSelection")->currentText());
}

void MainWindow::enableButtons() {
  device_ready_ = true;
  update_transfer_controls();
}

void MainWindow::requestServicePassword() {
  ask_login(false);
}

void MainWindow::time() {
  // A controller that is gone is not asked every 10 seconds: it is reconnected when it comes back.
  // A transfer has the controller to itself.
  if (port().isEmpty() || link_ == Link::none || link_ == Link::disconnected || session().transferring())
    return;
  thread_->put_job(&device::MyWorker::request_all_states, worker_.get());
}

void MainWindow::loadFromUsbClicked() {
  run_session(session::event::ReadRequested{});
}

void MainWindow::saveToUsbClicked() {
  ask_page_for_config(&MainWindow::saveConfig2Device);
}

void MainWindow::saveConfig2Device(const Json& result) {
  // Anything but [document, commands] is no answer the page gives; nothing is sent then.
  if (shown_page_error(result) || !result.is_array() || result.size() != 2) return;
  const std::optional<QByteArray> bytes = config_bytes_of(result[0]);
  if (!bytes) return;
  run_session(session::event::WriteRequested{
      bytes->toStdString(), result[1].is_array() ? result[1] : Json::array(), holds_nothing(result[0])});
}

void MainWindow::onLoadFirmware() {
  if (!session().idle()) return;
  const QString path = dialogs_.open_firmware_name(this);
  if (path.isEmpty()) return;
  session::event::FirmwareRequested request;
  request.path = path.toStdString();
  request.file_name = QFileInfo(path).fileName().toStdString();
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    request.size = static_cast<std::uint64_t>(file.size());
  } else {
    request.unreadable = say(Say::cannot_read, language_).toStdString() + request.path + ": " +
                         file.errorString().toStdString();
  }
  run_session(request);
}

void MainWindow::initProgressbar(double total) {
  auto* progress = form_object<QProgressBar>("progressBar");
  progress->setMinimum(0);
  progress->setMaximum(static_cast<int>(total));
  progress->setValue(0);
  progress->show();
}

void MainWindow::restore_from_backup() {
  if (!session().idle()) return;
  const QString entry = port();
  const QString serial = QString::fromStdString(port_serial());
  if (entry.isEmpty() || !device_ready_) {
    showMessage(ERROR_CAPTION, say(Say::no_controller, language_));
    return;
  }
  // A controller without a serial number cannot be told from another: its backups could be anyone's.
  if (serial.isEmpty()) {
    showMessage(ERROR_CAPTION, say(Say::no_serial_number, language_));
    return;
  }
  // The history is where backups are kept now; the backup files serve a history that has none.
  restore_from_history(serial);
}

void MainWindow::restore_from_backup_files(const QString& serial) {
  const std::vector<device::Backup> backups = device::list_backups(serial);
  if (backups.empty()) {
    showMessage(ERROR_CAPTION, say(Say::no_backups, language_).arg(serial));
    return;
  }
  QStringList items;
  for (const device::Backup& backup : backups) {
    const QString when = backup.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString what = backup.reads_as_configuration
                             ? say(Say::backup_objects, language_).arg(backup.object_count)
                             : say(Say::not_a_configuration, language_);
    items.append(QStringLiteral("%1 — %2 — %3 — %4 — %5 %6")
                     .arg(when, say(reason_of(backup.reason), language_), backup.serial, what)
                     .arg(backup.size)
                     .arg(say(Say::bytes, language_)));
  }
  const std::optional<int> chosen = dialogs_.choose_item(
      this, say(Say::restore_title, language_), say(Say::restore_label, language_).arg(serial), items);
  if (!chosen) return;
  const device::Backup& backup = backups[static_cast<std::size_t>(*chosen)];
  QByteArray bytes;
  try {
    bytes = read_whole_file(backup.path);
  } catch (const FileError& e) {
    showMessage(ERROR_CAPTION,
                say(Say::cannot_read_file, language_).arg(backup.path, QString::fromStdString(e.what())));
    return;
  }
  // After the restore the editor holds what the controller holds: its own edits would be replaced.
  if (!may_replace_document()) return;
  run_session(session::event::RestoreRequested{
      bytes.toStdString(),
      backup.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()});
}

void MainWindow::save_config_from_device() {
  run_session(session::event::SaveToDiskRequested{});
}

}  // namespace velk::app
