/*
 * Polls for attached controllers on a background thread and emits their port entries. The loop
 * sleeps on a condition variable until the interval ends or list_now or stop wakes it, lists with
 * the lock released, stores the result for find and then signals. One mutex guards both flags and
 * the last listing.
 */
#include "device/hotplug_watcher.h"

#include <exception>
#include <string>
#include <utility>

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
  // Joined without the lock, because run has to take it again before it can see stopping_ and
  // return.
  if (thread_.joinable()) thread_.join();
}

void HotplugWatcher::set_interval(std::chrono::milliseconds interval) {
  interval_ = interval;
  wake_.notify_all();
}

void HotplugWatcher::list_now() {
  {
    const std::lock_guard lock(mutex_);
    refresh_wanted_ = true;
  }
  wake_.notify_all();
}

std::optional<HidDeviceInfo> HotplugWatcher::find(const std::string& serial) const {
  const std::lock_guard lock(mutex_);
  for (const HidDeviceInfo& info : listed_) {
    if (info.serial_number == serial) return info;
  }
  return std::nullopt;
}

void HotplugWatcher::run() {
  std::string last_failure;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    // With 1000 ms the first listing comes a second after start, and a list_now 200 ms into the
    // wait ends it there. A request made during a listing keeps its flag set, so the next wait
    // returns at once.
    wake_.wait_for(lock, interval_.load(), [this] { return stopping_ || refresh_wanted_; });
    if (stopping_) return;
    const bool refresh = std::exchange(refresh_wanted_, false);
    lock.unlock();
    try {
      std::vector<HidDeviceInfo> found = list_controllers(backend_);
      QStringList ports;
      for (const HidDeviceInfo& info : found) ports.append(QString::fromStdString(port_entry(info)));
      {
        // Stored before the signal goes out, so a receiver that calls find gets this listing or a
        // newer one.
        const std::lock_guard keep(mutex_);
        listed_ = std::move(found);
      }
      last_failure.clear();
      if (refresh) {
        emit ports_refreshed(ports);
      } else {
        emit ports_listed(ports);
      }
    } catch (const std::exception& e) {
      if (e.what() != last_failure) {
        last_failure = e.what();
        emit listing_failed(QString::fromStdString(last_failure));
      }
      // A refresh that cannot list still answers: with no controllers, as before.
      if (refresh) emit ports_refreshed({});
    }
    lock.lock();
  }
}

}  // namespace velk::device
