#pragma once

#include <filesystem>

namespace velk::trends {

// Where velk-utility and velk keep the trend store, given the user's data folder (Qt's
// GenericDataLocation: ~/.local/share on Linux, %LOCALAPPDATA% on Windows): beside the backups, in
// DATA/velk-utility/trends.sqlite.
std::filesystem::path store_file_in(const std::filesystem::path& data_folder);

}  // namespace velk::trends
