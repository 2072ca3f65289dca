// The lifecycle of the link to the selected controller: one connection per choice, one login per
// connection, controllers that are unplugged or restart and come back, and the header's view of it.
#include <QComboBox>
#include <QSignalBlocker>
#include <QTimer>
#include <exception>
#include <string>
#include <utility>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/page_call_queue.h"
#include "app/script_calls.h"
#include "app/window_words.h"
#include "core/protocol/controller_texts.h"
#include "device/hotplug_watcher.h"
#include "device/my_worker.h"
#include "device/transport.h"
#include "device/worker_thread.h"

#ifndef VELK_DEFAULT_SERVICE_PASSWORD
#error "VELK_DEFAULT_SERVICE_PASSWORD is a build setting"
#endif

namespace velk::app {

std::string serial_of(const QString& entry) {
  return device::serial_of_port_or_empty(entry.toStdString());
}

namespace {

// The listed entry of the controller with this entry's serial number; empty when it is not listed.
QString listed_entry_of(const QStringList& ports, const QString& entry) {
  const std::string serial = serial_of(entry);
  if (serial.empty()) return {};
  for (const QString& port : ports) {
    if (serial_of(port) == serial) return port;
  }
  return {};
}

const char* link_name(Link link) {
  switch (link) {
    case Link::disconnected:
      return "disconnected";
    case Link::connected:
      return "connected";
    case Link::logged_in:
      return "logged_in";
    case Link::none:
      break;
  }
  return "none";
}

}  // namespace

void MainWindow::start_watching_controllers() {
  hotplug_ = std::make_unique<device::HotplugWatcher>(*backend_);
  connect(hotplug_.get(), &device::HotplugWatcher::ports_listed, this, &MainWindow::on_ports_listed,
          Qt::QueuedConnection);
  connect(hotplug_.get(), &device::HotplugWatcher::ports_refreshed, this, &MainWindow::on_ports_refreshed,
          Qt::QueuedConnection);
  connect(
      hotplug_.get(), &device::HotplugWatcher::listing_failed, this,
      [this](const QString& why) {
        session::Failure failure;
        failure.step = session::Step::ports;
        failure.detail = why.toStdString();
        report_failure(failure, false);
      },
      Qt::QueuedConnection);
  // A connection finds its controller in the watcher's last listing: nothing else lists them.
  worker_->set_device_lookup(
      [watcher = hotplug_.get()](const std::string& serial) { return watcher->find(serial); });
  auto* worker = worker_.get();
  connect(worker, &device::MyWorker::device_connected, this, &MainWindow::on_device_connected,
          Qt::QueuedConnection);
  connect(worker, &device::MyWorker::device_lost, this, &MainWindow::on_device_lost, Qt::QueuedConnection);
  hotplug_->start();
}

void MainWindow::choose_port(const QString& entry) {
  const QString previous = port();
  if (!entry.isEmpty() && !previous.isEmpty() && serial_of(entry) != serial_of(previous) &&
      !may_replace_document()) {
    auto* combo = form_object<QComboBox>("portSelection");
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(combo->findText(previous));
    return;
  }
  set_port(entry);
  run_session(session::event::ControllerChosen{serial_of(entry)});
  queue_connection();
}

void MainWindow::queue_connection() {
  reconnect_wanted_ = false;
  login_again_ = false;
  set_link(port().isEmpty() ? Link::none : Link::disconnected);
  if (connection_queued_) return;
  connection_queued_ = true;
  // Clearing and filling the list changes the selection several times in one go: the connection is
  // made once, to the entry selected when the changes are over.
  QTimer::singleShot(0, this, [this] {
    connection_queued_ = false;
    thread_->put_job(&device::MyWorker::connect2Entry, worker_.get(), port());
  });
}

void MainWindow::on_device_connected(const QString& entry) {
  // A connection that another choice has overtaken: the job for that one follows.
  if (entry != port()) return;
  set_link(Link::connected);
  run_session(session::event::ControllerConnected{serial_of(entry)});
  record_event(trends::EventKind::connected);
  const auto remembered = session_passwords_.find(serial_of(entry));
  if (std::exchange(login_again_, false) && remembered != session_passwords_.end()) {
    offered_password_ = remembered->second;
    thread_->put_job(&device::MyWorker::sendServicePassword, worker_.get(), remembered->second);
    return;
  }
  ask_login(false);
}

void MainWindow::on_device_lost(const QString& entry) {
  if (entry != port()) return;
  run_session(session::event::ControllerLost{serial_of(entry)});
  record_event(trends::EventKind::gone);
  qInfo("controller lost: %s", qUtf8Printable(entry));
  set_link(Link::disconnected);
  reconnect_wanted_ = true;
}

void MainWindow::on_ports_listed(const QStringList& ports) {
  auto* combo = form_object<QComboBox>("portSelection");
  const QString wanted = port();
  const QString listed = listed_entry_of(ports, wanted);
  if (ports != all_velk_ports_) {
    for (const QString& entry : ports) {
      if (!all_velk_ports_.contains(entry)) qInfo("plugged in: %s", qUtf8Printable(entry));
    }
    all_velk_ports_ = ports;
    // The list follows the controllers without connecting anything by itself.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(ports);
    combo->setCurrentIndex(ports.indexOf(listed));
  }
  if (wanted.isEmpty()) {
    // Nothing was chosen yet: the first controller plugged in is connected, as at start-up.
    if (!ports.isEmpty()) combo->setCurrentIndex(0);
    return;
  }
  if (listed.isEmpty()) {
    // One listing without it is no proof it is gone (the host interface also lists nothing when it
    // fails), and during a transfer the transfer itself hears of an unplugged controller: a second
    // listing in a row, outside a transfer, disconnects it.
    if (++missed_listings_ < 2 || session().transferring()) return;
    if (link_ != Link::disconnected) {
      qInfo("unplugged: %s", qUtf8Printable(wanted));
      set_link(Link::disconnected);
      run_session(session::event::ControllerLost{serial_of(wanted)});
      thread_->put_job(&device::MyWorker::disconnectFromDevice, worker_.get());
    }
    reconnect_wanted_ = true;
    return;
  }
  missed_listings_ = 0;
  if (reconnect_wanted_ && link_ == Link::disconnected) {
    // The same controller is back (after its restart, say): connected again and logged in with the
    // password it took before, without asking.
    reconnect_wanted_ = false;
    login_again_ = true;
    set_port(listed);
    run_session(session::event::ControllerChosen{serial_of(listed)});
    qInfo("reconnecting: %s", qUtf8Printable(listed));
    thread_->put_job(&device::MyWorker::connect2Entry, worker_.get(), listed);
  }
}

void MainWindow::ask_login(bool denied) {
  QString label = say(Say::login_controller, language_) + port() + QLatin1Char('\n');
  if (denied) label += say(Say::login_denied, language_) + QLatin1Char('\n');
  label += QStringLiteral("Service password:");
  const std::optional<QString> password = dialogs_.ask_text(
      this, QStringLiteral("Login"), label, QStringLiteral(VELK_DEFAULT_SERVICE_PASSWORD), true);
  if (!password) return;
  offered_password_ = *password;
  thread_->put_job(&device::MyWorker::sendServicePassword, worker_.get(), *password);
}

void MainWindow::on_login_answer(const QString& text) {
  const std::string serial = serial_of(port());
  if (text == QLatin1String(protocol::LOGIN_DENIED)) {
    session_passwords_.erase(serial);
    offered_password_.reset();
    set_link(Link::connected);
    ask_login(true);
    return;
  }
  if (offered_password_) session_passwords_[serial] = *std::exchange(offered_password_, std::nullopt);
  set_link(Link::logged_in);
  record_event(trends::EventKind::login);
}

void MainWindow::set_link(Link link) {
  const QString entry = port();
  if (link != link_) qInfo("controller %s: %s", qUtf8Printable(entry), link_name(link));
  link_ = link;
  Json connection = Json::object();
  connection["entry"] = entry.toStdString();
  connection["state"] = link_name(link);
  run_script(set_connection_script(connection));
}

}  // namespace velk::app
