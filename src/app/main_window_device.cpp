// The window's side of the controller link: the port list, the login, the state poll and the file
// transfers. Every device operation is a job on the worker's thread; the worker answers with queued
// signals, so everything here runs on the GUI thread and never waits for the controller.
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <exception>
#include <utility>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/window_texts.h"
#include "device/backups.h"
#include "device/my_worker.h"
#include "device/transport.h"
#include "device/worker_thread.h"

namespace velk::app {

void MainWindow::connect_device_signals() {
  using device::MyWorker;
  auto* worker = worker_.get();
  constexpr auto queued = Qt::QueuedConnection;
  auto* progress = form_object<QProgressBar>("progressBar");
  connect(worker, &MyWorker::device_is_ready, this, &MainWindow::enableButtons, queued);
  connect(worker, &MyWorker::config_is_ready, this, &MainWindow::on_config_loaded, queued);
  connect(worker, &MyWorker::config_is_saved, this, &MainWindow::on_config_saved, queued);
  connect(worker, &MyWorker::init_progressbar, this, &MainWindow::initProgressbar, queued);
  connect(
      worker, &MyWorker::set_progressbar_value, progress,
      [progress](double value) { progress->setValue(static_cast<int>(value)); }, queued);
  connect(worker, &MyWorker::hide_progressbar, progress, &QProgressBar::hide, queued);
  connect(worker, &MyWorker::firmware_is_programmed, this, &MainWindow::on_firmware_is_programmed, queued);
  connect(worker, &MyWorker::text_message_received, this, &MainWindow::on_text_message_received, queued);
  connect(worker, &MyWorker::failed, this, &MainWindow::on_config_processing_failed, queued);
  connect(worker, &MyWorker::transfer_abandoned, this, &MainWindow::on_transfer_abandoned, queued);
  connect(worker, &MyWorker::controller_changed_since_read, this,
          &MainWindow::on_controller_changed_since_read, queued);
  // Where the backup went and that a save was verified belong in the journal beside the failures.
  connect(
      worker, &MyWorker::transfer_note, this, [this](const QString& note) { log_event(note, note); }, queued);
  connect(form_object<QPushButton>("cancelTransfer"), &QPushButton::clicked, this,
          &MainWindow::cancel_transfer);
  connect(form_object<QAction>("restoreFromBackup"), &QAction::triggered, this,
          &MainWindow::restore_from_backup);
  update_transfer_controls();
}

void MainWindow::begin_transfer() {
  transfer_running_ = true;
  update_transfer_controls();
}

void MainWindow::end_transfer() {
  transfer_running_ = false;
  update_transfer_controls();
}

void MainWindow::update_transfer_controls() {
  const bool idle = !transfer_running_;
  form_object<QPushButton>("loadFromUsb")->setEnabled(idle && device_ready_);
  form_object<QPushButton>("saveToUsb")->setEnabled(idle && device_ready_);
  form_object<QPushButton>("updatePorts")->setEnabled(idle);
  form_object<QComboBox>("portSelection")->setEnabled(idle);
  for (const char* action : {"loadFirmware", "saveConfigFromDevice", "restoreFromBackup"})
    form_object<QAction>(action)->setEnabled(idle);
  auto* cancel = form_object<QPushButton>("cancelTransfer");
  cancel->setVisible(transfer_running_);
  cancel->setEnabled(transfer_running_);
}

void MainWindow::cancel_transfer() {
  if (!transfer_running_) return;
  form_object<QPushButton>("cancelTransfer")->setEnabled(false);
  thread_->put_job(&device::MyWorker::cancelTransfer, worker_.get());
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
  if (transfer_running_) return;
  std::vector<std::string> entries;
  try {
    entries = device::get_all_velks_com(*backend_);
  } catch (const std::exception& e) {
    on_config_processing_failed(QStringLiteral("PORTS: ") + QString::fromStdString(e.what()));
  }
  all_velk_ports_.clear();
  for (const auto& entry : entries) all_velk_ports_.append(QString::fromStdString(entry));
  // Clearing a list that held entries selects nothing, and the first entry added is selected: each
  // change connects, so a refresh closes the open controller and connects the first one found.
  auto* ports = form_object<QComboBox>("portSelection");
  ports->clear();
  for (const QString& entry : all_velk_ports_) {
    ports->addItem(entry);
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
  if (port().isEmpty() || link_ == Link::none || link_ == Link::disconnected || transfer_running_) return;
  thread_->put_job(&device::MyWorker::request_all_states, worker_.get());
}

void MainWindow::loadFromUsbClicked() {
  if (transfer_running_) return;
  begin_transfer();
  thread_->put_job(&device::MyWorker::loadFromDevice, worker_.get());
}

void MainWindow::on_config_loaded(const QByteArray& bytes) {
  if (compare_document_) {
    compared_with_controller(bytes);
    return;
  }
  if (apply_check_) {
    checked_before_apply(bytes);
    return;
  }
  if (apply_rebase_) {
    end_apply_read();
    end_transfer();
    controller_file_.emplace(port_serial(), bytes);
    return;
  }
  controller_file_.emplace(port_serial(), bytes);
  // Saved, this configuration is proposed under the controller's serial number and today's date.
  const QString serial = port().section(QLatin1Char('#'), 1);
  save_name_ = (serial.isEmpty() ? QStringLiteral("config") : serial) + QLatin1Char('_') +
               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
  passConfigInJS(QString::fromStdString(controller_file_text(bytes)));
  const QString controller = QString::fromStdString(port_serial());
  log_event(QStringLiteral("Прочитано из контроллера ") + controller,
            QStringLiteral("Read from controller ") + controller);
  end_transfer();
  thread_->put_job(&device::MyWorker::request_all_states, worker_.get());
}

void MainWindow::saveToUsbClicked() {
  ask_page_for_config(&MainWindow::saveConfig2Device);
}

void MainWindow::saveConfig2Device(const Json& result) {
  // Anything but [document, commands] is no answer the page gives; nothing is sent then.
  if (shown_page_error(result) || !result.is_array() || result.size() != 2) return;
  const std::optional<QByteArray> bytes = config_bytes_of(result[0]);
  if (!bytes || transfer_running_) return;
  begin_transfer();
  page_write_ = *bytes;
  // A document read from this controller goes back only over the file it was read from.
  const std::string target = port_serial();
  if (controller_file_ && controller_file_->first == target &&
      source_.kind == DocumentSource::Kind::controller && source_.serial == target) {
    thread_->put_job(&device::MyWorker::saveToDeviceUnlessChanged, worker_.get(), *bytes,
                     controller_file_->second);
  } else {
    thread_->put_job(&device::MyWorker::saveToDevice, worker_.get(), *bytes);
  }
  // The worker refuses commands while it transfers: they follow the save.
  commands_after_save_.clear();
  if (result[1].is_array()) {
    for (const Json& command : result[1]) commands_after_save_.push_back(command);
  }
}

void MainWindow::on_config_saved() {
  end_transfer();
  const QString controller = QString::fromStdString(port_serial());
  log_event(QStringLiteral("Записано в контроллер ") + controller,
            QStringLiteral("Written to controller ") + controller);
  // The controller now holds the page's document (a restored backup is no document of the page's).
  if (!page_write_.isEmpty()) controller_file_.emplace(port_serial(), std::exchange(page_write_, {}));
  for (const Json& command : std::exchange(commands_after_save_, {}))
    thread_->put_job(&device::MyWorker::sendCommand, worker_.get(), command);
  if (dialogs_.ask_yes_no(this, CONFIRMATION_CAPTION,
                          QStringLiteral("Настройки сохранены. Перезагрузить устройство?"))) {
    thread_->put_job(&device::MyWorker::sendRebootRequest, worker_.get());
    log_event(QStringLiteral("Перезагрузка контроллера ") + controller,
              QStringLiteral("Restarting controller ") + controller);
  }
}

void MainWindow::onLoadFirmware() {
  if (transfer_running_) return;
  const QString path = dialogs_.open_firmware_name(this);
  if (path.isEmpty()) return;
  begin_transfer();
  thread_->put_job(&device::MyWorker::programFirmware, worker_.get(), path);
}

void MainWindow::initProgressbar(double total) {
  auto* progress = form_object<QProgressBar>("progressBar");
  progress->setMinimum(0);
  progress->setMaximum(static_cast<int>(total));
  progress->setValue(0);
  progress->show();
}

void MainWindow::on_firmware_is_programmed() {
  end_transfer();
  const QString controller = QString::fromStdString(port_serial());
  log_event(QStringLiteral("Прошивка установлена в контроллер ") + controller,
            QStringLiteral("Firmware installed on controller ") + controller);
  showMessage(CONFIRMATION_CAPTION, QStringLiteral("Устройство перепрошито. Перезагружается."));
}

void MainWindow::on_transfer_abandoned(const QString& report) {
  // The journal has the same line already (the worker's `failed`); the box makes sure it is seen, and the
  // buttons come back so that the technician can try again.
  form_object<QProgressBar>("progressBar")->hide();
  end_transfer();
  // What a broken write left on the controller is no file the page read: the next write is not held up
  // by it.
  if (!std::exchange(page_write_, {}).isEmpty()) controller_file_.reset();
  if (!commands_after_save_.empty()) {
    commands_after_save_.clear();
    on_config_processing_failed(QStringLiteral("SAVE TO DEVICE: команды страницы не отправлены"));
  }
  showMessage(ERROR_CAPTION, report);
}

void MainWindow::restore_from_backup() {
  if (transfer_running_) return;
  const QString entry = port();
  if (entry.isEmpty() || !device_ready_) {
    showMessage(ERROR_CAPTION, QStringLiteral("Контроллер не подключён"));
    return;
  }
  QString serial;
  try {
    serial = QString::fromStdString(device::serial_of_port(entry.toStdString()));
  } catch (const std::exception& e) {
    showMessage(ERROR_CAPTION, QString::fromStdString(e.what()));
    return;
  }
  const std::vector<device::Backup> backups = device::list_backups(serial);
  if (backups.empty()) {
    showMessage(ERROR_CAPTION, QStringLiteral("Резервных копий контроллера %1 нет").arg(serial));
    return;
  }
  QStringList items;
  for (const device::Backup& backup : backups) {
    items.append(QStringLiteral("%1 — %2 байт")
                     .arg(backup.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                     .arg(backup.size));
  }
  const std::optional<int> chosen = dialogs_.choose_item(
      this, QStringLiteral("Восстановить из резервной копии"),
      QStringLiteral("Резервные копии контроллера %1, новые первыми:").arg(serial), items);
  if (!chosen) return;
  QFile file(backups[static_cast<std::size_t>(*chosen)].path);
  if (!file.open(QIODevice::ReadOnly)) {
    showMessage(ERROR_CAPTION,
                QStringLiteral("Не удалось прочитать файл %1: %2").arg(file.fileName(), file.errorString()));
    return;
  }
  const QByteArray bytes = file.readAll();
  on_config_processing_failed(QStringLiteral("RESTORE: ") + file.fileName());
  begin_transfer();
  commands_after_save_.clear();
  page_write_.clear();
  controller_file_.reset();
  thread_->put_job(&device::MyWorker::saveToDevice, worker_.get(), bytes);
}

void MainWindow::save_config_from_device() {
  if (transfer_running_) return;
  end_saving_to_file();
  // Connected after the window's own handler, so the page has the configuration before the dialog.
  save_file_on_ready_ = connect(
      worker_.get(), &device::MyWorker::config_is_ready, this,
      [this](const QByteArray& bytes) {
        end_saving_to_file();
        const QString path = dialogs_.save_file_name(this, save_name_);
        if (path.isEmpty() || !written_or_said_why(path, bytes)) return;
        const QString shown = QDir::toNativeSeparators(path);
        log_event(QStringLiteral("Конфигурация контроллера сохранена в файл ") + shown,
                  QStringLiteral("Controller configuration saved to file ") + shown);
        showMessage(CONFIRMATION_CAPTION, QStringLiteral("Настройки сохранены в файл ") + path);
      },
      Qt::QueuedConnection);
  save_file_on_failed_ = connect(
      worker_.get(), &device::MyWorker::failed, this, [this](const QString&) { end_saving_to_file(); },
      Qt::QueuedConnection);
  begin_transfer();
  thread_->put_job(&device::MyWorker::loadFromDevice, worker_.get());
}

void MainWindow::end_saving_to_file() {
  disconnect(save_file_on_ready_);
  disconnect(save_file_on_failed_);
  save_file_on_ready_ = {};
  save_file_on_failed_ = {};
}

}  // namespace velk::app
