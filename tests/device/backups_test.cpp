// The backups kept before every write to a controller: where they go whatever the controller calls
// itself, how they are named and ordered, and what making room may never remove.
#include "device/backups.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velk::device {
namespace {

// A configuration with two objects, and bytes that are none (what a controller with a broken file gives).
const QByteArray GOOD = "#S36=3\r\n#Z7=29,'fob'\r\n#Z8=29,'fob 2'\r\n";
const QByteArray LETTER = "Dear technician,\r\nplease call.\r\n";

QDateTime utc(int day, int millisecond) {
  return QDateTime(QDate(2020, 6, day), QTime(12, 0, 0, millisecond), QTimeZone::utc());
}

class Backups : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("XDG_DATA_HOME", home_.path().toUtf8());
  }
  void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

  QString home() const { return home_.path(); }
  QString root() const { return home() + QStringLiteral("/velk-utility/backups"); }
  // A backup as an earlier run (or another clock) left it.
  void put(const QString& serial, const QString& name, const QByteArray& bytes) const {
    const QDir folder(backup_folder(serial));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  static QStringList names(const std::vector<Backup>& backups) {
    QStringList listed;
    for (const Backup& backup : backups) listed.push_back(QFileInfo(backup.path).fileName());
    return listed;
  }

 private:
  QTemporaryDir home_;
};

// A serial is whatever the controller reports. Each gets a folder of its own inside the backups folder,
// and the serials come back from the folders as they were.
TEST_F(Backups, EverySerialGetsAFolderOfItsOwnInsideTheBackupsFolder) {
  const struct {
    QString serial;
    QString folder;
  } cases[] = {
      {QStringLiteral("SIM001"), QStringLiteral("SIM001")},
      {QStringLiteral("a.b-C9"), QStringLiteral("a.b-C9")},
      {QStringLiteral("../x"), QStringLiteral("%2E.%2Fx")},
      {QStringLiteral(".."), QStringLiteral("%2E%2E")},
      {QStringLiteral("."), QStringLiteral("%2E")},
      {QStringLiteral("x."), QStringLiteral("x%2E")},
      {QStringLiteral("C:\\x"), QStringLiteral("C%3A%5Cx")},
      {QStringLiteral("a b"), QStringLiteral("a%20b")},
      {QStringLiteral("%41"), QStringLiteral("%2541")},
      {QString::fromUtf8("Ж1"), QStringLiteral("%D0%961")},
      {QString(), QStringLiteral("_no-serial")},
      {QStringLiteral("_no-serial"), QStringLiteral("%5Fno-serial")},
  };
  const QString inside = QDir(root()).absolutePath() + QLatin1Char('/');
  QStringList serials;
  for (const auto& c : cases) {
    const std::string name = c.serial.toStdString();
    EXPECT_EQ(backup_folder(c.serial), root() + QLatin1Char('/') + c.folder) << name;
    const QString path = write_backup(c.serial, "of " + c.serial.toUtf8(), BackupReason::write);
    EXPECT_TRUE(QFileInfo(path).absoluteFilePath().startsWith(inside + c.folder + QLatin1Char('/')))
        << name << ": " << path.toStdString();
    const auto backups = list_backups(c.serial);
    ASSERT_EQ(backups.size(), 1u) << name;
    EXPECT_EQ(backups[0].path, path) << name;
    EXPECT_EQ(backups[0].serial, c.serial) << name;
    serials.push_back(c.serial);
  }
  // Nothing was written beside the controllers' folders.
  EXPECT_EQ(QDir(home()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("velk-utility")});
  EXPECT_EQ(QDir(root() + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("backups")});
  // A folder that no serial gives (another spelling of one) is not taken for a controller's.
  ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("sim%2f")));
  QStringList listed = backed_up_serials();
  listed.sort();
  serials.sort();
  EXPECT_EQ(listed, serials);
}

