// The history kept beside the backups: what the worker records after each transfer, the backups taken
// before the history existed, and transfers that go on when the history cannot take their versions.
#include "device/history_records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QtGlobal>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "device/backups.h"
#include "device/sim_rig.h"

namespace velk::device {
namespace {

using test::qbytes;

const std::string AS_READ = "#Z5=17,'pump',7,90000\r\n";
const std::string BY_HAND = "#Z5=17,'pump',8,90000\r\n";
const std::string WRITTEN = "#Z5=17,'pump',8,90000\r\n#Z7=29,'fob'\r\n";
const std::string BEFORE_FIRMWARE = "#Z7=29,'fob'\r\n";

protocol::Bytes controller_bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The warnings the worker logs, for as long as this lives.
class Warnings {
 public:
  Warnings() {
    lines().clear();
    previous_ = qInstallMessageHandler(&Warnings::keep);
  }
  ~Warnings() { qInstallMessageHandler(previous_); }
  Warnings(const Warnings&) = delete;
  Warnings& operator=(const Warnings&) = delete;
  std::vector<std::string> all() const {
    const std::lock_guard lock(mutex());
    return lines();
  }

 private:
  static std::vector<std::string>& lines() {
    static std::vector<std::string> kept;
    return kept;
  }
  static std::mutex& mutex() {
    static std::mutex guard;
    return guard;
  }
  static void keep(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtWarningMsg) return;
    const std::lock_guard lock(mutex());
    lines().push_back(message.toStdString());
  }
  QtMessageHandler previous_ = nullptr;
};

struct HistoryRig : test::Rig {
  HistoryRig() : Rig({test::make_controller(1155, "S", AS_READ)}) {
    controller().put_file("0:OLD.enc", {1, 2, 3});
    connect("S");
    image_path = QDir(images.path()).filePath("NEW.enc");
    QFile file(image_path);
    file.open(QIODevice::WriteOnly);
    file.write(qbytes(test::content_of(300)));
  }
  // Waits for the transfer's end and for its versions, which are recorded under the worker lock after it.
  bool ended() {
    const bool over = log.wait([&] { return !worker.transfer_running(); });
    worker.set_history(true);
    return over;
  }
  std::vector<history::Version> versions() { return open_history().versions(std::string("S")); }
  QTemporaryDir images;
  QString image_path;
};

TEST(HistoryRecords, EveryTransferRecordsItsVersionAndNothingUnchanged) {
  HistoryRig rig;
  const struct {
    const char* what;
    std::optional<std::string> controller_now;  // changed at the controller before the transfer
    std::function<void(MyWorker&)> run;
    std::vector<std::string> actions;  // the versions it adds, oldest first
  } steps[] = {
      {"read", std::nullopt, [](MyWorker& w) { w.loadFromDevice(); }, {"read"}},
      {"read unchanged", std::nullopt, [](MyWorker& w) { w.loadFromDevice(); }, {}},
      {"write over a change by hand",
       BY_HAND,
       [](MyWorker& w) { w.saveToDevice(qbytes(WRITTEN)); },
       {"backup", "write"}},
      {"restore",
       std::nullopt,
       [](MyWorker& w) { w.saveToDevice(qbytes(AS_READ), 0, session::ChangeKind::restore); },
       {"restore"}},
      {"firmware over a change by hand",
       BEFORE_FIRMWARE,
       [&rig](MyWorker& w) { w.programFirmware(rig.image_path); },
       {"firmware"}},
  };
  std::vector<std::string> expected;
  for (const auto& step : steps) {
    if (step.controller_now)
      rig.controller().put_file("0:config.txt", controller_bytes(*step.controller_now));
    step.run(rig.worker);
    ASSERT_TRUE(rig.ended()) << step.what;
    ASSERT_EQ(rig.log.abandoned, 0) << step.what;
    expected.insert(expected.begin(), step.actions.rbegin(), step.actions.rend());
    std::vector<std::string> actions;
    for (const auto& version : rig.versions()) actions.push_back(version.action);
    EXPECT_EQ(actions, expected) << step.what;
  }
  history::Repository history = open_history();
  const auto versions = history.versions();
  EXPECT_EQ(history.show(versions[0].id), BEFORE_FIRMWARE);
  EXPECT_EQ(history.show(versions[1].id), AS_READ);
  EXPECT_EQ(history.show(versions[2].id), WRITTEN);
  EXPECT_EQ(history.show(versions[3].id), BY_HAND);
  EXPECT_EQ(versions[2].summary, "1 object added");
  // The backups are written as before: the guard of every change.
  EXPECT_EQ(list_backups(QStringLiteral("S")).size(), 3u);
}

TEST(HistoryRecords, BackupsAreImportedOnceOldestFirstWithTheirTimes) {
  QTemporaryDir data_home;
  qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
  const struct {
    const char* serial;
    const char* name;
    std::string bytes;
  } files[] = {
      {"S", "2026-01-02T10-00-00.000Z_write.txt", BY_HAND},
      {"S", "2026-01-01T10-00-00.000Z_write.txt", AS_READ},
      {"T", "2026-01-01T11-00-00.000Z_firmware.txt", WRITTEN},
      {"S", "2026-01-03T10-00-00.000Z_restore.txt", BY_HAND},  // the same as before it: no version
  };
  for (const auto& file : files) {
    const QDir folder(backup_folder(QString::fromLatin1(file.serial)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    std::ofstream(folder.filePath(QString::fromLatin1(file.name)).toStdString(), std::ios::binary)
        << file.bytes;
  }
  const auto versions = open_history().versions();
  ASSERT_EQ(versions.size(), 3u);
  const char* serials[] = {"S", "T", "S"};
  const char* times[] = {"2026-01-02 10:00:00", "2026-01-01 11:00:00", "2026-01-01 10:00:00"};
  for (std::size_t i = 0; i < versions.size(); ++i) {
    EXPECT_EQ(versions[i].action, "backup");
    EXPECT_EQ(versions[i].serial, serials[i]);
    const QDateTime time = QDateTime::fromSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::seconds>(versions[i].time.time_since_epoch()).count(),
        QTimeZone::utc());
    EXPECT_EQ(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), times[i]);
  }
  EXPECT_EQ(versions[2].summary, "first version");
  EXPECT_EQ(versions[0].summary, "1 object changed");
  // Once: a backup that appears afterwards is the worker's to record, not the import's.
  const QDir folder(backup_folder(QStringLiteral("S")));
  std::ofstream(folder.filePath(QStringLiteral("2026-01-04T10-00-00.000Z_write.txt")).toStdString(),
                std::ios::binary)
      << WRITTEN;
  history::Repository again = open_history();
  EXPECT_EQ(import_backups(again), 0);
  EXPECT_EQ(again.versions().size(), 3u);
  qunsetenv("XDG_DATA_HOME");
}

// Another program holds the history's lock, or its HEAD is damaged: the write goes on, guarded by its
// backup file, and the log says why no version was recorded.
TEST(HistoryRecords, ALockedOrDamagedHistoryNeverStopsAWrite) {
  const struct {
    const char* file;
    const char* content;
    const char* said;
  } cases[] = {
      {"index.lock", "", "locked by another program"},
      {"HEAD", "garbage\n", "is damaged"},
  };
  for (const auto& c : cases) {
    HistoryRig rig;
    rig.worker.loadFromDevice();
    ASSERT_TRUE(rig.ended());
    ASSERT_EQ(rig.versions().size(), 1u);
    std::ofstream(history_folder() / ".git" / c.file, std::ios::binary | std::ios::trunc) << c.content;
    const Warnings warnings;
    rig.controller().put_file("0:config.txt", controller_bytes(BY_HAND));
    rig.worker.saveToDevice(qbytes(WRITTEN));
    ASSERT_TRUE(rig.ended()) << c.file;
    EXPECT_EQ(rig.log.saved, 1) << c.file;
    EXPECT_EQ(rig.log.abandoned, 0) << c.file;
    EXPECT_EQ(rig.controller().file("0:config.txt"), controller_bytes(WRITTEN));
    // The backup is the guard, as it always was.
    const auto backups = list_backups(QStringLiteral("S"));
    ASSERT_EQ(backups.size(), 1u) << c.file;
    QFile backup(backups.front().path);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll().toStdString(), BY_HAND);
    const auto said = warnings.all();
    ASSERT_FALSE(said.empty()) << c.file;
    EXPECT_NE(said.front().find(c.said), std::string::npos) << said.front();
    // Nothing of the configuration reaches the log.
    for (const std::string& line : said) EXPECT_EQ(line.find("pump"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace velk::device
