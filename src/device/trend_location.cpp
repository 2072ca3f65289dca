/*
 * Turns Qt's per-user generic data directory into the trend store's path, passing the directory on
 * as UTF-8 text.
 */
#include "device/trend_location.h"

#include <QStandardPaths>

#include "platform/files.h"
#include "trends/location.h"

namespace velk::device {

std::filesystem::path trend_store_file() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return trends::store_file_in(platform::path_from_utf8(data.toStdString()));
}

}  // namespace velk::device
