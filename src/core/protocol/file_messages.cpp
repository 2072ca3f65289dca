#include "core/protocol/file_messages.h"

#include "core/protocol/message_errors.h"
#include "core/protocol/message_text.h"
#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"

namespace velk::protocol {
namespace {

Bytes tail_from(ByteView payload, std::size_t offset) {
  return Bytes(payload.begin() + static_cast<std::ptrdiff_t>(offset), payload.end());
}

}  // namespace

std::string FileOpen::to_string() const {
  return text_form(quoted_field("filename", filename) + ", mode=" + FileMode::toString(mode));
}

Bytes FileOpen::payload() const {
  return PayloadWriter(NAME).name(filename, "filename").u8(0, "terminator").u8(mode, "mode").take();
}

FileOpen FileOpen::fromBinary(ByteView payload) {
  require_size(payload, 2, NAME);
  const std::size_t terminator = payload.size() - 2;
  if (payload[terminator] != 0) throw MessageError("No null byte in FileOpen");
  return FileOpen(decode_name(payload.first(terminator), NAME), payload.back());
}

std::string FileOpenResponse::to_string() const {
  if (errcode != FileError::OK) return text_form(error_field(errcode));
  return text_form("handle=" + hex_number(handle) + ", size=" + std::to_string(file_size));
}

Bytes FileOpenResponse::payload() const {
  return PayloadWriter(NAME).u8(errcode, "errcode").u8(handle, "handle").u32(file_size, "file_size").take();
}

FileOpenResponse FileOpenResponse::fromBinary(ByteView payload) {
  require_size(payload, 1, NAME);
  if (payload[0] != FileError::OK) return FileOpenResponse(payload[0], 0, 0);
  require_size(payload, 6, NAME);
  const std::uint32_t size = read_u32(payload, 2);
  return FileOpenResponse(FileError::OK, payload[1], size > 0x7FFFFFFF ? 0 : size);
}

std::string FileClose::to_string() const {
  return text_form("handle=" + hex_number(handle));
}

Bytes FileClose::payload() const {
  return PayloadWriter(NAME).u8(handle, "handle").take();
}

FileClose FileClose::fromBinary(ByteView payload) {
  require_size(payload, 1, NAME);
  return FileClose(payload[0]);
}

std::string FileWrite::to_string() const {
  return text_form("handle=" + hex_number(handle) + ", position=" + std::to_string(position) + ", " +
                   data_field(data.size()));
}

Bytes FileWrite::payload() const {
  return PayloadWriter(kind_name()).u8(handle, "handle").u32(position, "position").bytes(data).take();
}

FileWrite FileWrite::fromBinary(ByteView payload) {
  require_size(payload, 5, NAME);
  return FileWrite(payload[0], read_u32(payload, 1), tail_from(payload, 5));
}

FileWriteNoAck FileWriteNoAck::fromBinary(ByteView payload) {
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
  return PayloadWriter(kind_name())
      .u8(errcode, "errcode")
      .u8(handle, "handle")
      .u32(position, "position")
      .u32(length, "length")
      .take();
}

FileWriteResponse FileWriteResponse::fromBinary(ByteView payload) {
  require_size(payload, 1, NAME);
  const std::size_t size = payload.size();
  return FileWriteResponse(payload[0], size >= 2 ? payload[1] : 0, size >= 6 ? read_u32(payload, 2) : 0,
                           size >= 10 ? read_u32(payload, 6) : 0);
}

FileWriteNoAckResponse FileWriteNoAckResponse::fromBinary(ByteView payload) {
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
  require_size(payload, 9, NAME);
  return FileRead(payload[0], read_u32(payload, 1), read_u32(payload, 5));
}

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
  require_size(payload, 1, NAME);
  if (payload[0] != FileError::OK) return FileContent(payload[0], 0, 0, {});
  require_size(payload, 6, NAME);
  return FileContent(FileError::OK, payload[1], read_u32(payload, 2), tail_from(payload, 6));
}

}  // namespace velk::protocol
