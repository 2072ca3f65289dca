/*
 * Turns a folder-listing request and the items that answer it into payload bytes, back into
 * messages, and into text for display. Each payload() writes its fields in the order in which
 * fromBinary() reads them, so the two must change together. Entries and the end of a list share
 * one kind: the leading error code decides which of the two a payload is.
 */
#include "core/protocol/file_list_messages.h"

#include <algorithm>

#include "core/protocol/file_codes.h"
#include "core/protocol/message_text.h"
#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"

namespace velk::protocol {
namespace {

constexpr std::size_t RANGE_SIZE = 8;
// One byte of errcode, four of size, two each of date and time, one of flags; the filename starts
// after them.
constexpr std::size_t ENTRY_HEAD_SIZE = 10;

}  // namespace

std::string FileList::to_string() const {
  std::string text = quoted_field("folder", folder);
  if (position != 0) text += ", position=" + std::to_string(position);
  if (count != ALL) text += ", count=" + std::to_string(count);
  return text_form(text);
}

Bytes FileList::payload() const {
  return PayloadWriter(NAME)
      .name(folder, "folder")
      .u8(0, "terminator")
      .u32(position, "position")
      .u32(count, "count")
      .take();
}

FileList FileList::fromBinary(ByteView payload) {
  // The unsigned subtraction below needs at least RANGE_SIZE bytes, or it would wrap to a huge
  // length.
  PayloadReader in(payload, NAME, RANGE_SIZE);
  // The byte before the range ends the folder name; it is not examined.
  const std::size_t before_range = in.remaining() - RANGE_SIZE;
  // For the folder "ab" the payload has 11 bytes: 3 stand before the range, 2 of them the name.
  // With exactly 8 bytes there is neither name nor terminator, so nothing is skipped.
  std::string folder = in.name(before_range > 0 ? before_range - 1 : 0, "folder");
  const Number position = in.skip(before_range > 0 ? 1 : 0, "terminator").u32("position");
  const Number count = in.u32("count");
  return FileList(std::move(folder), position, count);
}

FileListItem FileListItem::closing(Number code, Addresses addresses) {
  FileListItem item(true, {}, 0, {}, 0, addresses);
  item.errcode = code;
  return item;
}

std::string FileListItem::to_string() const {
  if (finish) {
    if (errcode == FileError::NO_FILE) return text_form("FINISH");
    return text_form("FINISH, errcode=" + std::string(FileError::toString(errcode)));
  }
  return text_form("\"" + filename + "\", size=" + std::to_string(size) + ", time=" + format_date_time(time) +
                   ", flags=" + FileAttribute::toString(flags));
}

Bytes FileListItem::payload() const {
  // A closing item is its code alone, without the fields of an entry.
  if (finish) return {static_cast<std::uint8_t>(errcode)};
  const FatDateTime packed = pack_fat_date_time(time);
  return PayloadWriter(NAME)
      .u8(FileError::OK, "errcode")
      .u32(size, "size")
      .u16(packed.date, "date")
      .u16(packed.time, "time")
      .u8(flags, "flags")
      .name(filename, "filename")
      .u8(0, "terminator")
      .take();
}

FileListItem FileListItem::fromBinary(ByteView payload) {
  PayloadReader in(payload, NAME);
  const Number errcode = in.u8("errcode");
  // An OK code with fewer than 10 bytes cannot hold an entry and closes the list as NO_FILE; any
  // other code is kept as the reason.
  if (errcode != FileError::OK || payload.size() < ENTRY_HEAD_SIZE)
    return closing(errcode == FileError::OK ? FileError::NO_FILE : errcode);
  const Number size = in.u32("size");
  const std::uint16_t date = in.u16("date");
  const std::uint16_t time = in.u16("time");
  const Number flags = in.u8("flags");
  // The name runs up to the last byte, its terminator, which is not examined.
  std::string filename = in.name(in.remaining() == 0 ? 0 : in.remaining() - 1, "filename");
  return FileListItem(false, std::move(filename), size, unpack_fat_date_time(date, time), flags);
}

}  // namespace velk::protocol
