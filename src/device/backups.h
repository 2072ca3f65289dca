#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace velk::device {

// Backups kept per controller: the newest this many, among them always the one just taken and the newest
// that reads as a configuration.
inline constexpr int KEPT_BACKUPS = 50;

// What a backup was taken before. Backups named before the reason was kept have none.
enum class BackupReason { write, firmware, restore, unknown };

// "write", "firmware", "restore", "unknown": the word in a backup's name and in velk backups' listing.
std::string_view reason_word(BackupReason reason);

struct Backup {
  QString path;
  QDateTime time;  // UTC: when it was taken, from its name
  qint64 size = 0;
  BackupReason reason = BackupReason::unknown;
  QString serial;
  // Whether its bytes, decoded from Windows-1251, are a configuration (see parser::read_configuration),
  // and then how many objects it holds.
  bool reads_as_configuration = false;
  int object_count = 0;
};

// The folder of a controller's backups, shared by velk-utility and velk:
// GenericDataLocation/velk-utility/backups/NAME. NAME is the serial with every byte of its UTF-8 outside
// [A-Za-z0-9.-] written as %XX, and a '.' at either end too (no name is "." or "..", and Windows, which
// drops a trailing dot, mixes no two serials); an empty serial gets "_no-serial", which no serial gives.
QString backup_folder(const QString& serial);

// Keeps `bytes` as the controller's newest backup, written atomically, readable by its owner only, and
// removes the oldest beyond KEPT_BACKUPS. Bytes equal to the newest backup's are not kept twice: then that
// backup's path is given and nothing is written. Gives the backup's path. Fails with DeviceError when it
// cannot be written.
QString write_backup(const QString& serial, const QByteArray& bytes, BackupReason reason);

// The controller's backups, newest first by the time their names give.
std::vector<Backup> list_backups(const QString& serial);

// The serial numbers that have backups.
QStringList backed_up_serials();

}  // namespace velk::device
