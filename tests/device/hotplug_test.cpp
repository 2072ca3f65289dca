// Controllers that come and go: the watcher's listings, the worker's connection to a chosen entry
// and its report of a controller that went away.
#include <gtest/gtest.h>

#include <QStringList>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "device/hotplug_watcher.h"
#include "device/sim_rig.h"

namespace velk::device {
namespace {

using namespace std::chrono_literals;
using test::make_controller;
using test::Rig;
using test::SignalLog;
using Lists = std::vector<std::vector<std::string>>;

// Collects what the watcher's signals deliver so that a test can wait for it. The mutex and
// condition of `log` guard both vectors.
struct Listings {
  SignalLog log;
  Lists lists;
  std::vector<std::string> failures;

  void watch(HotplugWatcher& watcher) {
    // A slot without a context object runs directly in the thread that emits, so what it writes
    // has to be locked. It holds `this`, so a Listings must neither move nor die while the watcher
    // can still emit.
    QObject::connect(&watcher, &HotplugWatcher::ports_listed, [this](const QStringList& ports) {
      std::vector<std::string> list;
      for (const QString& port : ports) list.push_back(port.toStdString());
      {
        const std::lock_guard lock(log.mutex);
        lists.push_back(std::move(list));
      }
      // Notified after the lock is released, so a woken waiter can take the mutex at once.
      log.changed.notify_all();
    });
    QObject::connect(&watcher, &HotplugWatcher::listing_failed, [this](const QString& why) {
      {
        const std::lock_guard lock(log.mutex);
        failures.push_back(why.toStdString());
      }
      log.changed.notify_all();
    });
  }
  // Compares the newest listing alone, order included, so earlier or repeated listings do no harm.
  // The empty check comes first because back() needs an element.
  bool wait_for_list(const std::vector<std::string>& expected) {
    return log.wait([&] { return !lists.empty() && lists.back() == expected; });
  }
};

TEST(HotplugWatcher, TheListingsFollowControllersPluggedInAndOut) {
  auto late = make_controller(8137, "LATE");
  // Unplugged before the watcher starts, so that the first listing can hold A alone.
  late->unplug();
  SimulatedBackend backend({make_controller(1155, "A"), late});
  HotplugWatcher watcher(backend, 5ms);
  Listings listings;
  listings.watch(watcher);
  watcher.start();
  const std::string a = "Velk controller (simulated)#A";
  const std::string b = "Velk controller (simulated)#LATE";
  EXPECT_TRUE(listings.wait_for_list({a}));
  // The backend order decides the list: A was given first, so the expected list is {a, b} even
  // though LATE appears second in time.
  late->plug_in();
  EXPECT_TRUE(listings.wait_for_list({a, b}));
  backend.controllers()[0]->unplug();
  EXPECT_TRUE(listings.wait_for_list({b}));
  watcher.stop();
}

// Refuses to list until told otherwise.
class RefusingBackend : public SimulatedBackend {
 public:
  using SimulatedBackend::SimulatedBackend;
  // Atomic because the test flips it while the watcher may be inside enumerate.
  std::atomic<bool> refusing = true;
  std::vector<HidDeviceInfo> enumerate(std::uint16_t vendor_id) override {
    // The text of the exception is what listing_failed must deliver, so the test looks for the
    // same words.
    if (refusing) throw HidError("listing refused");
    return SimulatedBackend::enumerate(vendor_id);
  }
};

TEST(HotplugWatcher, AFailureIsReportedOnceUntilAListingWorksAgain) {
  RefusingBackend backend({make_controller(1155, "A")});
  HotplugWatcher watcher(backend, 2ms);
  Listings listings;
  listings.watch(watcher);
  watcher.start();
  ASSERT_TRUE(listings.log.wait([&] { return !listings.failures.empty(); }));
  // At one listing every 2 ms this leaves room for about 25 refusals. Any repeated report would
  // break the exact comparison at the end.
  std::this_thread::sleep_for(50ms);
  backend.refusing = false;
  // The good listing has to be seen before refusing again. Otherwise the watcher might never
  // notice the recovery and would have no reason for a second report.
  ASSERT_TRUE(listings.wait_for_list({"Velk controller (simulated)#A"}));
  backend.refusing = true;
  ASSERT_TRUE(listings.log.wait([&] { return listings.failures.size() == 2; }));
  std::this_thread::sleep_for(50ms);
  // Stopped first, because the comparison below reads the failures without the mutex.
  watcher.stop();
  EXPECT_EQ(listings.failures, (std::vector<std::string>{"listing refused", "listing refused"}));
}

TEST(ConnectToEntry, AConnectionOvertakenByAnotherChoiceIsDropped) {
  Rig rig({make_controller(8137, "A"), make_controller(8137, "B")});
  // The port source answers B throughout, as if the choice had moved on before the worker got to
  // the request for A.
  rig.port = QStringLiteral("Velk#B");
  rig.worker.set_port_source([&] { return rig.port; });
  std::vector<std::string> connected;
  QObject::connect(&rig.worker, &MyWorker::device_connected,
                   [&](const QString& entry) { connected.push_back(entry.toStdString()); });
  rig.worker.connect2Entry(QStringLiteral("Velk#A"));
  rig.worker.connect2Entry(QStringLiteral("Velk#B"));
  EXPECT_EQ(connected, std::vector<std::string>{"Velk#B"});
  // Controller 0 got no state request, so the stale choice was dropped before anything was sent to
  // it.
  EXPECT_TRUE(rig.controller(0).texts().empty());
  EXPECT_EQ(rig.controller(1).texts(), std::vector<std::string>{"GETALLSTATES?"});
}

TEST(ConnectToEntry, AControllerThatGoesAwayIsReportedLostWithItsEntry) {
  Rig rig({make_controller(8137, "A")});
  std::vector<std::string> lost;
  QObject::connect(&rig.worker, &MyWorker::device_lost, [&](const QString& entry) {
    {
      const std::lock_guard lock(rig.log.mutex);
      lost.push_back(entry.toStdString());
    }
    rig.log.changed.notify_all();
  });
  rig.connect("A");
  rig.controller().unplug();
  ASSERT_TRUE(rig.log.wait([&] { return !lost.empty(); }));
  EXPECT_EQ(lost, std::vector<std::string>{"Velk#A"});
  // A controller closed on purpose is not lost.
  rig.controller().plug_in();
  // Connected again so that there is a live connection to close. Its deliberate end is the only
  // thing that could add a second entry to `lost`.
  rig.connect("A");
  rig.worker.disconnectFromDevice();
  // Gives a wrong report time to arrive, since an absent signal cannot be waited for.
  std::this_thread::sleep_for(50ms);
  const std::lock_guard lock(rig.log.mutex);
  EXPECT_EQ(lost.size(), 1u);
}

}  // namespace
}  // namespace velk::device
