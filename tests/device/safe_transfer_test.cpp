// What the worker does when the controller refuses, falls silent or goes away at any step, and the
// safety net around a write: one transfer at a time, the backup, the read-back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "core/protocol/file_codes.h"
#include "core/protocol/messages.h"
#include "device/backups.h"
#include "device/sim_rig.h"

namespace velk::device {
namespace {

using protocol::Bytes;
using protocol::FileError;
using protocol::Message;
using test::content_of;
using test::nth;
using test::qbytes;
using Texts = std::vector<std::string>;

// Differs from what a save writes, so a backup made too late would be noticed. The line ends are
// part of the byte-exact comparison.
const std::string OLD_CONFIG = "#Z1=1\r\nold configuration\r\n";

// The n-th request of a kind is answered with `code`.
template <class Kind>
std::function<std::uint8_t(const Message&)> fails(int n, std::uint8_t code) {
  // The test counts as it is called, so one result of this function serves a single rig.
  auto test = nth<Kind>(n);
  // Zero means no error, so requests other than the chosen one are answered as usual.
  return [test, code](const Message& m) { return test(m) ? code : std::uint8_t{0}; };
}

enum class Job { load, save, firmware };

// A connected controller with a configuration and an old firmware image, plus a new image on disk,
// so that any of the three jobs can run. Passing nullopt leaves the configuration out.
struct SafeRig : test::Rig {
  explicit SafeRig(std::optional<std::string> config = OLD_CONFIG)
      : Rig({test::make_controller(1155, "S", std::move(config))}) {
    // Gives the firmware job something to delete, and lets a test check that the old image
    // survives an early refusal.
    controller().put_file("0:OLD.enc", {1, 2, 3});
    connect("S");
    image_path = QDir(images.path()).filePath("NEW.enc");
    // The file closes at the end of the constructor, so its 300 bytes are on disk before a job
    // reads them.
    QFile file(image_path);
    file.open(QIODevice::WriteOnly);
    file.write(qbytes(content_of(300)));
  }

  // Starts a job and returns while the transfer may still be going on. Use ended() before looking
  // at the result.
  void run(Job job) {
    if (job == Job::load) worker.loadFromDevice();
    if (job == Job::save) worker.saveToDevice(qbytes(content_of(200)));
    if (job == Job::firmware) worker.programFirmware(image_path);
  }
  bool succeeded(Job job) {
    // A load succeeds by delivering a configuration, the other two by their counters in the log.
    return job == Job::load ? !log.configs.empty() : job == Job::save ? log.saved > 0 : log.programmed > 0;
  }
  // Waits for the end of the transfer, whichever it is.
  bool ended(Job job) {
    // The verdict and the end of the running state are awaited separately, so later checks do not
    // depend on which comes first. Without the second wait a test could still find the transfer
    // running.
    return log.wait([&] { return succeeded(job) || log.abandoned > 0; }) &&
           log.wait([&] { return !worker.transfer_running(); });
  }
  // Backups are filed under the name after '#' in the entry, here the "S" given to
  // make_controller.
  std::vector<Backup> backups() { return list_backups(QStringLiteral("S")); }

