#pragma once

#include "device/hid_backend.h"

namespace velk::device {

// Where the udev rule that gives a logged-in user access to the controllers is installed.
inline constexpr const char* UDEV_RULE_FILE = "70-velk-controllers.rules";
inline constexpr const char* UDEV_RULE_FOLDER = "/usr/lib/udev/rules.d/";

// USB controllers through hidapi (hidraw on Linux).
class HidapiBackend : public HidBackend {
 public:
  HidapiBackend();
  ~HidapiBackend() override;
  HidapiBackend(const HidapiBackend&) = delete;
  HidapiBackend& operator=(const HidapiBackend&) = delete;

  std::vector<HidDeviceInfo> enumerate(std::uint16_t vendor_id) override;
  // Fails with HidError when the device cannot be opened (no permission: the udev rule is named).
  std::unique_ptr<HidDevice> open(const HidDeviceInfo& info, ReportHandler on_report,
                                  DeviceErrorHandler on_error) override;
};

}  // namespace velk::device
