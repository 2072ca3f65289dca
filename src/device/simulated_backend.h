#pragma once

#include <memory>
#include <vector>

#include "device/hid_backend.h"
#include "sim/controller.h"

namespace velk::device {

// Simulated controllers behind the same seam as USB: a report the host writes reaches the controller at
// once, its answers come back on the device's reader thread after the controller's latency.
class SimulatedBackend : public HidBackend {
 public:
  explicit SimulatedBackend(std::vector<std::shared_ptr<sim::Controller>> controllers);

  std::vector<HidDeviceInfo> enumerate(std::uint16_t vendor_id) override;
  // Fails with HidError when no simulated controller has that path.
  std::unique_ptr<HidDevice> open(const HidDeviceInfo& info, ReportHandler on_report,
                                  DeviceErrorHandler on_error) override;

  const std::vector<std::shared_ptr<sim::Controller>>& controllers() const { return controllers_; }

 private:
  std::vector<std::shared_ptr<sim::Controller>> controllers_;
};

}  // namespace velk::device
