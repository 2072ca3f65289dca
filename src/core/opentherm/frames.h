#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/json.h"

// 4-byte OpenTherm frames, big-endian: message type in bits 4 to 6 of byte 0, data id, HB, LB.
namespace velk::opentherm {

inline constexpr int MSG_TYPE_READ_DATA = 0;
inline constexpr int MSG_TYPE_WRITE_DATA = 1;
inline constexpr int MSG_TYPE_INVALID_DATA = 2;
inline constexpr int MSG_TYPE_READ_ACK = 4;
inline constexpr int MSG_TYPE_WRITE_ACK = 5;
inline constexpr int MSG_TYPE_DATA_INVALID = 6;
inline constexpr int MSG_TYPE_DATA_UNKNOWN = 7;

using Frame = std::array<std::uint8_t, 4>;

struct NamedValue {
  std::string_view varname;
  Json value;
};

// The register's varname and value; nothing for a data id outside the register table. A frame whose
// message type says the data is invalid or unknown gives null. Fails with OpenThermError when the frame
// is too short for what decoding needs.
std::optional<NamedValue> parse_frame(std::span<const std::uint8_t> frame);

// Varname to value in order of first appearance; a later frame of the same data id replaces the value.
Json parse_frames(std::span<const Frame> frames);

// A read-acknowledge frame for the value; nothing for an unknown varname. Fails with OpenThermError when
// the value does not fit the register's format or a byte falls outside 0 to 255.
std::optional<Frame> encode_frame(std::string_view varname, const Json& value);

// The frames of every known varname of the map, sorted bytewise (so by data id). Fails with
// OpenThermError when `values` is no map, and as encode_frame does for a value.
std::vector<Frame> encode_frames(const Json& values);

}  // namespace velk::opentherm
