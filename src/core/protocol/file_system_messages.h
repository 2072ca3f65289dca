/*
 * Declares the messages that act on the controller's file system as a whole: deleting files,
 * creating folders, formatting a drive, asking for its space and restarting. A kind is set apart
 * by its CODE, the byte from which decode_frame picks the decoder, while its base class supplies
 * the shared behaviour. Responses that carry just a result derive from ErrorCodeResponse, and
 * requests that carry just a drive number from DriveRequest. Each response code here is its
 * request's code plus one, as 0x4C and 0x4D.
 */
#pragma once

#include <string>
#include <string_view>

#include "core/protocol/error_code_response.h"
#include "core/protocol/file_codes.h"
#include "core/protocol/message.h"
#include "core/protocol/payload_reader.h"

namespace velk::protocol {

class FileDelete : public MessageKind<FileDelete> {
 public:
  static constexpr std::uint8_t CODE = 0x4C;
  static constexpr std::string_view NAME = "FileDelete";

  explicit FileDelete(std::string file_name, Addresses addresses = {})
      : MessageKind(addresses), filename(std::move(file_name)) {}

  // Written by the same name() call as FileOpen::filename, so it is UTF-8 here and Windows-1251 on
  // the wire.
  std::string filename;

  std::string to_string() const override;
  Bytes payload() const override;
  // The last byte is the terminator and is dropped without being examined.
  static FileDelete fromBinary(ByteView payload);
};

class FileDeleteResponse : public ErrorCodeResponse<FileDeleteResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x4D;
  static constexpr std::string_view NAME = "FileDeleteResponse";
  using ErrorCodeResponse::ErrorCodeResponse;
};

class FolderCreate : public MessageKind<FolderCreate> {
 public:
  static constexpr std::uint8_t CODE = 0x4E;
  static constexpr std::string_view NAME = "FolderCreate";

  explicit FolderCreate(std::string folder_name, Addresses addresses = {})
      : MessageKind(addresses), name(std::move(folder_name)) {}

  std::string name;

  std::string to_string() const override;
  Bytes payload() const override;
  // Drops the last byte unexamined, by the same helper as FileDelete.
  static FolderCreate fromBinary(ByteView payload);
};

class FolderCreateResponse : public ErrorCodeResponse<FolderCreateResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x4F;
  static constexpr std::string_view NAME = "FolderCreateResponse";
  using ErrorCodeResponse::ErrorCodeResponse;
};

// A request about a whole drive: one byte, the drive number.
template <class Self>
class DriveRequest : public MessageKind<Self> {
 public:
  // Without an argument the request is for DISK_FLASH, drive 0.
  explicit DriveRequest(Number drive_number = DISK_FLASH, Addresses addresses = {})
      : MessageKind<Self>(addresses), drive(drive_number) {}

  Number drive;

  // The base depends on Self, so its text_form is found only through this->.
  std::string to_string() const override { return this->text_form("drive=" + std::to_string(drive)); }
  // Self::NAME is looked up when this body is instantiated, by which time the derived class is
  // complete.
  Bytes payload() const override { return PayloadWriter(Self::NAME).u8(drive, "drive").take(); }
  // Builds the derived kind through the constructor it inherits, so a class derived from
  // DriveRequest needs its using-declaration. Bytes after the first are not read.
  static Self fromBinary(ByteView payload) {
    PayloadReader in(payload, Self::NAME);
    return Self(in.u8("drive"));
  }
};

// Created without arguments it formats DISK_FLASH, so name the drive whenever another one is
// meant.
class FormatFilesystem : public DriveRequest<FormatFilesystem> {
 public:
  static constexpr std::uint8_t CODE = 0x56;
  static constexpr std::string_view NAME = "FormatFilesystem";
  using DriveRequest::DriveRequest;
};

class FormatFilesystemResponse : public ErrorCodeResponse<FormatFilesystemResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x57;
  static constexpr std::string_view NAME = "FormatFilesystemResponse";
  using ErrorCodeResponse::ErrorCodeResponse;
};

// Its payload has the same form as that of FormatFilesystem; only CODE tells the two apart on the
// wire, so a mix-up of the codes would turn a query into a format.
class DiskSpace : public DriveRequest<DiskSpace> {
 public:
  static constexpr std::uint8_t CODE = 0x58;
  static constexpr std::string_view NAME = "DiskSpace";
  using DriveRequest::DriveRequest;
};

// Unlike FileOpenResponse, it reads its figures even when errcode reports a failure, so check
// errcode before using them.
class DiskSpaceResponse : public MessageKind<DiskSpaceResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x59;
  static constexpr std::string_view NAME = "DiskSpaceResponse";

  DiskSpaceResponse(Number error_code, Number total_bytes, Number free_bytes, Addresses addresses = {})
      : MessageKind(addresses), errcode(error_code), total(total_bytes), free(free_bytes) {}

  Number errcode;
  // Both figures take four bytes on the wire, which limits them to 4294967295.
  Number total;
  Number free;

  std::string to_string() const override;
  Bytes payload() const override;
  static DiskSpaceResponse fromBinary(ByteView payload);
};

// Restarts the controller, as after a firmware image has been written.
class Reboot : public MessageKind<Reboot> {
 public:
  static constexpr std::uint8_t CODE = 0x50;
  static constexpr std::string_view NAME = "Reboot";

  explicit Reboot(Addresses addresses = {}) : MessageKind(addresses) {}

  // The payload is ignored, so a Reboot with extra bytes decodes like an empty one.
  static Reboot fromBinary(ByteView) { return Reboot(); }
};

}  // namespace velk::protocol
