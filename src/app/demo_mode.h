#pragma once

#include <memory>
#include <string>

#include "device/hid_backend.h"

namespace velk::app {

// "--demo": velk-utility starts with one simulated controller instead of USB, so that a newcomer sees
// the whole tool at work without hardware.
inline constexpr const char* DEMO_OPTION = "--demo";
inline constexpr const char* DEMO_SERIAL = "DEMO";

// Whether the option is among the arguments; it is taken out, so that Qt never sees it.
bool take_demo_option(int& argc, char** argv);

// One simulated controller whose "0:config.txt" starts as `config_file` (UTF-8 or Windows-1251); it
// accepts every service password. Fails with std::runtime_error when the file cannot be held.
std::unique_ptr<device::HidBackend> demo_backend(const std::string& config_file);

}  // namespace velk::app
