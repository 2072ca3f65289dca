/*
 * Keeps a controller's files in memory, together with a table of open handles. Files are found by
 * a lower-cased key, and a handle stores that key, its mode and the position of its next write.
 * Opening yields the handle that reads and writes need; writes must follow one another without
 * gaps, while reads may start anywhere in the file. Closing frees the handle, and only then can
 * the file be removed.
 */
#include "sim/file_system.h"

#include <algorithm>
#include <cctype>

#include "core/protocol/file_codes.h"

namespace velk::sim {
namespace {

using protocol::FileError;
using protocol::FileMode;

constexpr std::string_view FOLDER = "0:";
constexpr std::size_t MAX_OPEN_FILES = 8;

// Makes names case-insensitive: "0:Config.TXT" and "0:config.txt" are one file. The parameter is
// unsigned char because tolower is undefined for negative values, which bytes above 127 could be
// as plain char.
std::string key_of(const std::string& name) {
  std::string key = name;
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  return key;
}

// Accepts only names directly in the root: "0:a.txt" passes, "0:" and "0:dir/a.txt" do not.
bool valid_name(const std::string& name) {
  return name.starts_with(FOLDER) && name.size() > FOLDER.size() &&
         name.find('/', FOLDER.size()) == std::string::npos;
}

}  // namespace

// Replaces content and spelling alike. Handles open on the file stay valid, since they find it by
// key, and keep their write position.
void FileSystem::put(const std::string& name, protocol::Bytes content) {
  files_[key_of(name)] = File{name, std::move(content)};
}

std::optional<protocol::Bytes> FileSystem::get(const std::string& name) const {
  const auto found = files_.find(key_of(name));
  if (found == files_.end()) return std::nullopt;
  return found->second.content;
}

std::vector<std::string> FileSystem::names() const {
  std::vector<std::string> names;
  for (const auto& [key, file] : files_) names.push_back(file.name.substr(FOLDER.size()));
  return names;
}

FileSystem::OpenResult FileSystem::open(const std::string& name, std::uint8_t mode) {
  if (!name.starts_with(FOLDER)) return {FileError::INVALID_DRIVE};
  if (!valid_name(name)) return {FileError::INVALID_NAME};
  const std::string key = key_of(name);
  auto file = files_.find(key);
  // Tested first, so this flag wins over CREATE_NEW when both are set, and an existing file is
  // emptied rather than refused.
  if (mode & FileMode::CREATE_ALWAYS) {
    file = files_.insert_or_assign(key, File{name, {}}).first;
  } else if (file == files_.end()) {
    if (!(mode & (FileMode::OPEN_ALWAYS | FileMode::CREATE_NEW))) return {FileError::NO_FILE};
    file = files_.emplace(key, File{name, {}}).first;
  } else if (mode & FileMode::CREATE_NEW) {
    return {FileError::EXIST};
  }
  // A file that is open already keeps its handle: opening it again only starts it over.
  for (auto& [handle, open] : open_) {
    if (open.key == key) {
      open = OpenFile{key, mode, 0};
      return {FileError::OK, handle, static_cast<std::uint32_t>(file->second.content.size())};
    }
  }
  // Checked after the search for an existing handle, so a file that is already open can be opened
  // again even when the table is full.
  if (open_.size() >= MAX_OPEN_FILES) return {FileError::TOO_MANY_OPEN_FILES};
  while (next_handle_ == 0 || open_.contains(next_handle_)) ++next_handle_;
  // The search for a free number goes on from the last one given and skips 0, so a handle just
  // closed is not normally given out again at once.
  const std::uint8_t handle = next_handle_++;
  open_[handle] = OpenFile{key, mode, 0};
  return {FileError::OK, handle, static_cast<std::uint32_t>(file->second.content.size())};
}

std::uint8_t FileSystem::close(std::uint8_t handle) {
  return open_.erase(handle) == 1 ? FileError::OK : FileError::INVALID_OBJECT;
}

FileSystem::ReadResult FileSystem::read(std::uint8_t handle, std::uint32_t position,
                                        std::uint32_t length) const {
  const auto open = open_.find(handle);
  if (open == open_.end()) return {FileError::INVALID_OBJECT, {}};
  const auto file = files_.find(open->second.key);
  if (file == files_.end()) return {FileError::NO_FILE, {}};
  const protocol::Bytes& content = file->second.content;
  // A position exactly at the end is allowed and yields OK with no data; only one beyond it is an
  // error.
  if (position > content.size()) return {FileError::INVALID_POSITION, {}};
  // The sum is widened to size_t before the addition and then cut at the file's end: 44 bytes
  // asked at 90 of a 100-byte file give 10.
  const std::size_t end = std::min<std::size_t>(content.size(), std::size_t{position} + length);
  return {FileError::OK,
          protocol::Bytes(content.begin() + position, content.begin() + static_cast<long>(end))};
}

std::uint8_t FileSystem::write(std::uint8_t handle, std::uint32_t position, const protocol::Bytes& data) {
  const auto open = open_.find(handle);
  if (open == open_.end()) return FileError::INVALID_OBJECT;
  // Each write must start where the last one ended, from 0 after opening: after 44 bytes only
  // position 44 is accepted.
  if (position != open->second.position) return FileError::INVALID_POSITION;
  const auto file = files_.find(open->second.key);
  if (file == files_.end()) return FileError::NO_FILE;
  protocol::Bytes& content = file->second.content;
  // The content can be shorter than the position if put replaced it meanwhile; zero bytes fill the
  // gap, as the iterators below must not pass the end.
  content.resize(std::max<std::size_t>(content.size(), position));
  // Overwrites in place and keeps what lies behind: 44 bytes at 0 of 100 leave the size at 100,
  // while 44 at 80 remove the last 20 and grow the file to 124.
  content.erase(
      content.begin() + position,
      content.begin() + static_cast<long>(std::min(content.size(), std::size_t{position} + data.size())));
  content.insert(content.begin() + position, data.begin(), data.end());
  open->second.position = position + static_cast<std::uint32_t>(data.size());
  return FileError::OK;
}

std::uint8_t FileSystem::remove(const std::string& name) {
  if (!name.starts_with(FOLDER)) return FileError::INVALID_DRIVE;
  const std::string key = key_of(name);
  // An open file is refused, because its handles would otherwise point to a key without a file.
  for (const auto& [handle, open] : open_) {
    if (open.key == key) return FileError::LOCKED;
  }
  return files_.erase(key) == 1 ? FileError::OK : FileError::NO_FILE;
}

}  // namespace velk::sim
