#pragma once

#include <string>
#include <string_view>

namespace velk::cli {

// Writes `bytes` to the file at `path` (UTF-8) so that it is either the old file or the new one, never
// half written: a temporary file beside it, under a name nobody can guess and created only when no
// such file exists (a planted link is never followed), is renamed over it. The file may be read and
// written by its owner only, as configurations hold the controller's passwords, and never allows more
// than a file it replaces did. Fails with std::runtime_error naming the file.
void write_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace velk::cli
