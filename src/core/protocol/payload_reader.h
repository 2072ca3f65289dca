#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/protocol/bytes.h"

namespace velk::protocol {

// Fails with a MessageError when the payload is shorter than the fixed fields its decoder reads.
void require_size(ByteView payload, std::size_t minimum, std::string_view kind);

// A name from Windows-1251; a byte without a character fails with a MessageError, since a name
// must match exactly.
std::string decode_name(ByteView bytes, std::string_view kind);

}  // namespace velk::protocol