  // Removes the image together with the rig, so image_path is of use only while the rig lives.
  QTemporaryDir images;
  QString image_path;
};

const char* prefix_of(Job job) {
  return job == Job::load   ? "LOAD FROM DEVICE: "
         : job == Job::save ? "SAVE TO DEVICE: "
                            : "PROGRAM FIRMWARE: ";
}

// Each step that carries an error code, refused with each kind of code: the job fails, names the step
// and the code, never reports success, and the report is shown as it is logged.
TEST(SafeTransfer, EveryStepRefusedWithItsCodeFailsTheJob) {
  struct Case {
    Job job;
    std::function<std::uint8_t(const Message&)> error_code;
    std::string what;
  };
  // The counts follow the steps of a job. A save opens the configuration for the backup, then to
  // create it, then to write it, so open 2 is the creation and open 3 the writing; read 2 is the
  // read-back. The firmware job makes a backup too, so its open 2 creates the new image. A load
  // refused only at the close still fails, although the content has been read by then.
  const Case cases[] = {
      {Job::load, fails<protocol::FileOpen>(1, FileError::NO_FILE), "при открытии 0:config.txt: NO_FILE"},
      {Job::load, fails<protocol::FileRead>(1, FileError::DISK_ERR), "при чтении 0:config.txt: DISK_ERR"},
      {Job::load, fails<protocol::FileClose>(1, FileError::INVALID_OBJECT),
       "при закрытии 0:config.txt: INVALID_OBJECT"},
      {Job::save, fails<protocol::FileOpen>(1, FileError::DENIED), "при открытии 0:config.txt: DENIED"},
      {Job::save, fails<protocol::FileDelete>(1, FileError::WRITE_PROTECTED),
       "при удалении 0:config.txt: WRITE_PROTECTED"},
      {Job::save, fails<protocol::FileOpen>(2, FileError::NO_PATH), "при создании 0:config.txt: NO_PATH"},
      {Job::save, fails<protocol::FileOpen>(3, FileError::LOCKED), "при открытии 0:config.txt: LOCKED"},
      {Job::save, fails<protocol::FileWrite>(3, FileError::NOT_ENOUGH_CORE),
       "при записи 0:config.txt: NOT_ENOUGH_CORE"},
      {Job::save, fails<protocol::FileClose>(2, FileError::DISK_ERR), "при закрытии 0:config.txt: DISK_ERR"},
      {Job::save, fails<protocol::FileRead>(2, FileError::TIMEOUT), "при чтении 0:config.txt: TIMEOUT"},
      {Job::firmware, fails<protocol::FileDelete>(1, FileError::DENIED), "при удалении 0:OLD.enc: DENIED"},
      {Job::firmware, fails<protocol::FileOpen>(2, FileError::TOO_MANY_OPEN_FILES),
       "при создании 0:NEW.enc: TOO_MANY_OPEN_FILES"},
      {Job::firmware, fails<protocol::FileWrite>(1, FileError::DISK_ERR), "при записи 0:NEW.enc: DISK_ERR"},
      {Job::firmware, fails<protocol::FileClose>(2, FileError::INT_ERR), "при закрытии 0:NEW.enc: INT_ERR"},
  };
  for (const Case& c : cases) {
    SafeRig rig;
    sim::Faults faults;
    faults.error_code = c.error_code;
    // Set after the rig has connected, so that the counts start with the job itself.
    rig.controller().set_faults(faults);
    rig.run(c.job);
    ASSERT_TRUE(rig.ended(c.job)) << c.what;
    EXPECT_FALSE(rig.succeeded(c.job)) << c.what;
    ASSERT_EQ(rig.log.failures.size(), 1u) << c.what;
    const std::string& failure = rig.log.failures[0];
    // Only the start is compared, because a report may go on with the state of the controller and
    // the path of the backup.
    EXPECT_TRUE(failure.starts_with(std::string(prefix_of(c.job)) + "контроллер отказал " + c.what))
        << failure;
    // The report given with the abandoned transfer must be the logged one, word for word, and must
    // come once.
    EXPECT_EQ(rig.log.abandon_reports, Texts{failure});
    // A restart must not follow a failed job. It matters most for the firmware job, which can fail
    // as late as the close of the new image.
    EXPECT_EQ(rig.controller().reboots(), 0) << c.what;
  }
}

TEST(SafeTransfer, AControllerUnpluggedOrSilentAtAnyStepFailsTheSave) {
  // Each test keeps its own count, so every run gets fresh ones.
  const std::vector<std::pair<const char*, std::function<sim::MessageTest()>>> steps = {
      {"backup open", [] { return nth<protocol::FileOpen>(1); }},
      {"backup read", [] { return nth<protocol::FileRead>(1); }},
      {"delete", [] { return nth<protocol::FileDelete>(1); }},
      {"create", [] { return nth<protocol::FileOpen>(2); }},
      {"write open", [] { return nth<protocol::FileOpen>(3); }},
      {"second write", [] { return nth<protocol::FileWrite>(2); }},
      {"close", [] { return nth<protocol::FileClose>(2); }},
      {"read-back", [] { return nth<protocol::FileRead>(2); }},
  };

  // Eight steps, each once with the controller gone and once with it silent, make 16 runs.
  for (const bool unplug : {true, false}) {
    for (const auto& [name, step] : steps) {
      SafeRig rig;
      // Silence is noticed only by the timeout, so it is shortened to keep the runs quick. A
      // controller that is unplugged has to be noticed without it.
      if (!unplug) rig.worker.set_transfer_timeout(std::chrono::milliseconds(300));
      // The conditional below picks the field that gets the test: unplug_on takes the controller
      // away at that request, mute_on leaves the request without an answer.
      sim::Faults faults;
      (unplug ? faults.unplug_on : faults.mute_on) = step();
      rig.controller().set_faults(faults);
      rig.run(Job::save);
      ASSERT_TRUE(rig.ended(Job::save)) << name;
      // Holds for the read-back step too: all bytes have been written by then, but a save that
      // could not be verified does not count as saved.
      EXPECT_EQ(rig.log.saved, 0) << name;
      // Losing the controller and giving up the transfer must together produce one report, not
      // two.
      ASSERT_EQ(rig.log.failures.size(), 1u) << name;
      EXPECT_TRUE(rig.log.failures[0].starts_with("SAVE TO DEVICE: ")) << rig.log.failures[0];
    }
  }
}

TEST(SafeTransfer, AFailedLoadDeliversNothing) {
  for (const bool unplug : {true, false}) {
    SafeRig rig(content_of(2000));
    if (!unplug) rig.worker.set_transfer_timeout(std::chrono::milliseconds(300));
    // The fault comes at the first read, after the file has been opened, so the load has to be
    // given up midway.
    sim::Faults faults;
    (unplug ? faults.unplug_on : faults.mute_on) = nth<protocol::FileRead>(1);
    rig.controller().set_faults(faults);
    rig.run(Job::load);
    ASSERT_TRUE(rig.ended(Job::load));
    EXPECT_TRUE(rig.log.configs.empty());
    EXPECT_EQ(rig.log.abandoned, 1);
  }
}

TEST(SafeTransfer, ASaveKeepsAByteExactBackupAndIsReadBack) {
  SafeRig rig;
  rig.run(Job::save);
  ASSERT_TRUE(rig.ended(Job::save));
  EXPECT_EQ(rig.log.saved, 1);
  EXPECT_TRUE(rig.log.failures.empty());
  const auto backups = rig.backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].reason, BackupReason::write);
  QFile backup(backups[0].path);
  // Neither group nor others may read the backup: masking with the two read bits has to leave
  // nothing.
  EXPECT_EQ(backup.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
  // Opened without the Text flag, so "\r\n" is not converted and the comparison covers every byte.
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), qbytes(OLD_CONFIG));
  // The path announced to the page has to be the one found by listing the backups.
  EXPECT_EQ(rig.log.backups, Texts{backups[0].path.toStdString()});
  const std::string written = content_of(200);
  EXPECT_EQ(*rig.controller().file(sim::CONFIG_FILE), Bytes(written.begin(), written.end()));
}

