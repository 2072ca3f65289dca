/*
 * Presents in-process controllers as HID devices. A write runs the controller on the calling
 * thread. The reports it answers with pass through push() into a queue, each stamped with the time
 * it is due, and the device's own reader thread hands them to the report handler. One mutex guards
 * the queue, the flags and the answering time, and it is released around the controller and the
 * handlers. Closing detaches from the controller, wakes the reader and joins it.
 */
#include "device/simulated_backend.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace velk::device {
namespace {

using Clock = std::chrono::steady_clock;

HidDeviceInfo info_of(const sim::Controller& controller) {
  const sim::Identity& identity = controller.identity();
  return {identity.vendor_id, identity.product_id, identity.product_name, identity.serial_number,
          identity.path()};
}

class SimulatedDevice : public HidDevice {
 public:
  SimulatedDevice(std::shared_ptr<sim::Controller> controller, ReportHandler on_report,
                  DeviceErrorHandler on_error)
      : controller_(std::move(controller)),
        info_(info_of(*controller_)),
        on_report_(std::move(on_report)),
        on_error_(std::move(on_error)) {
    controller_->attach([this](protocol::Bytes report) { push(std::move(report)); },
                        [this] {
                          // Only flags the loss: read_loop() first delivers the reports still
                          // queued, then calls the error handler.
                          const std::lock_guard lock(mutex_);
                          gone_ = true;
                          wake_.notify_all();
                        });
    reader_ = std::thread([this] { read_loop(); });
  }

  ~SimulatedDevice() override { close(); }

  const HidDeviceInfo& info() const override { return info_; }

  void write_report(protocol::ByteView report) override {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) throw HidError("the device is closed");
    }
    // The controller answers on its own processor: the time the simulation takes to build an answer on
    // ours is not part of the link, so every report of the answer leaves when the request arrived.
    {
      const std::lock_guard lock(mutex_);
      answering_since_ = Clock::now();
    }
    // Called without mutex_: push() locks it, so an answer pushed from inside this call would
    // deadlock.
    try {
      controller_->receive_report(report);
    } catch (const sim::Unplugged& e) {
      const std::lock_guard lock(mutex_);
      // Cleared on failure too, or later unprompted reports would be dated from this request.
      answering_since_.reset();
      throw HidError(e.what());
    }
    const std::lock_guard lock(mutex_);
    answering_since_.reset();
  }

  void close() override {
    {
      const std::lock_guard lock(mutex_);
      // After a close() made on the reader thread the reader is still joinable, so a later close()
      // from another thread gets past this check and joins it.
      if (stopping_ && !reader_.joinable()) return;
      stopping_ = true;
    }
    controller_->detach();
    wake_.notify_all();
    // A handler may call close() on the reader thread, which cannot join itself; it leaves its
    // loop once the handler returns.
    if (reader_.joinable() && reader_.get_id() != std::this_thread::get_id()) reader_.join();
  }

 private:
  struct Pending {
    Clock::time_point due;
    protocol::Bytes report;
  };

  void push(protocol::Bytes report) {
    const auto latency = latency_;
    bool was_empty = false;
    {
      const std::lock_guard lock(mutex_);
      was_empty = queue_.empty();
      // With a latency of 2000 µs, a report built 700 µs into an answer is due 2000 µs after the
      // request, not 2700. A report sent outside a request counts from now.
      queue_.push_back({answering_since_.value_or(Clock::now()) + latency, std::move(report)});
    }
    // Behind other reports this one changes nothing the reader waits for; waking it for every piece of a
    // streamed answer would cost a thread switch each.
    if (was_empty) wake_.notify_all();
  }

  void read_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || gone_ || !queue_.empty(); });
      // Stopping comes before the queue: reports not yet delivered are dropped.
      if (stopping_) return;
      if (queue_.empty()) {  // gone, and everything already on the way has arrived
        lock.unlock();
        on_error_("the controller was unplugged");
        return;
      }
      const Clock::time_point due = queue_.front().due;
      if (Clock::now() < due) {
        // Only stopping ends this wait early. New reports go to the back, so the front one stays
        // the next to deliver.
        wake_.wait_until(lock, due, [this] { return stopping_; });
        continue;
      }
      protocol::Bytes report = std::move(queue_.front().report);
      queue_.pop_front();
      // Unlocked so that the handler can write to or close this device; stopping_ is checked again
      // on the next round.
      lock.unlock();
      on_report_(report);
      lock.lock();
    }
  }

  std::shared_ptr<sim::Controller> controller_;
  const HidDeviceInfo info_;
  const ReportHandler on_report_;
  const DeviceErrorHandler on_error_;
  // Read once, when the device is opened; it needs controller_ declared, and so initialised,
  // before it.
  const std::chrono::microseconds latency_ = controller_->faults().latency;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  std::optional<Clock::time_point> answering_since_;
  bool stopping_ = false;
  bool gone_ = false;
  std::thread reader_;
};

}  // namespace

SimulatedBackend::SimulatedBackend(std::vector<std::shared_ptr<sim::Controller>> controllers)
    : controllers_(std::move(controllers)) {}

std::vector<HidDeviceInfo> SimulatedBackend::enumerate(std::uint16_t vendor_id) {
  std::vector<HidDeviceInfo> found;
  for (const auto& controller : controllers_) {
    if (controller->identity().vendor_id == vendor_id && controller->plugged())
      found.push_back(info_of(*controller));
  }
  return found;
}

std::unique_ptr<HidDevice> SimulatedBackend::open(const HidDeviceInfo& info, ReportHandler on_report,
                                                  DeviceErrorHandler on_error) {
  for (const auto& controller : controllers_) {
    if (controller->identity().path() != info.path) continue;
    // An unplugged controller fails with the same HidError as an unknown path.
    if (!controller->plugged()) break;
    return std::make_unique<SimulatedDevice>(controller, std::move(on_report), std::move(on_error));
  }
  throw HidError("no such device: " + info.path);
}

}  // namespace velk::device
