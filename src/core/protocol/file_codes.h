#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/protocol/bytes.h"

namespace velk::protocol {

// Access-mode flags of FileOpen, combined by OR.
struct FileMode {
  static constexpr std::uint8_t READ = 1;
  static constexpr std::uint8_t WRITE = 2;
  static constexpr std::uint8_t CREATE_NEW = 4;
  static constexpr std::uint8_t CREATE_ALWAYS = 8;
  static constexpr std::uint8_t OPEN_ALWAYS = 16;

  // "[w,ca]": the letters of the known flags that are set.
  static std::string toString(Number mode);
};

// Result codes of the controller's file operations.
struct FileError {
  static constexpr std::uint8_t OK = 0;
  static constexpr std::uint8_t DISK_ERR = 1;
  static constexpr std::uint8_t INT_ERR = 2;
  static constexpr std::uint8_t NOT_READY = 3;
  static constexpr std::uint8_t NO_FILE = 4;
  static constexpr std::uint8_t NO_PATH = 5;
  static constexpr std::uint8_t INVALID_NAME = 6;
  static constexpr std::uint8_t DENIED = 7;
  static constexpr std::uint8_t EXIST = 8;
  static constexpr std::uint8_t INVALID_OBJECT = 9;
  static constexpr std::uint8_t WRITE_PROTECTED = 10;
  static constexpr std::uint8_t INVALID_DRIVE = 11;
  static constexpr std::uint8_t NOT_ENABLED = 12;
  static constexpr std::uint8_t NO_FILESYSTEM = 13;
  static constexpr std::uint8_t MKFS_ABORTED = 14;
  static constexpr std::uint8_t TIMEOUT = 15;
  static constexpr std::uint8_t LOCKED = 16;
  static constexpr std::uint8_t NOT_ENOUGH_CORE = 17;
  static constexpr std::uint8_t TOO_MANY_OPEN_FILES = 18;
  static constexpr std::uint8_t INVALID_POSITION = 128;

  // The name of a code, or "UNKNOWN".
  static std::string_view toString(Number code);
};

// The attribute byte of a directory entry.
struct FileAttribute {
  static constexpr std::uint8_t READONLY = 1;
  static constexpr std::uint8_t HIDDEN = 2;
  static constexpr std::uint8_t SYSTEM = 4;
  static constexpr std::uint8_t VOLUME_LABEL = 8;
  static constexpr std::uint8_t LFN_ENTRY = 15;  // all four bits above together, not a bit of its own
  static constexpr std::uint8_t DIRECTORY = 16;
  static constexpr std::uint8_t ARCHIVE = 32;

  // "RO+A": the names of the attributes in the order VL, LFN, D, RO, H, S, A.
  static std::string toString(Number flags);
};

// The controller's flash disk.
inline constexpr std::uint8_t DISK_FLASH = 0;

}  // namespace velk::protocol
