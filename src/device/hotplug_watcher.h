#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/hid_backend.h"

namespace velk::device {

// How often the controllers are listed: a technician plugging one in sees it within about a second.
inline constexpr std::chrono::milliseconds HOTPLUG_INTERVAL{1000};

// Lists the controllers again and again on a thread of its own, so that the window follows them as they
// are plugged in and out without ever waiting for the host interface. The window connects its signals
// queued. The program lists controllers here and nowhere else: the worker finds the controller it
// connects in the last listing (find), so the host interface is never listed from two threads.
class HotplugWatcher : public QObject {
  Q_OBJECT

 public:
  explicit HotplugWatcher(HidBackend& backend, std::chrono::milliseconds interval = HOTPLUG_INTERVAL);
  // Stops and waits for a listing in progress.
  ~HotplugWatcher() override;

  void start();
  void stop();
  // Takes effect from the next wait on.
  void set_interval(std::chrono::milliseconds interval);
  // Lists at once; the result comes as ports_refreshed. Callable from any thread.
  void list_now();
  // The controller with this serial number as the last listing found it; none when it was not listed.
  // Callable from any thread.
  std::optional<HidDeviceInfo> find(const std::string& serial) const;

 signals:
  // After every listing: the port entries ("name#serial") as get_all_velks_com gives them. Sent also when
  // nothing changed, so that a controller that dropped out and came back between two listings is seen.
  void ports_listed(const QStringList& ports);
  // The listing list_now asked for.
  void ports_refreshed(const QStringList& ports);
  // A listing failed; the same failure again is not repeated until a listing has worked.
  void listing_failed(const QString& why);

 private:
  void run();

  HidBackend& backend_;
  std::atomic<std::chrono::milliseconds> interval_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool refresh_wanted_ = false;
  std::vector<HidDeviceInfo> listed_;
  std::thread thread_;
};

}  // namespace velk::device
