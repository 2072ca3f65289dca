/*
 * Builds the trend store's path without touching the disk.
 */
#include "trends/location.h"

namespace velk::trends {

std::filesystem::path store_file_in(const std::filesystem::path& data_folder) {
  return data_folder / "velk-utility" / "trends.sqlite";
}

}  // namespace velk::trends