TEST(SafeTransfer, AControllerWithoutConfigurationIsNotedAndSavedTo) {
  // A missing configuration fails a load, as the NO_FILE case above shows. A save only has nothing
  // to back up and goes on.
  SafeRig rig(std::nullopt);
  rig.run(Job::save);
  ASSERT_TRUE(rig.ended(Job::save));
  EXPECT_EQ(rig.log.saved, 1);
  EXPECT_TRUE(rig.backups().empty());
  // Said as a backup without a path: there was nothing to keep.
  EXPECT_EQ(rig.log.backups, Texts{""});
}

TEST(SafeTransfer, AReadBackThatDiffersIsAFailureThatPointsToTheBackup) {
  SafeRig rig;
  sim::Faults faults;
  // The controller confirms the write but keeps other bytes, so only the read-back can reveal it.
  // Byte 45 in the expected text is the first one that differs.
  faults.spoil_write = nth<protocol::FileWrite>(2);
  rig.controller().set_faults(faults);
  rig.run(Job::save);
  // The spoiled file is already in the controller at this point, so the report has to name the
  // backup and ask for another save.
  ASSERT_TRUE(rig.ended(Job::save));
  EXPECT_EQ(rig.log.saved, 0);
  ASSERT_EQ(rig.log.failures.size(), 1u);
  const auto backups = rig.backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(rig.log.failures[0],
            "SAVE TO DEVICE: прочитанный обратно 0:config.txt отличается от записанного с байта 45; файл "
            "конфигурации в контроллере не совпадает с отправленным; резервная копия: " +
                backups[0].path.toStdString() + "; запишите конфигурацию снова");
}

