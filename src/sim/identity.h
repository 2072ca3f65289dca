#pragma once

#include <cstdint>
#include <string>

namespace velk::sim {

inline constexpr std::uint16_t VENDOR_WIDE = 1155;      // talks with the wide-address header
inline constexpr std::uint16_t VENDOR_STANDARD = 8137;  // talks with the standard header

// What the USB host sees of a controller.
struct Identity {
  std::uint16_t vendor_id = VENDOR_STANDARD;
  std::uint16_t product_id = 0x5750;
  std::string product_name = "Velk controller (simulated)";
  std::string serial_number = "SIM001";

  bool use_standard() const { return vendor_id == VENDOR_STANDARD; }
  std::string path() const { return "sim:" + serial_number; }
};

}  // namespace velk::sim
