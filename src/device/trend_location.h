#pragma once

#include <filesystem>

namespace velk::device {

// The trend store that velk-utility and velk share: trends.sqlite beside the backups, in
// GenericDataLocation/velk-utility/.
std::filesystem::path trend_store_file();

}  // namespace velk::device
