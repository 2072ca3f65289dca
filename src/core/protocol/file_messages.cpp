/*
 * Encodes, decodes and prints the messages that open, close, read and write files on the
 * controller. Fields are written and read in the same order, so payload() and fromBinary() of a
 * kind must change together. The decoders leave the addresses at their defaults; decode_frame
 * fills in dst and src afterwards. The NoAck kinds take their text and payload from their
 * acknowledged sisters and add only their own fromBinary().
 */
#include "core/protocol/file_messages.h"

#include "core/protocol/message_errors.h"
#include "core/protocol/message_text.h"
#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"

namespace velk::protocol {
std::string FileOpen::to_string() const {
  return text_form(quoted_field("filename", filename) + ", mode=" + FileMode::toString(mode));
}

Bytes FileOpen::payload() const {
  return PayloadWriter(NAME).name(filename, "filename").u8(0, "terminator").u8(mode, "mode").take();
}

FileOpen FileOpen::fromBinary(ByteView payload) {
  // The name takes every byte before the terminator and the mode, which end the payload.
  PayloadReader in(payload, NAME, 2);
  // The length comes from the payload size, not from a search for the zero byte: "a.txt" with its
  // terminator and mode makes 7 bytes, of which 5 are the name.
  const ByteView filename = in.bytes(in.remaining() - 2, "filename");
  if (in.u8("terminator") != 0) throw MessageError("No null byte in FileOpen");
  const Number mode = in.u8("mode");
  return FileOpen(decode_name(filename, NAME), mode);
}

std::string FileOpenResponse::to_string() const {
  if (errcode != FileError::OK) return text_form(error_field(errcode));
  return text_form("handle=" + hex_number(handle) + ", size=" + std::to_string(file_size));
}

// All six bytes are written even for an error, although fromBinary() then reads only the first.
Bytes FileOpenResponse::payload() const {
  return PayloadWriter(NAME).u8(errcode, "errcode").u8(handle, "handle").u32(file_size, "file_size").take();
}

FileOpenResponse FileOpenResponse::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME);
  const Number errcode = in.u8("errcode");
  // A failed open may consist of the code alone, so the handle and size are not read and stay 0.
  if (errcode != FileError::OK) return FileOpenResponse(errcode, 0, 0);
  const Number handle = in.u8("handle");
  const std::uint32_t size = in.u32("file_size");
  // 0x7FFFFFFF is the largest size kept; 0x80000000 already becomes 0.
  return FileOpenResponse(FileError::OK, handle, size > 0x7FFFFFFF ? 0 : size);
}

std::string FileClose::to_string() const {
  return text_form("handle=" + hex_number(handle));
}

Bytes FileClose::payload() const {
  return PayloadWriter(NAME).u8(handle, "handle").take();
}

FileClose FileClose::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME);
  return FileClose(in.u8("handle"));
}

std::string FileWrite::to_string() const {
  return text_form("handle=" + hex_number(handle) + ", position=" + std::to_string(position) + ", " +
                   data_field(data.size()));
}

Bytes FileWrite::payload() const {
  // FileWriteNoAck inherits this method, and NAME here would still mean FileWrite's; kind_name()
  // is used so that the writer gets the name of the actual kind.
  return PayloadWriter(kind_name()).u8(handle, "handle").u32(position, "position").bytes(data).take();
}

FileWrite FileWrite::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME);
  const Number handle = in.u8("handle");
  const Number position = in.u32("position");
  // Whatever follows the five bytes of handle and position is data; a payload of exactly five
  // bytes gives an empty write.
  return FileWrite(handle, position, in.rest());
}

FileWriteNoAck FileWriteNoAck::fromBinary(ByteView payload) {
  // Tested here first under this kind's own name, because FileWrite::fromBinary reads under the
  // name FileWrite. Five bytes cover the handle and position.
  require_size(payload, 5, NAME);
  FileWrite sister = FileWrite::fromBinary(payload);
  return FileWriteNoAck(sister.handle, sister.position, std::move(sister.data));
}

std::string FileWriteResponse::to_string() const {
  if (errcode != FileError::OK) return text_form(error_field(errcode));
  return text_form("handle=" + hex_number(handle) + ", position=" + std::to_string(position) +
                   ", length=" + std::to_string(length));
}

Bytes FileWriteResponse::payload() const {
  // As in FileWrite::payload, kind_name() lets the inheriting NoAck response write under its own
  // name.
  return PayloadWriter(kind_name())
      .u8(errcode, "errcode")
      .u8(handle, "handle")
      .u32(position, "position")
      .u32(length, "length")
      .take();
}

FileWriteResponse FileWriteResponse::fromBinary(ByteView payload) {
  // Only the error code is always there; each field after it may be left out.
  PayloadReader in(payload, NAME);
  const Number errcode = in.u8("errcode");
  // The order of these reads is the order on the wire. A payload of one byte yields the code with
  // 0 for the other three, so a 0 here may mean "not sent".
  const Number handle = in.u8_or("handle", 0);
  const Number position = in.u32_or("position", 0);
  const Number length = in.u32_or("length", 0);
  return FileWriteResponse(errcode, handle, position, length);
}

FileWriteNoAckResponse FileWriteNoAckResponse::fromBinary(ByteView payload) {
  // One byte is enough, since the error code is the only field that FileWriteResponse::fromBinary
  // insists on.
  require_size(payload, 1, NAME);
  const FileWriteResponse sister = FileWriteResponse::fromBinary(payload);
  return FileWriteNoAckResponse(sister.errcode, sister.handle, sister.position, sister.length);
}

std::string FileRead::to_string() const {
  return text_form("handle=" + hex_number(handle) + ", pos=" + std::to_string(position) +
                   ", len=" + std::to_string(length));
}

Bytes FileRead::payload() const {
  return PayloadWriter(NAME).u8(handle, "handle").u32(position, "position").u32(length, "length").take();
}

FileRead FileRead::fromBinary(ByteView payload) {
  // Handle 1 byte, position 4 and length 4.
  PayloadReader in(payload, NAME, 9);
  const Number handle = in.u8("handle");
  const Number position = in.u32("position");
  const Number length = in.u32("length");
  return FileRead(handle, position, length);
}

// Prints the number of data bytes, not the bytes themselves, or the error in their place.
std::string FileContent::to_string() const {
  const std::string where = "handle=" + hex_number(handle) + ", pos=" + std::to_string(position) + ", ";
  return text_form(where + (errcode != FileError::OK ? error_field(errcode) : data_field(data.size())));
}

Bytes FileContent::payload() const {
  return PayloadWriter(NAME)
      .u8(errcode, "errcode")
      .u8(handle, "handle")
      .u32(position, "position")
      .bytes(data)
      .take();
}

FileContent FileContent::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME);
  const Number errcode = in.u8("errcode");
  // Anything after a failing code is dropped, the handle included, so a decoded error shows handle
  // 0 and position 0 and cannot be matched to a file by them.
  if (errcode != FileError::OK) return FileContent(errcode, 0, 0, {});
  const Number handle = in.u8("handle");
  const Number position = in.u32("position");
  return FileContent(FileError::OK, handle, position, in.rest());
}

}  // namespace velk::protocol