TEST(SafeTransfer, ShortConfirmationsLoseNoByteAndEmptyOnesEndTheSave) {
  {
    SafeRig rig;
    sim::Faults faults;
    // Confirms 17 bytes at most, so the worker has to continue from the confirmed count and not
    // from what it sent. The 200 bytes then take at least 12 writes, as 11 cover only 187.
    faults.write_accepts = [](const Message&) { return std::size_t{17}; };
    rig.controller().set_faults(faults);
    rig.run(Job::save);
    ASSERT_TRUE(rig.ended(Job::save));
    EXPECT_EQ(rig.log.saved, 1);
    const std::string written = content_of(200);
    EXPECT_EQ(*rig.controller().file(sim::CONFIG_FILE), Bytes(written.begin(), written.end()));
  }
  {
    SafeRig rig;
    sim::Faults faults;
    // With nothing accepted the position never moves, so the worker has to give up instead of
    // sending the same bytes for ever.
    faults.write_accepts = [](const Message&) { return std::size_t{0}; };
    rig.controller().set_faults(faults);
    rig.run(Job::save);
    ASSERT_TRUE(rig.ended(Job::save));
    EXPECT_EQ(rig.log.saved, 0);
    ASSERT_EQ(rig.log.failures.size(), 1u);
    EXPECT_TRUE(
        rig.log.failures[0].starts_with(std::string("SAVE TO DEVICE: ") + "контроллер не принимает данные"))
        << rig.log.failures[0];
  }
}

TEST(SafeTransfer, ASecondTransferIsRefusedAndCancelClosesTheFile) {
  SafeRig rig;
  // Long enough that the timeout cannot end the silent transfer while the refusals are being
  // checked.
  rig.worker.set_transfer_timeout(std::chrono::minutes(1));
  sim::Faults faults;
  faults.mute_on = nth<protocol::FileWrite>(2);  // the third write stays unanswered
  rig.controller().set_faults(faults);
  rig.run(Job::save);
  ASSERT_TRUE(rig.log.wait([&] {
    const auto requests = rig.controller().requests();
    return !requests.empty() && requests.back().starts_with("FileWrite") &&
           std::count_if(requests.begin(), requests.end(),
                         [](const std::string& r) { return r.starts_with("FileWrite"); }) == 3;
  }));
  ASSERT_TRUE(rig.worker.transfer_running());

  // Each kind of transfer is refused, the running kind included. The failures are counted without
  // waiting, so the refusal has to be reported before the call returns.
  for (const Job second : {Job::load, Job::save, Job::firmware}) rig.run(second);
  EXPECT_TRUE(rig.worker.transfer_running());
  ASSERT_EQ(rig.log.failures.size(), 3u);
  for (const std::string& failure : rig.log.failures)
    EXPECT_NE(failure.find(": идёт другая передача; дождитесь её конца или отмените её"), std::string::npos)
        << failure;
  // An ordinary command is refused as well. It adds a fourth failure but no abandoned transfer,
  // which is why the abandon reports go from three to four only with the cancellation.
  rig.worker.sendCommand(Json::array({5, "On", Json::object()}));
  ASSERT_EQ(rig.log.failures.size(), 4u);
  EXPECT_TRUE(rig.log.failures[3].starts_with("SEND COMMAND: идёт передача файла")) << rig.log.failures[3];

  // Taken after the refusals, so whatever is added from here on comes from the cancellation.
  const std::size_t before = rig.controller().requests().size();
  rig.worker.cancelTransfer();
  // Checked without waiting: cancelTransfer has to end the transfer before it returns.
  EXPECT_FALSE(rig.worker.transfer_running());
  // The three refused transfers, then the cancelled one.
  ASSERT_EQ(rig.log.abandon_reports.size(), 4u);
  // The old file is deleted and the new one only partly written, so the report must say that it is
  // incomplete and where the backup is.
  EXPECT_TRUE(rig.log.abandon_reports[3].starts_with(
      "SAVE TO DEVICE: передача отменена; файл конфигурации в контроллере неполный; резервная копия: "))
      << rig.log.abandon_reports[3];
  const auto requests = rig.controller().requests();
  // Exactly one request more: the open file is closed, and no further write or delete goes out.
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_TRUE(requests.back().starts_with("FileClose")) << requests.back();
}

