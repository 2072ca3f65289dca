#include "core/protocol/file_list_messages.h"

#include <algorithm>

#include "core/protocol/file_codes.h"
#include "core/protocol/message_text.h"
#include "core/protocol/payload_reader.h"
#include "core/protocol/payload_writer.h"

namespace velk::protocol {
namespace {

constexpr std::size_t RANGE_SIZE = 8;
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
  require_size(payload, RANGE_SIZE, NAME);
  const std::size_t range = payload.size() - RANGE_SIZE;
  // The byte before the range ends the folder name; it is not examined.
  const std::size_t folder_size = range > 0 ? range - 1 : 0;
  return FileList(decode_name(payload.first(folder_size), NAME), read_u32(payload, range),
                  read_u32(payload, range + 4));
}

std::string FileListItem::to_string() const {
  if (finish) return text_form("FINISH");
  return text_form("\"" + filename + "\", size=" + std::to_string(size) + ", time=" + format_date_time(time) +
                   ", flags=" + FileAttribute::toString(flags));
}

Bytes FileListItem::payload() const {
  if (finish) return {FileError::NO_FILE};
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
  require_size(payload, 1, NAME);
  if (payload[0] != FileError::OK || payload.size() < ENTRY_HEAD_SIZE) return FileListItem(true);
  // The name runs up to the last byte, its terminator, which is not examined.
  const std::size_t name_end = std::max(ENTRY_HEAD_SIZE, payload.size() - 1);
  return FileListItem(false, decode_name(payload.subspan(ENTRY_HEAD_SIZE, name_end - ENTRY_HEAD_SIZE), NAME),
                      read_u32(payload, 1), unpack_fat_date_time(read_u16(payload, 5), read_u16(payload, 7)),
                      payload[9]);
}

}  // namespace velk::protocol
