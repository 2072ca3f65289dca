/*
 * Encodes, decodes and prints the messages that write to a numbered file, and their response. The
 * write without acknowledgement inherits payload and text from SimpleFileWrite and adds only its
 * own decoder. Decoded messages keep both addresses at 0.
 */
#include "core/protocol/simple_file_messages.h"

#include "core/protocol/message_text.h"
#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"

namespace velk::protocol {

std::string_view errcode2str(Number errcode) {
  switch (errcode) {
    case RES_OK:
      return "ok";
    case RES_ERROR:
      return "error";
    case RES_ADDRESSERROR:
      return "invalid address";
    case RES_FILENOERROR:
      return "invalid fileno";
    case RES_OVERFLOW:
      return "overflow";
    // Includes 0, which is not a success code here.
    default:
      return "unknown";
  }
}

std::string SimpleFileWrite::to_string() const {
  return text_form("fileno=" + std::to_string(fileno) + ", position=" + std::to_string(position) + ", " +
                   data_field(data.size()));
}

// Uses kind_name() rather than NAME, so a BuildError from the derived SimpleFileWriteNoAck names
// that kind.
Bytes SimpleFileWrite::payload() const {
  return PayloadWriter(kind_name()).u8(fileno, "fileno").u32(position, "position").bytes(data).take();
}

SimpleFileWrite SimpleFileWrite::fromBinary(ByteView payload) {
  // Without a minimum, a short payload fails at the field it lacks: 3 bytes yield fileno, then an
  // error for position. Exactly 5 bytes give empty data.
  PayloadReader in(payload, NAME);
  const Number fileno = in.u8("fileno");
  const Number position = in.u32("position");
  return SimpleFileWrite(fileno, position, in.rest());
}

SimpleFileWriteNoAck SimpleFileWriteNoAck::fromBinary(ByteView payload) {
  // Checked ahead of the sister's decoder, whose error would name SimpleFileWrite. The 5 bytes are
  // fileno (1) and position (4).
  require_size(payload, 5, NAME);
  SimpleFileWrite sister = SimpleFileWrite::fromBinary(payload);
  return SimpleFileWriteNoAck(sister.fileno, sister.position, std::move(sister.data));
}

std::string SimpleFileWriteResponse::to_string() const {
  return text_form("errcode=" + std::string(errcode2str(errcode)) + ", fileno=" + std::to_string(fileno) +
                   ", position=" + std::to_string(position));
}

Bytes SimpleFileWriteResponse::payload() const {
  // The result code goes last in the payload, although the text form prints it first.
  return PayloadWriter(NAME).u8(fileno, "fileno").u32(position, "position").u8(errcode, "errcode").take();
}

SimpleFileWriteResponse SimpleFileWriteResponse::fromBinary(ByteView payload) {
  // 1 + 4 + 1 bytes; any bytes after them are ignored.
  PayloadReader in(payload, NAME, 6);
  const Number fileno = in.u8("fileno");
  const Number position = in.u32("position");
  const Number errcode = in.u8("errcode");
  return SimpleFileWriteResponse(fileno, position, errcode);
}

}  // namespace velk::protocol
