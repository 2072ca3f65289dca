/*
 * Picks the backend for the whole process on first use: simulated controllers when the environment
 * gives a list of them, the HID one otherwise. Later calls return the same object.
 */
#include <memory>
#include <mutex>

#include "device/hid_backend.h"
#include "device/hidapi_backend.h"
#include "device/simulated_backend.h"
#include "sim/environment.h"

namespace velk::device {

HidBackend& default_backend() {
  static std::once_flag made;
  static std::unique_ptr<HidBackend> backend;
  std::call_once(made, [] {
    std::optional<std::vector<std::shared_ptr<sim::Controller>>> controllers;
    try {
      controllers = sim::controllers_from_environment();
    } catch (const std::exception& e) {
      // Throwing leaves the once_flag unset, so the next call tries again.
      throw DeviceError(sim::SIMULATOR_VARIABLE, e.what());
    }
    if (controllers) {
      backend = std::make_unique<SimulatedBackend>(std::move(*controllers));
    } else {
      backend = std::make_unique<HidapiBackend>();
    }
  });
  return *backend;
}

}  // namespace velk::device
