#include "device/backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "core/parser/config_document.h"
#include "core/text/cp1251.h"
#include "device/device_errors.h"
#include "history/controller_folder.h"

namespace velk::device {
namespace {

constexpr BackupReason REASONS[] = {BackupReason::write, BackupReason::firmware, BackupReason::restore,
                                    BackupReason::unknown};

const QString SUFFIX = QStringLiteral(".txt");

// UTC, which no change to or from summer time turns back, to the millisecond, then what the backup was
// taken before. Two in one millisecond get "_2", "_3"... behind that.
const QRegularExpression NAME(
    QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2})-([0-9]{2})-([0-9]{2}))"
                   R"(\.([0-9]{3})Z_([a-z]+)(?:_([1-9][0-9]{0,8}))?\.txt$)"));
// The names of earlier versions: local time to the second, no reason; "_2", "_3"... within a second.
const QRegularExpression LOCAL_NAME(QStringLiteral(
    R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})_([0-9]{2})-([0-9]{2})-([0-9]{2})(?:_([1-9][0-9]{0,8}))?\.txt$)"));

QString backups_root() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/velk-utility/backups");
}

QString folder_name(const QString& serial) {
  return QString::fromStdString(history::controller_folder_name(serial.toStdString()));
}

// The serial whose folder has this name; nothing for a folder that folder_name never makes.
std::optional<QString> serial_of_folder(const QString& name) {
  const auto serial = history::serial_of_controller_folder(name.toStdString());
  if (!serial) return std::nullopt;
  const QString decoded = QString::fromStdString(*serial);
  // Bytes that are no UTF-8 would give a serial whose backups are looked for in another folder.
  if (folder_name(decoded) != name) return std::nullopt;
  return decoded;
}

QString word_of(BackupReason reason) {
  const std::string_view word = reason_word(reason);
  return QString::fromLatin1(word.data(), static_cast<int>(word.size()));
}

BackupReason reason_of_word(const QString& word) {
  for (const BackupReason reason : REASONS) {
    if (word == word_of(reason)) return reason;
  }
  return BackupReason::unknown;
}

// A backup as its name gives it.
struct Named {
  QString name;
  QDateTime time;    // UTC
  int sequence = 1;  // 2, 3... for the second, third... in one time
  BackupReason reason = BackupReason::unknown;
};

int number(const QRegularExpressionMatch& match, int group) {
  return match.captured(group).toInt();
}

// An optional "_N" behind the name: the N-th backup of its time.
int sequence(const QRegularExpressionMatch& match, int group) {
  return match.captured(group).isEmpty() ? 1 : number(match, group);
}

std::optional<Named> named(const QString& name) {
  if (const auto match = NAME.match(name); match.hasMatch()) {
    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    const QTime time(number(match, 4), number(match, 5), number(match, 6), number(match, 7));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    // toUTC: before Qt 6.5 a time in the zone UTC does not say it is in UTC.
    return Named{name, QDateTime(date, time, QTimeZone::utc()).toUTC(), sequence(match, 9),
                 reason_of_word(match.captured(8))};
  }
  if (const auto match = LOCAL_NAME.match(name); match.hasMatch()) {
    const QDate date(number(match, 1), number(match, 2), number(match, 3));
    const QTime time(number(match, 4), number(match, 5), number(match, 6));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return Named{name, QDateTime(date, time).toUTC(), sequence(match, 7), BackupReason::unknown};
  }
  return std::nullopt;
}

bool newer(const Named& a, const Named& b) {
  if (a.time != b.time) return a.time > b.time;
  if (a.sequence != b.sequence) return a.sequence > b.sequence;
  return a.name > b.name;
}

// The folder's backups, newest first. Files named otherwise are not ours: they are neither listed nor
// removed.
std::vector<Named> named_backups(const QDir& folder) {
  std::vector<Named> backups;
  for (const QString& name : folder.entryList({QStringLiteral("*") + SUFFIX}, QDir::Files)) {
    if (auto backup = named(name)) backups.push_back(std::move(*backup));
  }
  std::sort(backups.begin(), backups.end(), newer);
  return backups;
}

std::optional<QByteArray> bytes_of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// The number of objects when the bytes read as a configuration, as the controller keeps it.
std::optional<int> objects_in(const QByteArray& bytes) {
  const std::string text = text::cp1251_decode(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), text::UndefinedByte::drop);
  const auto read = parser::read_configuration(text);
  if (!read) return std::nullopt;
  return static_cast<int>(parser::object_count(read->document));
}

