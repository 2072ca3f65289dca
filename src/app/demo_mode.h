#pragma once

#include <memory>
#include <optional>
#include <string>

#include "device/hid_backend.h"

namespace velk::sim {
class Controller;
}

namespace velk::app {

// "--demo": velk-utility starts with one simulated controller instead of USB, so that a newcomer sees
// the whole tool at work without hardware. "--demo BUNDLE.zip": the controller is a support bundle's site.
inline constexpr const char* DEMO_OPTION = "--demo";
inline constexpr const char* DEMO_SERIAL = "DEMO";

struct DemoChoice {
  bool on = false;
  std::optional<std::string> bundle;  // the path as given, when a bundle follows the option
};

// Whether the option is among the arguments, and the bundle that follows it (an argument ending in
// ".zip"); both are taken out, so that Qt never sees them.
DemoChoice take_demo_option(int& argc, char** argv);

// One simulated controller whose "0:config.txt" starts as `config_file` (UTF-8 or Windows-1251); it
// accepts every service password. Fails with std::runtime_error when the file cannot be held.
std::unique_ptr<device::HidBackend> demo_backend(const std::string& config_file);

// The site of a support bundle as a simulated controller: named after the bundle's serial (DEMO when it
// has none), holding its configuration (secrets as their markers) and answering every state request
// with the bundle's states. Fails with std::runtime_error saying why the file is no bundle.
std::shared_ptr<sim::Controller> bundle_demo_controller(const std::string& bundle_path);

// The backend through which the window finds one simulated controller.
std::unique_ptr<device::HidBackend> demo_backend_of(std::shared_ptr<sim::Controller> controller);

}  // namespace velk::app
