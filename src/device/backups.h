#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace velk::device {

// Backups kept per controller: the newest this many.
inline constexpr int KEPT_BACKUPS = 50;

struct Backup {
  QString path;
  QDateTime time;  // when it was taken, from its name
  qint64 size = 0;
};

// The folder of a controller's backups, shared by velk-utility and velk:
// GenericDataLocation/velk-utility/backups/SERIAL.
QString backup_folder(const QString& serial);

// Keeps `bytes` as the controller's newest backup, written atomically, and removes all but the newest
// KEPT_BACKUPS. Gives its path. Fails with DeviceError when it cannot be written.
QString write_backup(const QString& serial, const QByteArray& bytes);

// The controller's backups, newest first.
std::vector<Backup> list_backups(const QString& serial);

// The serial numbers that have backups.
QStringList backed_up_serials();

}  // namespace velk::device