TEST(SafeTransfer, AFirmwareImageIsCheckedBeforeAnythingIsDeleted) {
  QTemporaryDir folder;
  // Writes a file into the temporary folder and returns its path. The file is closed on return, so
  // the worker sees the whole content.
  const auto make = [&](const QString& name, const QByteArray& content) {
    const QString path = QDir(folder.path()).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
  };
  // Two faults of the file and two of its name. The last name has 250 letters and ".enc", 254
  // characters in all, which common file systems still hold, while the controller's path adds "0:"
  // in front.
  const std::vector<std::pair<QString, std::string>> cases = {
      {QDir(folder.path()).filePath("missing.enc"), "не прочитать"},
      {make("EMPTY.enc", {}), "пуст"},
      {make(QString::fromUtf8("日本.enc"), "image"), "не записать в кодировке Windows-1251"},
      {make(QString(250, QLatin1Char('a')) + ".enc", "image"), "длиннее, чем допускает контроллер"},
  };
  for (const auto& [path, why] : cases) {
    SafeRig rig;
    const std::size_t before = rig.controller().requests().size();
    rig.worker.programFirmware(path);
    // No wait is needed, because the image is checked within the call, before any transfer starts.
    ASSERT_EQ(rig.log.failures.size(), 1u) << why;
    EXPECT_TRUE(rig.log.failures[0].starts_with("PROGRAM FIRMWARE: ")) << rig.log.failures[0];
    EXPECT_NE(rig.log.failures[0].find(why), std::string::npos) << rig.log.failures[0];
    EXPECT_EQ(rig.log.abandoned, 1);
    // No request at all has gone out, not even the one that would begin the backup.
    EXPECT_EQ(rig.controller().requests().size(), before) << why;
    EXPECT_TRUE(rig.controller().file("0:OLD.enc")) << why;
  }
}

TEST(SafeTransfer, AnAbandonedInstallationSaysTheControllerHasNoCompleteImage) {
  SafeRig rig;
  sim::Faults faults;
  // By the third write the old image has been deleted and the new one is only begun, so the
  // controller holds no complete image.
  faults.unplug_on = nth<protocol::FileWrite>(3);
  rig.controller().set_faults(faults);
  rig.run(Job::firmware);
  ASSERT_TRUE(rig.ended(Job::firmware));
  ASSERT_EQ(rig.log.failures.size(), 1u);
  // The beginning of the report gives the cause, so only the closing advice is compared.
  EXPECT_TRUE(
      rig.log.failures[0].ends_with("; в контроллере нет полного образа прошивки; установите прошивку снова"))
      << rig.log.failures[0];
  const auto backups = rig.backups();
  ASSERT_EQ(backups.size(), 1u);
  // An installation backs up the configuration as well, marked with a reason of its own so that it
  // can be told from the backup of a save.
  EXPECT_EQ(backups[0].reason, BackupReason::firmware);
}

}  // namespace
}  // namespace velk::device
