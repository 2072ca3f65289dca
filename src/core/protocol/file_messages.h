#pragma once

#include <string>
#include <string_view>

#include "core/protocol/error_code_response.h"
#include "core/protocol/message.h"

namespace velk::protocol {

// Opens or creates a file: the name, a 0x00 byte, the FileMode flags.
class FileOpen : public MessageKind<FileOpen> {
 public:
  static constexpr std::uint8_t CODE = 0x40;
  static constexpr std::string_view NAME = "FileOpen";

  FileOpen(std::string file_name, Number open_mode, Addresses addresses = {})
      : MessageKind(addresses), filename(std::move(file_name)), mode(open_mode) {}

  std::string filename;  // UTF-8 here, Windows-1251 on the wire
  Number mode;

  std::string to_string() const override;
  Bytes payload() const override;
  static FileOpen fromBinary(ByteView payload);
};

class FileOpenResponse : public MessageKind<FileOpenResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x41;
  static constexpr std::string_view NAME = "FileOpenResponse";

  FileOpenResponse(Number error_code, Number file_handle, Number size, Addresses addresses = {})
      : MessageKind(addresses), errcode(error_code), handle(file_handle), file_size(size) {}

  Number errcode;
  Number handle;
  Number file_size;

  std::string to_string() const override;
  Bytes payload() const override;
  // A size above 2^31-1 is read as 0: the controller's files never grow that large, so such a size
  // is noise rather than a length to trust.
  static FileOpenResponse fromBinary(ByteView payload);
};

class FileClose : public MessageKind<FileClose> {
 public:
  static constexpr std::uint8_t CODE = 0x42;
  static constexpr std::string_view NAME = "FileClose";

  explicit FileClose(Number file_handle, Addresses addresses = {})
      : MessageKind(addresses), handle(file_handle) {}

  Number handle;

  std::string to_string() const override;
  Bytes payload() const override;
  static FileClose fromBinary(ByteView payload);
};

class FileCloseResponse : public ErrorCodeResponse<FileCloseResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x43;
  static constexpr std::string_view NAME = "FileCloseResponse";
  using ErrorCodeResponse::ErrorCodeResponse;
};

// Writes `data` at `position`, which must be the file's current position on the controller.
class FileWrite : public MessageKind<FileWrite> {
 public:
  static constexpr std::uint8_t CODE = 0x44;
  static constexpr std::string_view NAME = "FileWrite";

  FileWrite(Number file_handle, Number file_position, Bytes bytes, Addresses addresses = {})
      : MessageKind(addresses), handle(file_handle), position(file_position), data(std::move(bytes)) {}

  Number handle;
  Number position;
  Bytes data;

  std::string to_string() const override;
  Bytes payload() const override;
  static FileWrite fromBinary(ByteView payload);
};

// A FileWrite that the controller does not answer, unless it fails.
class FileWriteNoAck : public MessageKind<FileWriteNoAck, FileWrite> {
 public:
  static constexpr std::uint8_t CODE = 0x46;
  static constexpr std::string_view NAME = "FileWriteNoAck";
  using MessageKind::MessageKind;

  static FileWriteNoAck fromBinary(ByteView payload);
};

class FileWriteResponse : public MessageKind<FileWriteResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x45;
  static constexpr std::string_view NAME = "FileWriteResponse";

  FileWriteResponse(Number error_code, Number file_handle, Number file_position, Number written,
                    Addresses addresses = {})
      : MessageKind(addresses),
        errcode(error_code),
        handle(file_handle),
        position(file_position),
        length(written) {}

  Number errcode;
  Number handle;
  Number position;  // where the written piece began
  Number length;    // how many bytes were written

  std::string to_string() const override;
  Bytes payload() const override;
  // Only the error code is required; a field that the payload does not reach is 0.
  static FileWriteResponse fromBinary(ByteView payload);
};

// What the controller sends when a FileWriteNoAck fails; it counts as a FileWriteResponse.
class FileWriteNoAckResponse : public MessageKind<FileWriteNoAckResponse, FileWriteResponse> {
 public:
  static constexpr std::uint8_t CODE = 0x47;
  static constexpr std::string_view NAME = "FileWriteNoAckResponse";
  using MessageKind::MessageKind;

  static FileWriteNoAckResponse fromBinary(ByteView payload);
};

// Asks for `length` bytes from `position`; the answer comes as FileContent messages.
class FileRead : public MessageKind<FileRead> {
 public:
  static constexpr std::uint8_t CODE = 0x48;
  static constexpr std::string_view NAME = "FileRead";

  FileRead(Number file_handle, Number file_position, Number wanted, Addresses addresses = {})
      : MessageKind(addresses), handle(file_handle), position(file_position), length(wanted) {}

  Number handle;
  Number position;
  Number length;

  std::string to_string() const override;
  Bytes payload() const override;
  static FileRead fromBinary(ByteView payload);
};

class FileContent : public MessageKind<FileContent> {
 public:
  static constexpr std::uint8_t CODE = 0x49;
  static constexpr std::string_view NAME = "FileContent";

  FileContent(Number error_code, Number file_handle, Number file_position, Bytes bytes,
              Addresses addresses = {})
      : MessageKind(addresses),
        errcode(error_code),
        handle(file_handle),
        position(file_position),
        data(std::move(bytes)) {}

  Number errcode;
  Number handle;
  Number position;  // of the first data byte
  Bytes data;

  std::string to_string() const override;
  Bytes payload() const override;
  static FileContent fromBinary(ByteView payload);
};

}  // namespace velk::protocol
