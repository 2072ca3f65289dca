/*
 * Decodes 4-byte frames into named JSON values and encodes such values back into frames. Both
 * directions find the register in the shared table, by data id or by varname, and call the decoder
 * or encoder held in its entry. The batch functions skip whatever the table does not know, but an
 * exception from a single frame or value ends the whole batch.
 */
#include "core/opentherm/frames.h"

#include <algorithm>

#include "core/opentherm/opentherm_error.h"
#include "core/opentherm/registers.h"

namespace velk::opentherm {
namespace {

// Fails with OpenThermError when the frame is too short for the byte.
std::uint8_t byte_at(std::span<const std::uint8_t> frame, std::size_t index) {
  if (index >= frame.size())
    throw OpenThermError("OpenTherm frame too short: " + std::to_string(frame.size()));
  return frame[index];
}

// Fails with OpenThermError, naming the varname, when the value falls outside 0 to 255.
std::uint8_t checked_byte(std::int64_t value, std::string_view varname) {
  if (value < 0 || value > 255) {
    throw OpenThermError("OpenTherm value of '" + std::string(varname) +
                         "' gives a byte outside 0 to 255: " + std::to_string(value));
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

std::optional<NamedValue> parse_frame(std::span<const std::uint8_t> frame) {
  // The id is looked up before anything else is read, so two bytes are enough for an unknown id or
  // for a message type that carries no valid data.
  const OpenThermRegister* entry = register_by_id(byte_at(frame, 1));
  if (entry == nullptr) return std::nullopt;
  // The mask drops the top bit of byte 0: 0xC0 shifts to 12 and becomes 4, a read acknowledgement.
  const int message_type = (byte_at(frame, 0) >> 4) & 7;
  if (message_type == MSG_TYPE_DATA_INVALID || message_type == MSG_TYPE_DATA_UNKNOWN) {
    return NamedValue{entry->varname, nullptr};
  }
  return NamedValue{entry->varname, entry->format(byte_at(frame, 2), byte_at(frame, 3))};
}

Json parse_frames(std::span<const Frame> frames) {
  Json values = Json::object();
  for (const Frame& frame : frames) {
    if (auto decoded = parse_frame(frame)) values[std::string(decoded->varname)] = std::move(decoded->value);
  }
  return values;
}

std::optional<Frame> encode_frame(std::string_view varname, const Json& value) {
  const OpenThermRegister* entry = register_by_name(varname);
  if (entry == nullptr) return std::nullopt;
  const DataBytes bytes = entry->encoder(value);
  // For "cs" and 21.5 the encoder gives 21 and 128, so the frame is {64, 1, 21, 128}.
  return Frame{MSG_TYPE_READ_ACK << 4, checked_byte(entry->id, varname), checked_byte(bytes.hb, varname),
               checked_byte(bytes.lb, varname)};
}

std::vector<Frame> encode_frames(const Json& values) {
  if (!values.is_object()) throw OpenThermError("OpenTherm values are not a map");
  std::vector<Frame> frames;
  for (const auto& [varname, value] : values.items()) {
    if (auto frame = encode_frame(varname, value)) frames.push_back(*frame);
  }
  // Byte 0 is the same in all of them, so the data id decides the order, whatever order the map
  // had.
  std::sort(frames.begin(), frames.end());
  return frames;
}

}  // namespace velk::opentherm
