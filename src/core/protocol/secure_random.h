#pragma once

#include <cstddef>

#include "core/protocol/bytes.h"

namespace velk::protocol {

// Bytes from the operating system's cryptographically secure source (getrandom on Linux,
// BCryptGenRandom on Windows). Fails with std::system_error when the source is unavailable.
Bytes secure_random_bytes(std::size_t count);

}  // namespace velk::protocol
