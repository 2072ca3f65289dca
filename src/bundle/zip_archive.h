#pragma once

#include <cstddef>
#include <ctime>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velk::bundle {

// A zip archive that cannot be made or read; the text says why, in English.
class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ArchiveEntry {
  std::string name;  // UTF-8, '/' between folders
  std::string bytes;
};

// An archive read is refused beyond these: a support bundle is a few megabytes, and a crafted archive must
// not make the program unpack gigabytes into memory.
inline constexpr std::size_t MAX_ENTRY_BYTES = 64u << 20;
inline constexpr std::size_t MAX_ARCHIVE_BYTES = 256u << 20;

// The bytes of a zip archive holding the entries in order, compressed, each dated `modified`. Made in
// memory, so that the caller saves it atomically like any other file. Fails with ArchiveError.
std::string zip_bytes(std::span<const ArchiveEntry> entries, std::time_t modified);

// The entries of a zip archive, in the archive's order. Fails with ArchiveError when the bytes are no zip
// archive, an entry cannot be read, or the limits above are passed.
std::vector<ArchiveEntry> read_zip(std::string_view bytes);

}  // namespace velk::bundle
