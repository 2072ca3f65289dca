/*
 * Sums bytes and their complements in one pass; the single byte 0x01 gives 0xFE + 0x100 = 0x01FE.
 */
#include "core/protocol/zcrc16.h"

namespace velk::protocol {

std::uint16_t zcrc16(ByteView bytes) {
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  for (const std::uint8_t byte : bytes) {
    low = static_cast<std::uint16_t>(low + (0xFF - byte));
    high = static_cast<std::uint16_t>(high + byte);
  }
  return static_cast<std::uint16_t>(low + (high << 8));
}

}  // namespace velk::protocol
