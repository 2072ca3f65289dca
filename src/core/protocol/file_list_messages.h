#pragma once

#include <string>
#include <string_view>

#include "core/protocol/fat_time.h"
#include "core/protocol/file_codes.h"
#include "core/protocol/message.h"

namespace velk::protocol {

// Lists a folder from entry `position` on, at most `count` entries.
class FileList : public MessageKind<FileList> {
 public:
  static constexpr std::uint8_t CODE = 0x4A;
  static constexpr std::string_view NAME = "FileList";
  static constexpr Number ALL = 0xFFFFFFFF;

  explicit FileList(std::string folder_name, Number first = 0, Number wanted = ALL, Addresses addresses = {})
      : MessageKind(addresses), folder(std::move(folder_name)), position(first), count(wanted) {}

  std::string folder;
  Number position;
  Number count;

  std::string to_string() const override;
  Bytes payload() const override;
  static FileList fromBinary(ByteView payload);
};

// One directory entry, or (with `finish`) the end of the list.
class FileListItem : public MessageKind<FileListItem> {
 public:
  static constexpr std::uint8_t CODE = 0x4B;
  static constexpr std::string_view NAME = "FileListItem";

  explicit FileListItem(bool is_finish, std::string file_name = {}, Number file_size = 0,
                        DateTime modified = {}, Number attributes = 0, Addresses addresses = {})
      : MessageKind(addresses),
        finish(is_finish),
        filename(std::move(file_name)),
        size(file_size),
        time(modified),
        flags(attributes) {}

  // The item that ends a list, with the code the controller ended it with: NO_FILE when the list is
  // complete, another code when the folder could not be listed.
  static FileListItem closing(Number code, Addresses addresses = {});

  bool finish;
  // Of a closing item: why the list ended (its first byte).
  Number errcode = FileError::NO_FILE;
  std::string filename;
  Number size;
  DateTime time;
  Number flags;  // FileAttribute bits

  std::string to_string() const override;
  Bytes payload() const override;
  // Anything that is not a well-formed entry ends the list.
  static FileListItem fromBinary(ByteView payload);
};

}  // namespace velk::protocol
