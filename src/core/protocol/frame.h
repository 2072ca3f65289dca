#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/protocol/bytes.h"
#include "core/protocol/message.h"

namespace velk::protocol {

class Cipher;

// Largest payload a built frame can carry: the length field of a built frame is one byte and also
// counts the message type code.
inline constexpr std::size_t MAX_PAYLOAD_SIZE = 254;

// Largest length field accepted on reading (a 4-byte length field can claim far more).
inline constexpr std::uint64_t MAX_MESSAGE_LENGTH = 1048576;

struct FrameFields {
  std::uint8_t type_code = 0;
  Number src = 0;
  Number dst = 0;
};

// One frame around a payload. `use_standard` selects the header with 1-byte addresses, otherwise the
// addresses take 2 bytes. Fails with a BuildError for a payload over MAX_PAYLOAD_SIZE bytes, an
// address that does not fit its header, or a cipher whose id the format byte cannot carry.
Bytes build_frame(const FrameFields& fields, ByteView payload, bool use_standard, Cipher* cipher = nullptr);

// Where the first frame signature at or after `from` begins; buffer.size() when there is none.
std::size_t find_frame_signature(ByteView buffer, std::size_t from);

struct Extracted {
  Bytes rest;                        // what the caller keeps for the next delivery
  std::unique_ptr<Message> message;  // null when no complete frame was found
};

struct ExtractedAll {
  Bytes rest;
  std::vector<std::unique_ptr<Message>> messages;
};

// Takes the first message out of received bytes. A buffer without a complete frame is no error: it
// gives no message and keeps what a later delivery may complete. Fails with MessageError when a frame
// cannot be decoded, and leaves the caller's bytes as they were.
Extracted extractFromBinary(ByteView buffer, bool use_standard, Cipher* cipher = nullptr);

// Takes every complete message out, in the order of their frames. Fails with MessageError at the first
// frame that cannot be decoded; the messages before it are not given back (they are still in the
// caller's bytes).
ExtractedAll extractAllFromBinary(ByteView buffer, bool use_standard, Cipher* cipher = nullptr);

// The same for a receive buffer that is kept between deliveries: the consumed bytes are removed from
// its front. Fails with MessageError as extractAllFromBinary does, and then the buffer stays untouched.
// Costs no copy of the bytes that are kept.
std::vector<std::unique_ptr<Message>> extractAllInPlace(Bytes& buffer, bool use_standard,
                                                        Cipher* cipher = nullptr);

}  // namespace velk::protocol
