#include "core/protocol/frame.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/protocol/build_error.h"
#include "core/protocol/cipher.h"
#include "core/protocol/message_errors.h"
#include "core/protocol/message_registry.h"
#include "core/protocol/zcrc16.h"

namespace velk::protocol {
namespace {

constexpr std::array<std::uint8_t, 3> SIGNATURE = {0x02, 0x52, 0x76};
constexpr std::uint8_t CLEAR_FORMAT = 0x02;
constexpr std::uint8_t CIPHER_ID_BITS = 0x0D;
constexpr std::uint8_t WIDE_LENGTH_BIT = 0x40;
constexpr std::size_t FORMAT_OFFSET = 3;
constexpr std::size_t ADDRESS_OFFSET = 4;
constexpr std::size_t CHECKSUM_SIZE = 2;

std::size_t address_size(bool use_standard) {
  return use_standard ? 1 : 2;
}

// Fails with BuildError when the address does not fit the header.
void append_address(Bytes& frame, Number address, bool use_standard, const char* which) {
  const Number max = use_standard ? 0xFF : 0xFFFF;
  if (address > max) {
    throw BuildError(std::string(which) + " address " + std::to_string(address) + " does not fit the " +
                     (use_standard ? "standard" : "wide-address") + " header (0 to " + std::to_string(max) +
                     ")");
  }
  for (std::size_t i = 0; i < address_size(use_standard); ++i) {
    frame.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
  }
}

// The reader takes the cipher id from bits 0, 2 and 3 of the format byte while the writer stores
// 2 + id, so only some ids come back as written; any other id would make the peer misread the frame
// (for some ids even as one with a 4-byte length field). Fails with BuildError for such an id.
void check_cipher_id(unsigned id) {
  if (id > 0xFF - CLEAR_FORMAT || ((CLEAR_FORMAT + id) & CIPHER_ID_BITS) != id) {
    throw BuildError("cipher id " + std::to_string(id) + " cannot be carried in the format byte");
  }
}

// Fails with BuildError when the cipher changed the length.
Bytes checked_cipher_output(Bytes output, std::size_t expected_size) {
  if (output.size() != expected_size) {
    throw BuildError("the cipher changed the length of the frame from " + std::to_string(expected_size) +
                     " to " + std::to_string(output.size()) + " bytes");
  }
  return output;
}

// Where the frame after a step of extraction leaves the buffer: the offset from which the caller
// keeps its bytes, and the message when one was complete.
struct Step {
  std::size_t keep_from = 0;
  std::unique_ptr<Message> message;
};

std::size_t find_signature(ByteView buffer, std::size_t from) {
  const auto* data = buffer.data();
  std::size_t pos = from;
  while (pos + SIGNATURE.size() <= buffer.size()) {
    const void* hit = std::memchr(data + pos, SIGNATURE[0], buffer.size() - pos);
    if (hit == nullptr) break;
    pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    if (pos + SIGNATURE.size() > buffer.size()) break;
    if (data[pos + 1] == SIGNATURE[1] && data[pos + 2] == SIGNATURE[2]) return pos;
    ++pos;
  }
  return buffer.size();
}

void warn_invalid_checksum(std::uint16_t stored, std::uint16_t computed, ByteView frame) {
  char line[64];
  std::snprintf(line, sizeof line, "Invalid CRC: got %02X %02X, should be %02X %02X\n", stored & 0xFF,
                stored >> 8, computed & 0xFF, computed >> 8);
  // One write, so that the two lines stay together when several threads extract at once.
  const std::string text = line + ("Decrypted bytes: " + to_hex(frame) + "\n");
  std::fwrite(text.data(), 1, text.size(), stderr);
}

// Fails with InvalidCRC, EmptyMessage or UnknownMessageType, or with the MessageError of the kind's decoder.
std::unique_ptr<Message> decode_frame(ByteView frame, std::size_t code_offset, std::uint64_t length,
                                      bool use_standard) {
  const std::size_t payload_end = code_offset + length;
  const std::uint16_t stored = read_u16(frame, payload_end);
  const std::uint16_t computed = zcrc16(frame.subspan(ADDRESS_OFFSET, payload_end - ADDRESS_OFFSET));
  if (stored != computed) {
    warn_invalid_checksum(stored, computed, frame);
    throw InvalidCRC();
  }
  if (length == 0) throw EmptyMessage();

  const std::uint8_t code = frame[code_offset];
  const RegisteredKind* kind = find_message_kind(code);
  if (kind == nullptr) throw UnknownMessageType(code);
  auto message = kind->decode(frame.subspan(code_offset + 1, length - 1));

  const std::size_t width = address_size(use_standard);
  message->dst = use_standard ? frame[ADDRESS_OFFSET] : read_u16(frame, ADDRESS_OFFSET);
  message->src = use_standard ? frame[ADDRESS_OFFSET + width] : read_u16(frame, ADDRESS_OFFSET + width);
  return message;
}

// Fails with MessageTooLarge, UnexpectedEncryptionAlg or another MessageError when the frame cannot be
// decoded.
Step extract_step(ByteView buffer, std::size_t from, bool use_standard, Cipher* cipher) {
  const std::size_t start = find_signature(buffer, from);
  if (start == buffer.size()) {
    // A signature split between two deliveries is found once the rest arrives.
    return {std::max(from, buffer.size() >= 2 ? buffer.size() - 2 : 0), nullptr};
  }
  const ByteView tail = buffer.subspan(start);
  if (tail.size() <= FORMAT_OFFSET) return {start, nullptr};

  const std::uint8_t format = tail[FORMAT_OFFSET];
  const unsigned cipher_id = format & CIPHER_ID_BITS;
  const std::size_t length_offset = ADDRESS_OFFSET + 2 * address_size(use_standard);
  const std::size_t length_size = (format & WIDE_LENGTH_BIT) ? 4 : 1;
  const std::size_t code_offset = length_offset + length_size;
  if (tail.size() < code_offset) return {start, nullptr};

  const std::uint64_t length = length_size == 4 ? read_u32(tail, length_offset) : tail[length_offset];
  // Tested before waiting for the rest: a huge length would otherwise stall the buffer unseen.
  if (length > MAX_MESSAGE_LENGTH) throw MessageTooLarge(length);
  const std::size_t frame_size = code_offset + length + CHECKSUM_SIZE;
  if (tail.size() < frame_size) return {start, nullptr};

  const unsigned expected_id = cipher != nullptr ? cipher->id() : 0;
  if (cipher_id != expected_id) {
    throw UnexpectedEncryptionAlg(cipher_id, cipher != nullptr ? std::to_string(expected_id) : "");
  }

  const ByteView frame = tail.first(frame_size);
  if (cipher == nullptr) return {start + frame_size, decode_frame(frame, code_offset, length, use_standard)};

  Bytes clear(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(code_offset));
  const Bytes decrypted = cipher->decrypt(frame.subspan(code_offset));
  if (decrypted.size() != frame_size - code_offset) {
    throw MessageError("the cipher changed the length of the frame");
  }
  clear.insert(clear.end(), decrypted.begin(), decrypted.end());
  return {start + frame_size, decode_frame(clear, code_offset, length, use_standard)};
}

// Runs the steps until one gives no message; `keep_from` is where the caller's remaining bytes start.
std::vector<std::unique_ptr<Message>> extract_all(ByteView buffer, bool use_standard, Cipher* cipher,
                                                  std::size_t& keep_from) {
  std::vector<std::unique_ptr<Message>> messages;
  std::size_t from = 0;
  for (;;) {
    Step step = extract_step(buffer, from, use_standard, cipher);
    from = step.keep_from;
    if (!step.message) break;
    messages.push_back(std::move(step.message));
  }
  keep_from = from;
  return messages;
}

Bytes copy_from(ByteView buffer, std::size_t offset) {
  return Bytes(buffer.begin() + static_cast<std::ptrdiff_t>(offset), buffer.end());
}

}  // namespace

std::size_t find_frame_signature(ByteView buffer, std::size_t from) {
  return find_signature(buffer, from);
}

Bytes build_frame(const FrameFields& fields, ByteView payload, bool use_standard, Cipher* cipher) {
  if (payload.size() > MAX_PAYLOAD_SIZE) {
    throw BuildError("payload of " + std::to_string(payload.size()) +
                     " bytes does not fit a frame (at most " + std::to_string(MAX_PAYLOAD_SIZE) + ")");
  }
  if (cipher != nullptr) check_cipher_id(cipher->id());

  Bytes frame(SIGNATURE.begin(), SIGNATURE.end());
  frame.reserve(SIGNATURE.size() + 1 + 4 + 2 + payload.size() + CHECKSUM_SIZE);
  frame.push_back(static_cast<std::uint8_t>(CLEAR_FORMAT + (cipher != nullptr ? cipher->id() : 0)));
  append_address(frame, fields.dst, use_standard, "destination");
  append_address(frame, fields.src, use_standard, "source");
  frame.push_back(static_cast<std::uint8_t>(payload.size() + 1));
  frame.push_back(fields.type_code);
  frame.insert(frame.end(), payload.begin(), payload.end());
  const std::uint16_t checksum = zcrc16(ByteView(frame).subspan(ADDRESS_OFFSET));
  frame.push_back(static_cast<std::uint8_t>(checksum & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(checksum >> 8));

  if (cipher != nullptr) {
    const std::size_t head = ADDRESS_OFFSET + 2 * address_size(use_standard) + 1;
    const std::size_t secret_size = frame.size() - head;
    const Bytes secret = checked_cipher_output(cipher->encrypt(ByteView(frame).subspan(head)), secret_size);
    std::copy(secret.begin(), secret.end(), frame.begin() + static_cast<std::ptrdiff_t>(head));
  }
  return frame;
}

Extracted extractFromBinary(ByteView buffer, bool use_standard, Cipher* cipher) {
  Step step = extract_step(buffer, 0, use_standard, cipher);
  return {copy_from(buffer, step.keep_from), std::move(step.message)};
}

ExtractedAll extractAllFromBinary(ByteView buffer, bool use_standard, Cipher* cipher) {
  std::size_t keep_from = 0;
  auto messages = extract_all(buffer, use_standard, cipher, keep_from);
  return {copy_from(buffer, keep_from), std::move(messages)};
}

std::vector<std::unique_ptr<Message>> extractAllInPlace(Bytes& buffer, bool use_standard, Cipher* cipher) {
  std::size_t keep_from = 0;
  auto messages = extract_all(buffer, use_standard, cipher, keep_from);
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(keep_from));
  return messages;
}

}  // namespace velk::protocol
