#include "app/demo_mode.h"

#include <cstring>
#include <vector>

#include "device/simulated_backend.h"
#include "sim/controller.h"
#include "sim/environment.h"

namespace velk::app {

bool take_demo_option(int& argc, char** argv) {
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], DEMO_OPTION) == 0) {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  argv[argc] = nullptr;
  return found;
}

std::unique_ptr<device::HidBackend> demo_backend(const std::string& config_file) {
  sim::Identity identity;
  identity.vendor_id = sim::VENDOR_STANDARD;
  identity.serial_number = DEMO_SERIAL;
  auto controller = std::make_shared<sim::Controller>(identity, sim::controller_file_content(config_file));
  // A demo that lives: temperatures, pumps and the boiler move as an installation's do.
  controller->set_living(1);
  return std::make_unique<device::SimulatedBackend>(std::vector{std::move(controller)});
}

}  // namespace velk::app
