#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/protocol/bytes.h"
#include "device/device_errors.h"

namespace velk::device {

// One HID device as enumeration describes it.
struct HidDeviceInfo {
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::string product_name;
  std::string serial_number;
  std::string path;  // what `open` needs to find the device again
};

// A failure of the USB side: a device that cannot be opened, a report that cannot be sent.
class HidError : public DeviceError {
 public:
  explicit HidError(const std::string& text) : DeviceError("USB", text) {}
};

// An open device. Its reader thread delivers every input report until the device is closed or goes away.
class HidDevice {
 public:
  virtual ~HidDevice() = default;
  virtual const HidDeviceInfo& info() const = 0;
  // Sends one output report (64 bytes, report id first). Fails with HidError when the device is closed,
  // gone or refuses the report.
  virtual void write_report(protocol::ByteView report) = 0;
  // Stops the reader thread and waits for it; afterwards no handler runs. Safe to call twice.
  virtual void close() = 0;

  // Keeps the reports of one frame together when frames go out from two threads.
  std::mutex& send_lock() { return send_lock_; }

 private:
  std::mutex send_lock_;
};

// Every input report, report id first; runs on the device's reader thread.
using ReportHandler = std::function<void(protocol::ByteView report)>;
// The device stopped delivering (unplugged, read failure); runs once on the reader thread.
using DeviceErrorHandler = std::function<void(const std::string& what)>;

// The seam between the device worker and the USB HID host interface.
class HidBackend {
 public:
  virtual ~HidBackend() = default;
  // The devices with that vendor id, in the order the host interface gives them. A backend may fail with
  // HidError when the host interface cannot list them; the hot-plug watcher reports that and goes on.
  virtual std::vector<HidDeviceInfo> enumerate(std::uint16_t vendor_id) = 0;
  // Fails with HidError when the device cannot be opened, naming what to do when the system refuses
  // access.
  virtual std::unique_ptr<HidDevice> open(const HidDeviceInfo& info, ReportHandler on_report,
                                          DeviceErrorHandler on_error) = 0;
};

// The backend of this process: the simulated controllers when VELK_SIMULATOR is set, else the USB
// controllers through hidapi. Made on first use; fails with DeviceError when VELK_SIMULATOR cannot
// be read.
HidBackend& default_backend();

}  // namespace velk::device