// Names of earlier versions (local time to the second) and of this one (UTC to the millisecond, with
// the reason) are listed together, newest first by the time the name gives; other files are no backups.
TEST_F(Backups, BothNameFormatsAreListedInTheOrderOfTheirTimes) {
  const QDateTime local_noon = QDateTime(QDate(2020, 6, 15), QTime(12, 0)).toUTC();
  const struct {
    QString name;
    std::optional<QDateTime> time;  // none: not a backup
    BackupReason reason;
  } files[] = {
      {QStringLiteral("2020-06-15_12-00-00.txt"), local_noon, BackupReason::unknown},
      {QStringLiteral("2020-06-13T12-00-00.000Z_restore.txt"), utc(13, 0), BackupReason::restore},
      {QStringLiteral("2020-06-17T12-00-00.250Z_write.txt"), utc(17, 250), BackupReason::write},
      {QStringLiteral("2020-06-17T12-00-00.250Z_firmware_2.txt"), utc(17, 250), BackupReason::firmware},
      {QStringLiteral("2020-06-15_12-00-00_2.txt"), local_noon, BackupReason::unknown},
      {QStringLiteral("2020-06-17T12-00-00.249Z_future.txt"), utc(17, 249), BackupReason::unknown},
      {QStringLiteral("notes.txt"), std::nullopt, BackupReason::unknown},
      {QStringLiteral("2020-13-01_10-00-00.txt"), std::nullopt, BackupReason::unknown},
      {QStringLiteral("2020-06-17T12-00-00.250Z_write.txt.tmp"), std::nullopt, BackupReason::unknown},
  };
  for (const auto& file : files) put(QStringLiteral("X"), file.name, GOOD);
  const QStringList newest_first = {
      QStringLiteral("2020-06-17T12-00-00.250Z_firmware_2.txt"),
      QStringLiteral("2020-06-17T12-00-00.250Z_write.txt"),
      QStringLiteral("2020-06-17T12-00-00.249Z_future.txt"),
      QStringLiteral("2020-06-15_12-00-00_2.txt"),
      QStringLiteral("2020-06-15_12-00-00.txt"),
      QStringLiteral("2020-06-13T12-00-00.000Z_restore.txt"),
  };
  const auto backups = list_backups(QStringLiteral("X"));
  ASSERT_EQ(names(backups), newest_first);
  for (const Backup& backup : backups) {
    const auto file = std::find_if(std::begin(files), std::end(files), [&](const auto& f) {
      return f.name == QFileInfo(backup.path).fileName();
    });
    const std::string name = file->name.toStdString();
    EXPECT_EQ(backup.time, *file->time) << name;
    EXPECT_EQ(backup.time.timeSpec(), Qt::UTC) << name;
    EXPECT_EQ(backup.reason, file->reason) << name;
    EXPECT_EQ(backup.size, GOOD.size()) << name;
    EXPECT_TRUE(backup.reads_as_configuration) << name;
    EXPECT_EQ(backup.object_count, 2) << name;
  }
  // What a backup was taken before is in its name.
  const QString taken = write_backup(QStringLiteral("Y"), LETTER, BackupReason::firmware);
  EXPECT_TRUE(QFileInfo(taken).fileName().endsWith(QStringLiteral("Z_firmware.txt"))) << taken.toStdString();
  const auto letter = list_backups(QStringLiteral("Y"));
  ASSERT_EQ(letter.size(), 1u);
  EXPECT_EQ(letter[0].reason, BackupReason::firmware);
  EXPECT_FALSE(letter[0].reads_as_configuration);
  EXPECT_EQ(letter[0].object_count, 0);
}

// Making room removes the oldest beyond KEPT_BACKUPS, of either name format, but never the backup just
// taken: with the clock set back it sorts oldest of all (the other backups here carry later times).
TEST_F(Backups, MakingRoomNeverRemovesTheBackupJustTaken) {
  const struct {
    const char* name;
    QString format;  // of the 60 backups there before, %1 their minute
    bool clock_went_back;
  } cases[] = {
      {"earlier versions' names", QStringLiteral("2020-01-01_10-%1-00.txt"), false},
      {"names in the future", QStringLiteral("2099-01-01T10-%1-00.000Z_write.txt"), true},
  };
  for (const auto& c : cases) {
    const QString serial = QString::fromLatin1(c.name);
    QStringList before;
    for (int minute = 0; minute < 60; ++minute) {
      before.push_front(c.format.arg(minute, 2, 10, QLatin1Char('0')));
      put(serial, before.front(), "x" + QByteArray::number(minute));
    }
    const QString taken = QFileInfo(write_backup(serial, "new backup", BackupReason::write)).fileName();
    const QStringList expected = c.clock_went_back ? before.mid(0, KEPT_BACKUPS - 1) + QStringList{taken}
                                                   : QStringList{taken} + before.mid(0, KEPT_BACKUPS - 1);
    EXPECT_EQ(names(list_backups(serial)), expected) << c.name;
  }
}

// A controller whose file broke (a failed write, retried again and again) must not push out the last
// backup that holds its configuration; the same bytes again are not kept twice at all.
TEST_F(Backups, RepeatedBackupsNeverPushOutTheLastConfiguration) {
  const struct {
    const char* name;
    bool identical;
    std::size_t kept;
  } cases[] = {
      {"the same broken file", true, 2},
      {"each broken differently", false, KEPT_BACKUPS},
  };
  for (const auto& c : cases) {
    const QString serial = QString::fromLatin1(c.name);
    const QString good = write_backup(serial, GOOD, BackupReason::write);
    QString last;
    std::set<QString> paths;
    for (int attempt = 0; attempt < 60; ++attempt) {
      last = write_backup(serial, c.identical ? LETTER : LETTER + QByteArray::number(attempt),
                          BackupReason::write);
      paths.insert(last);
    }
    EXPECT_EQ(paths.size(), c.identical ? 1u : 60u) << c.name;
    const auto backups = list_backups(serial);
    ASSERT_EQ(backups.size(), c.kept) << c.name;
    EXPECT_EQ(backups.front().path, last) << c.name;
    EXPECT_EQ(backups.back().path, good) << c.name;
    EXPECT_TRUE(backups.back().reads_as_configuration) << c.name;
    for (std::size_t i = 0; i + 1 < backups.size(); ++i)
      EXPECT_FALSE(backups[i].reads_as_configuration) << c.name << " " << i;
  }
}

// Only a copy equal to the newest is the same backup: after other bytes, the first are taken again.
TEST_F(Backups, ACopyEqualToTheNewestGivesItsPath) {
  const QString serial = QStringLiteral("X");
  const QString first = write_backup(serial, GOOD, BackupReason::write);
  EXPECT_EQ(write_backup(serial, GOOD, BackupReason::firmware), first);
  const QString other = write_backup(serial, LETTER, BackupReason::write);
  EXPECT_NE(other, first);
  const QString again = write_backup(serial, GOOD, BackupReason::restore);
  EXPECT_NE(again, first);
  EXPECT_NE(again, other);
  EXPECT_EQ(
      names(list_backups(serial)),
      (QStringList{QFileInfo(again).fileName(), QFileInfo(other).fileName(), QFileInfo(first).fileName()}));
  // A backup is its owner's alone: a configuration holds the controller's passwords.
  EXPECT_EQ(QFile(first).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
}

}  // namespace
}  // namespace velk::device
