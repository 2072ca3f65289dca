#pragma once

#include <cstdint>

#include "core/protocol/bytes.h"

namespace velk::protocol {

// The frame checksum: the low byte sums the complements of the bytes, the high byte the bytes
// themselves, and the carry out of the low sum runs into the high byte.
std::uint16_t zcrc16(ByteView bytes);

}  // namespace velk::protocol
