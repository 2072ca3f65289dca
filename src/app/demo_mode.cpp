/*
 * Sets up a simulated controller in place of a USB one, from the command line to the backend.
 * take_demo_option strips the option from argv; the controller is then built either from a
 * configuration file, with moving values, or from a support bundle, with fixed states. Both kinds
 * can be wrapped by demo_backend_of, which hands them out as a HidBackend.
 */
#include "app/demo_mode.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "app/config_file.h"
#include "bundle/support_bundle.h"
#include "device/simulated_backend.h"
#include "sim/controller.h"
#include "sim/environment.h"

namespace velk::app {

std::unique_ptr<device::HidBackend> demo_backend_of(std::shared_ptr<sim::Controller> controller) {
  return std::make_unique<device::SimulatedBackend>(std::vector{std::move(controller)});
}

DemoChoice take_demo_option(int& argc, char** argv) {
  DemoChoice choice;
  // The write position for arguments that stay; argv[0] is always kept. For {app, --demo,
  // site.zip, -x} the result is {app, -x} with argc 2 and the bundle site.zip.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], DEMO_OPTION) == 0) {
      choice.on = true;
      // The match is case-sensitive, and the increment skips the path so that it is not kept as an
      // ordinary argument.
      if (i + 1 < argc && std::string_view(argv[i + 1]).ends_with(".zip")) choice.bundle = argv[++i];
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  // Keeps the C rule that argv ends in a null pointer; kept never exceeds the old argc, so the
  // slot exists.
  argv[argc] = nullptr;
  return choice;
}

std::unique_ptr<device::HidBackend> demo_backend(const std::string& config_file) {
  sim::Identity identity;
  identity.vendor_id = sim::VENDOR_STANDARD;
  identity.serial_number = DEMO_SERIAL;
  auto controller = std::make_shared<sim::Controller>(identity, sim::controller_file_content(config_file));
  // A demo that lives: temperatures, pumps and the boiler move as an installation's do.
  controller->set_living(1);
  return demo_backend_of(std::move(controller));
}

std::shared_ptr<sim::Controller> bundle_demo_controller(const std::string& bundle_path) {
  bundle::OpenedBundle opened;
  try {
    opened = bundle::open_support_bundle(read_whole_file(QString::fromStdString(bundle_path)).toStdString());
  } catch (const std::exception& e) {
    // Reading and unpacking fail with different types; both leave here as one type, with the path
    // in front of the reason.
    throw std::runtime_error(bundle_path + ": " + e.what());
  }
  sim::Identity identity;
  identity.vendor_id = sim::VENDOR_STANDARD;
  identity.serial_number = opened.serial.empty() ? DEMO_SERIAL : opened.serial;
  // The site as support received it: its states stand still where the technician saw them.
  auto controller = std::make_shared<sim::Controller>(identity, opened.configuration);
  controller->set_state_snapshot(std::move(opened.state_lines));
  return controller;
}

}  // namespace velk::app
