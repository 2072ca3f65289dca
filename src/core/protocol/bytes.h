#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velk::protocol {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

// Every numeric field of a message, addresses included. Wider than any field on the wire, so that a
// value too large for its field is caught when the frame is built instead of being cut short.
using Number = std::uint64_t;

Bytes to_bytes(std::string_view chars);
std::string_view as_chars(ByteView bytes);

// Two lower-case hexadecimal digits per byte, separated by single spaces.
std::string to_hex(ByteView bytes);

// Lower-case hexadecimal with a "0x" prefix and no leading zeros, as handles and type codes print.
std::string hex_number(Number value);

// Little-endian unsigned integers; the caller has checked that the bytes are there.
std::uint16_t read_u16(ByteView bytes, std::size_t offset);
std::uint32_t read_u32(ByteView bytes, std::size_t offset);

}  // namespace velk::protocol