bool is_configuration_file(const QString& path) {
  const auto bytes = bytes_of(path);
  return bytes && objects_in(*bytes);
}

// Removes the oldest beyond KEPT_BACKUPS, never `taken` nor the newest backup that reads as a
// configuration: a clock set back makes the backup just taken sort oldest, and a row of failed attempts
// on a controller left with a broken file would otherwise push out the last good one.
void remove_the_oldest(QDir& folder, const QString& taken) {
  const std::vector<Named> backups = named_backups(folder);
  if (backups.size() <= static_cast<std::size_t>(KEPT_BACKUPS)) return;
  std::set<QString> kept = {taken};
  for (const Named& backup : backups) {
    if (is_configuration_file(folder.filePath(backup.name))) {
      kept.insert(backup.name);
      break;
    }
  }
  for (const Named& backup : backups) {
    if (kept.size() >= static_cast<std::size_t>(KEPT_BACKUPS)) break;
    kept.insert(backup.name);
  }
  for (const Named& backup : backups) {
    if (!kept.contains(backup.name)) folder.remove(backup.name);
  }
}

// A name for a backup taken now: after every other backup of the same millisecond.
QString new_name(const QDir& folder, const std::vector<Named>& backups, BackupReason reason) {
  const QDateTime now = QDateTime::currentDateTimeUtc();  // to the millisecond, as the name keeps it
  int next = 1;
  for (const Named& backup : backups) {
    if (backup.time == now) next = std::max(next, backup.sequence + 1);
  }
  const QString stem = now.toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss.zzz'Z_'")) + word_of(reason);
  for (;; ++next) {
    const QString name = stem + (next > 1 ? QStringLiteral("_") + QString::number(next) : QString()) + SUFFIX;
    if (!QFileInfo::exists(folder.filePath(name))) return name;
  }
}

}  // namespace

std::string_view reason_word(BackupReason reason) {
  switch (reason) {
    case BackupReason::write:
      return "write";
    case BackupReason::firmware:
      return "firmware";
    case BackupReason::restore:
      return "restore";
    case BackupReason::unknown:
      break;
  }
  return "unknown";
}

QString backup_folder(const QString& serial) {
  return backups_root() + QLatin1Char('/') + folder_name(serial);
}

QString write_backup(const QString& serial, const QByteArray& bytes, BackupReason reason) {
  const QString step = QStringLiteral("резервном копировании");
  QDir folder(backup_folder(serial));
  if (!folder.mkpath(QStringLiteral(".")))
    throw DeviceError(step.toStdString(), "не создать папку " + folder.path().toStdString());
  const std::vector<Named> backups = named_backups(folder);
  // A controller read again and again unchanged would otherwise fill the kept backups with one file.
  if (!backups.empty()) {
    const QString newest = folder.filePath(backups.front().name);
    if (bytes_of(newest) == bytes) return newest;
  }
  const QString path = folder.filePath(new_name(folder, backups, reason));
  QSaveFile file(path);
  // A configuration holds the controller's passwords: only its owner reads the copy.
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       file.write(bytes) == bytes.size() && file.commit();
  if (!written) {
    throw DeviceError(step.toStdString(),
                      "не записать " + path.toStdString() + ": " + file.errorString().toStdString());
  }
  remove_the_oldest(folder, QFileInfo(path).fileName());
  return path;
}

std::vector<Backup> list_backups(const QString& serial) {
  const QDir folder(backup_folder(serial));
  std::vector<Backup> backups;
  for (const Named& from_name : named_backups(folder)) {
    Backup backup{folder.filePath(from_name.name), from_name.time, 0, from_name.reason, serial};
    if (const auto bytes = bytes_of(backup.path)) {
      backup.size = bytes->size();
      if (const auto objects = objects_in(*bytes)) {
        backup.reads_as_configuration = true;
        backup.object_count = *objects;
      }
    } else {
      backup.size = QFileInfo(backup.path).size();
    }
    backups.push_back(std::move(backup));
  }
  return backups;
}

QStringList backed_up_serials() {
  QStringList serials;
  for (const QString& name : QDir(backups_root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    if (const auto serial = serial_of_folder(name)) serials.push_back(*serial);
  }
  return serials;
}

}  // namespace velk::device
