/*
 * Replaces a file by writing a new one beside it and renaming that over the target. The order
 * matters: permissions are set before any content is written, and the file is closed before the
 * rename. Once the temporary file exists, a failure removes it and throws, and the target keeps
 * its old content.
 */
#include "cli/output_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/protocol/secure_random.h"
#include "platform/files.h"

namespace velk::cli {
namespace {

namespace fs = std::filesystem;

// Read and write for the owner, and no more than the file being replaced allowed. A link is replaced,
// not followed, so what it points to says nothing.
fs::perms output_permissions_for(const fs::path& target) {
  const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
  std::error_code error;
  const fs::file_status existing = fs::symlink_status(target, error);
  if (error || !fs::is_regular_file(existing)) return owner;
  // An existing mode of 0644 gives 0600, and a read-only 0400 stays 0400.
  return existing.permissions() & owner;
}

std::string output_random_suffix() {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string suffix;
  // Eight bytes give 16 digits, the high half of each byte first: 0xA7 becomes 'a7'.
  for (const auto byte : protocol::secure_random_bytes(8)) {
    suffix += DIGITS[byte >> 4];
    suffix += DIGITS[byte & 15];
  }
  return suffix;
}

}  // namespace

void write_file_atomically(const std::string& path, std::string_view bytes) {
  const fs::path target = platform::path_from_utf8(path);
  // A bare name such as 'out.html' has no parent path. The temporary file must share the target's
  // folder, as a rename does not work across file systems.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const fs::path temporary =
      folder / platform::path_from_utf8("." + platform::path_to_utf8(target.filename()) + "." +
                                        output_random_suffix());
  auto fail = [&](const std::string& why) {
    std::error_code ignored;
    // An error of the removal is dropped, so that the exception tells the first failure.
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + path + ": " + why);
  };

  std::FILE* file = platform::create_new_file(temporary);
  // Nothing was created here, so fail is not used: it would remove a file of that name that
  // belongs to someone else.
  if (file == nullptr) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  std::error_code error;
  fs::permissions(temporary, output_permissions_for(target), fs::perm_options::replace, error);
  // When the permissions could not be set, nothing is written.
  const bool written = !error && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Windows renames no file that is still open.
  const bool closed = std::fclose(file) == 0;
  if (error) fail(error.message());
  if (!written || !closed) fail(std::strerror(errno));
  fs::rename(temporary, target, error);
  if (error) fail(error.message());
}

}  // namespace velk::cli
