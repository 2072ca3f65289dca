// The window's side of the controller link: the port list, the login, the state poll and the file
// transfers. Every device operation is a job on the worker's thread; the worker answers with queued
// signals, so everything here runs on the GUI thread and never waits for the controller.
#include <QComboBox>
#include <QDate>
#include <QProgressBar>
#include <QPushButton>
#include <exception>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/window_texts.h"
#include "core/text/cp1251.h"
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
  form_object<QPushButton>("loadFromUsb")->setEnabled(true);
  form_object<QPushButton>("saveToUsb")->setEnabled(true);
}

void MainWindow::requestServicePassword() {
  ask_login(false);
}

void MainWindow::time() {
  // A controller that is gone is not asked every 10 seconds: it is reconnected when it comes back.
  if (port().isEmpty() || link_ == Link::none || link_ == Link::disconnected) return;
  thread_->put_job(&device::MyWorker::request_all_states, worker_.get());
}

void MainWindow::loadFromUsbClicked() {
  form_object<QPushButton>("loadFromUsb")->setEnabled(false);
  thread_->put_job(&device::MyWorker::loadFromDevice, worker_.get());
}

void MainWindow::on_config_loaded(const QByteArray& bytes) {
  // Saved, this configuration is proposed under the controller's serial number and today's date.
  const QString serial = port().section(QLatin1Char('#'), 1);
  save_name_ = (serial.isEmpty() ? QStringLiteral("config") : serial) + QLatin1Char('_') +
               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
  passConfigInJS(QString::fromStdString(
      text::cp1251_decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                          text::UndefinedByte::drop)));
  form_object<QPushButton>("loadFromUsb")->setEnabled(true);
  thread_->put_job(&device::MyWorker::request_all_states, worker_.get());
}

void MainWindow::saveToUsbClicked() {
  ask_page_for_config(&MainWindow::saveConfig2Device);
}

void MainWindow::saveConfig2Device(const Json& result) {
  // Anything but [document, commands] is no answer the page gives; nothing is sent then.
  if (shown_page_error(result) || !result.is_array() || result.size() != 2) return;
  const std::optional<QByteArray> bytes = config_bytes_of(result[0]);
  if (!bytes) return;
  form_object<QPushButton>("saveToUsb")->setEnabled(false);
  thread_->put_job(&device::MyWorker::saveToDevice, worker_.get(), *bytes);
  if (result[1].is_array()) {
    for (const Json& command : result[1])
      thread_->put_job(&device::MyWorker::sendCommand, worker_.get(), command);
  }
}

void MainWindow::on_config_saved() {
  form_object<QPushButton>("saveToUsb")->setEnabled(true);
  if (dialogs_.ask_yes_no(this, CONFIRMATION_CAPTION,
                          QStringLiteral("Настройки сохранены. Перезагрузить устройство?"))) {
    thread_->put_job(&device::MyWorker::sendRebootRequest, worker_.get());
  }
}

void MainWindow::onLoadFirmware() {
  const QString path = dialogs_.open_firmware_name(this);
  if (path.isEmpty()) return;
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
  showMessage(CONFIRMATION_CAPTION, QStringLiteral("Устройство перепрошито. Перезагружается."));
}

void MainWindow::on_transfer_abandoned() {
  // The controller stopped answering or the transfer broke: let the technician try again.
  form_object<QProgressBar>("progressBar")->hide();
  if (!device_ready_) return;
  form_object<QPushButton>("loadFromUsb")->setEnabled(true);
  form_object<QPushButton>("saveToUsb")->setEnabled(true);
}

void MainWindow::save_config_from_device() {
  end_saving_to_file();
  // Connected after the window's own handler, so the page has the configuration before the dialog.
  save_file_on_ready_ = connect(
      worker_.get(), &device::MyWorker::config_is_ready, this,
      [this](const QByteArray& bytes) {
        end_saving_to_file();
        const QString path = dialogs_.save_file_name(this, save_name_);
        if (path.isEmpty() || !written_or_said_why(path, bytes)) return;
        showMessage(CONFIRMATION_CAPTION, QStringLiteral("Настройки сохранены в файл ") + path);
      },
      Qt::QueuedConnection);
  save_file_on_failed_ = connect(
      worker_.get(), &device::MyWorker::failed, this, [this](const QString&) { end_saving_to_file(); },
      Qt::QueuedConnection);
  thread_->put_job(&device::MyWorker::loadFromDevice, worker_.get());
}

void MainWindow::end_saving_to_file() {
  disconnect(save_file_on_ready_);
  disconnect(save_file_on_failed_);
  save_file_on_ready_ = {};
  save_file_on_failed_ = {};
}

}  // namespace velk::app
