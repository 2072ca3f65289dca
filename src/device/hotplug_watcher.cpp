#include "device/hotplug_watcher.h"

#include <exception>
#include <string>

#include "device/transport.h"

namespace velk::device {

HotplugWatcher::HotplugWatcher(HidBackend& backend, std::chrono::milliseconds interval)
    : backend_(backend), interval_(interval) {}

HotplugWatcher::~HotplugWatcher() {
  stop();
}

void HotplugWatcher::start() {
  const std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this] { run(); });
}

void HotplugWatcher::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void HotplugWatcher::set_interval(std::chrono::milliseconds interval) {
  interval_ = interval;
  wake_.notify_all();
}

void HotplugWatcher::run() {
  std::string last_failure;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, interval_.load(), [this] { return stopping_; });
    if (stopping_) return;
    lock.unlock();
    try {
      QStringList ports;
      for (const std::string& entry : get_all_velks_com(backend_))
        ports.append(QString::fromStdString(entry));
      last_failure.clear();
      emit ports_listed(ports);
    } catch (const std::exception& e) {
      if (e.what() != last_failure) {
        last_failure = e.what();
        emit listing_failed(QString::fromStdString(last_failure));
      }
    }
    lock.lock();
  }
}

}  // namespace velk::device
