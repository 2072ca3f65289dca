/*
 * Encodes and decodes the messages that delete files, create folders and report disk space. The
 * two name-carrying requests share the helpers below, which write a name with a zero byte after it
 * and take it back by dropping the last byte.
 */
#include "core/protocol/file_system_messages.h"

#include "core/protocol/message_text.h"
#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"

namespace velk::protocol {
namespace {

Bytes terminated_name(std::string_view kind, std::string_view name, std::string_view field) {
  return PayloadWriter(kind).name(name, field).u8(0, "terminator").take();
}

// Every byte but the last, which would be the terminator.
std::string name_before_last(ByteView payload, std::string_view kind) {
  PayloadReader in(payload, kind);
  // An empty payload gives an empty name; without the test the unsigned subtraction would wrap.
  // The last byte goes whatever it is, so "a.bin" sent without a terminator is read as "a.bi".
  return in.name(in.remaining() == 0 ? 0 : in.remaining() - 1, "name");
}

}  // namespace

std::string FileDelete::to_string() const {
  return text_form(quoted_field("filename", filename));
}

Bytes FileDelete::payload() const {
  return terminated_name(NAME, filename, "filename");
}

FileDelete FileDelete::fromBinary(ByteView payload) {
  return FileDelete(name_before_last(payload, NAME));
}

std::string FolderCreate::to_string() const {
  return text_form(quoted_field("name", name));
}

Bytes FolderCreate::payload() const {
  return terminated_name(NAME, name, "name");
}

FolderCreate FolderCreate::fromBinary(ByteView payload) {
  return FolderCreate(name_before_last(payload, NAME));
}

std::string DiskSpaceResponse::to_string() const {
  // The error is put in front of the figures rather than in their place, as both are decoded for a
  // failing code too.
  std::string text = errcode != FileError::OK ? error_field(errcode) + ", " : std::string();
  return text_form(text + "total=" + std::to_string(total) + ", free=" + std::to_string(free));
}

Bytes DiskSpaceResponse::payload() const {
  return PayloadWriter(NAME)
      .u8(errcode, "errcode")
      .u8(0, "reserved")
      .u32(total, "total")
      .u32(free, "free")
      .take();
}

DiskSpaceResponse DiskSpaceResponse::fromBinary(ByteView payload) {
  // Error code 1 byte, reserved 1, total 4 and free 4; a failing response needs all ten as well.
  PayloadReader in(payload, NAME, 10);
  const Number errcode = in.u8("errcode");
  const Number total = in.skip(1, "reserved").u32("total");
  const Number free = in.u32("free");
  return DiskSpaceResponse(errcode, total, free);
}

}  // namespace velk::protocol
