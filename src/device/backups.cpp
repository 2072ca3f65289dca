#include "device/backups.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "device/device_errors.h"

namespace velk::device {
namespace {

constexpr const char* NAME_FORMAT = "yyyy-MM-dd_HH-mm-ss";
constexpr const char* SUFFIX = ".txt";

QString backups_root() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/velk-utility/backups");
}

// Names sort as their times do; two backups in one second get "_2", "_3"... behind the time.
QStringList backup_names(const QDir& folder) {
  return folder.entryList({QStringLiteral("*") + SUFFIX}, QDir::Files, QDir::Name | QDir::Reversed);
}

QDateTime time_of(const QString& name) {
  return QDateTime::fromString(name.left(static_cast<int>(std::char_traits<char>::length(NAME_FORMAT))),
                               QString::fromLatin1(NAME_FORMAT));
}

}  // namespace

QString backup_folder(const QString& serial) {
  return backups_root() + QLatin1Char('/') + serial;
}

QString write_backup(const QString& serial, const QByteArray& bytes) {
  const QString step = QStringLiteral("резервном копировании");
  QDir folder(backup_folder(serial));
  if (!folder.mkpath(QStringLiteral(".")))
    throw DeviceError(step.toStdString(), "не создать папку " + folder.path().toStdString());
  const QString stamp = QDateTime::currentDateTime().toString(QString::fromLatin1(NAME_FORMAT));
  QString path = folder.filePath(stamp + SUFFIX);
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = folder.filePath(stamp + "_" + QString::number(n) + SUFFIX);
  QSaveFile file(path);
  // A configuration holds the controller's passwords: only its owner reads the copy.
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       file.write(bytes) == bytes.size() && file.commit();
  if (!written) {
    throw DeviceError(step.toStdString(),
                      "не записать " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  const QStringList names = backup_names(folder);
  for (qsizetype i = KEPT_BACKUPS; i < names.size(); ++i) folder.remove(names[i]);
  return path;
}

std::vector<Backup> list_backups(const QString& serial) {
  const QDir folder(backup_folder(serial));
  std::vector<Backup> backups;
  for (const QString& name : backup_names(folder)) {
    const QFileInfo info(folder.filePath(name));
    backups.push_back({info.filePath(), time_of(name), info.size()});
  }
  return backups;
}

QStringList backed_up_serials() {
  return QDir(backups_root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace velk::device
