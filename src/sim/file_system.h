#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/bytes.h"

namespace velk::sim {

// The controller's flash disk: one folder "0:" of files, and handles of open files, answering with the
// FileError codes of a FAT file system.
class FileSystem {
 public:
  struct OpenResult {
    std::uint8_t errcode = 0;
    std::uint8_t handle = 0;
    std::uint32_t size = 0;
  };
  struct ReadResult {
    std::uint8_t errcode = 0;
    protocol::Bytes data;
  };

  // Names are full paths ("0:config.txt"); matching ignores letter case, as FAT does.
  void put(const std::string& name, protocol::Bytes content);
  std::optional<protocol::Bytes> get(const std::string& name) const;
  std::vector<std::string> names() const;  // as stored, without the folder

  OpenResult open(const std::string& name, std::uint8_t mode);
  std::uint8_t close(std::uint8_t handle);
  ReadResult read(std::uint8_t handle, std::uint32_t position, std::uint32_t length) const;
  std::uint8_t write(std::uint8_t handle, std::uint32_t position, const protocol::Bytes& data);
  std::uint8_t remove(const std::string& name);
  // A restart closes every file.
  void close_all() { open_.clear(); }

 private:
  struct OpenFile {
    std::string key;
    std::uint8_t mode = 0;
    std::uint32_t position = 0;
  };
  struct File {
    std::string name;
    protocol::Bytes content;
  };
  std::map<std::string, File> files_;  // by lower-case name
  std::map<std::uint8_t, OpenFile> open_;
  std::uint8_t next_handle_ = 1;
};

}  // namespace velk::sim
