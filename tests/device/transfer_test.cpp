// Loading, saving and installing firmware, end to end against a simulated controller.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "core/protocol/messages.h"
#include "device/sim_rig.h"

namespace velk::device {
namespace {

using protocol::Bytes;
using test::content_of;
using test::nth;
using test::qbytes;
using Texts = std::vector<std::string>;
using test::make_controller;
using test::Rig;

// Requests are compared as the text the simulated controller records for them, so these constants
// must match that rendering character for character, spacing and quotes included.
const std::string OPEN_READ = "FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[r])";
const std::string DELETE_CONFIG = "FileDelete(src=0, dst=0, filename=\"0:config.txt\")";
// A save opens the file twice in a row, first to create it and then to write it. The creating open
// uses up no handle number: where nothing was read before, the writes that follow still carry
// handle 1.
const std::string CREATE_CONFIG = "FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[ca])";
const std::string OPEN_WRITE = "FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[w,ca])";
const std::string CLOSE_1 = "FileClose(src=0, dst=0, handle=0x1)";

// How long the tests let a controller stay silent before the worker gives up.
constexpr std::chrono::milliseconds SILENCE{500};

// The position is fixed at 0 because a file is asked for in a single request, however long it is.
// The handle is put in decimal behind the 0x, which equals the hexadecimal form only up to 9; the
// tests here go no higher than 3.
std::string read_request(std::size_t length, int handle = 1) {
  return "FileRead(src=0, dst=0, handle=0x" + std::to_string(handle) +
         ", pos=0, len=" + std::to_string(length) + ")";
}

std::string close_request(int handle) {
  return "FileClose(src=0, dst=0, handle=0x" + std::to_string(handle) + ")";
}

// The closing words say that the configuration in the controller is unchanged. They belong to
// every load failure expected here, since a load only reads, whereas a broken save ends with other
// words.
std::string load_failure(const std::string& what) {
  return "LOAD FROM DEVICE: " + what + "; конфигурация в контроллере не изменена";
}

// The rendering replaces the data by dots, so a matching request proves position and length only.
// A test that cares about the bytes has to look at the stored file as well.
std::string write_request(std::size_t position, std::size_t length, int handle = 1) {
  return "FileWrite(src=0, dst=0, handle=0x" + std::to_string(handle) +
         ", position=" + std::to_string(position) + ", data=..., len=" + std::to_string(length) + ")";
}

// A connected rig whose controller keeps `config` as its configuration file.
struct TransferRig : Rig {
  // An empty optional gives a controller without a configuration file, while an empty string gives
  // one whose file has no bytes. The two behave differently on loading.
  explicit TransferRig(std::optional<std::string> config, std::uint16_t vendor = 1155)
      : Rig({make_controller(vendor, "S", std::move(config))}) {
    connect("S");
    first = controller().requests().size();
  }
  // Waits for the expected report first and for the worker to become idle second, so that a test
  // may start another transfer right after. Each wait has its own bound of 30 seconds, and a
  // timeout of the first skips the second. The predicate runs with the log's mutex held, so it
  // must not lock that mutex itself.
  bool idle_after(const std::function<bool()>& done) {
    return log.wait([&] { return done(); }) && log.wait([&] { return !worker.transfer_running(); });
  }
  // Number of requests the controller had received once connecting was over. Passing it to
  // `requests` leaves out the connection's own traffic.
  std::size_t first = 0;
};

TEST(Transfer, LoadingDeliversTheFileAsTheControllerSentIt) {
  struct Case {
    std::size_t size;
    std::size_t piece;
    Texts reads;  // between the open and the close
  };
  // An empty file is still opened, read with length 0 and closed. With 10000 bytes in pieces of 44
  // the controller has to answer one request with 228 pieces, the last one short.
  const Case cases[] = {
      {0, 44, {"FileRead(src=0, dst=0, handle=0x1, pos=0, len=0)"}},
      {100, 60, {"FileRead(src=0, dst=0, handle=0x1, pos=0, len=100)"}},
      {10000, 44, {"FileRead(src=0, dst=0, handle=0x1, pos=0, len=10000)"}},
  };
  for (const Case& c : cases) {
    for (const std::uint16_t vendor : {1155, 8137}) {
      const std::string config = content_of(c.size);
      TransferRig rig(config, vendor);
      rig.controller().set_content_piece(c.piece);
      rig.worker.loadFromDevice();
      ASSERT_TRUE(rig.idle_after([&] { return !rig.log.configs.empty(); })) << c.size;
      // Comparing with a list of one also catches a configuration delivered twice or in parts.
      EXPECT_EQ(rig.log.configs, std::vector<QByteArray>{qbytes(config)}) << c.size;
      Texts expected{OPEN_READ};
      expected.insert(expected.end(), c.reads.begin(), c.reads.end());
      expected.push_back(CLOSE_1);
      EXPECT_EQ(rig.requests(rig.first), expected) << c.size;
      EXPECT_TRUE(rig.log.failures.empty()) << c.size;
    }
  }
}

// For 100 bytes the writes start at 0, 45 and 90 with lengths 45, 45 and 10, and the progress
// reads 45, 90, 100. For 0 bytes there is no write and no progress value, yet the file is still
// deleted, created, opened and read back.
TEST(Transfer, SavingWritesPiecesOf45BytesAtThePositionsTheControllerConfirms) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{10000}}) {
    for (const bool existing : {true, false}) {
      TransferRig rig(existing ? std::optional<std::string>("old") : std::nullopt);
      const std::string config = content_of(size);
      rig.worker.saveToDevice(qbytes(config));
      ASSERT_TRUE(rig.idle_after([&] { return rig.log.saved == 1; })) << size;
      // The old configuration is read for its backup first. The controller numbers its handles on.
      const int handle = existing ? 2 : 1;
      Texts expected{OPEN_READ};
      // Without an old file the first open is refused, so there is nothing to read or close and no
      // handle is used up. The delete is sent all the same, and the save must succeed although
      // there was nothing to delete.
      if (existing) expected.insert(expected.end(), {read_request(3), CLOSE_1});
      expected.insert(expected.end(), {DELETE_CONFIG, CREATE_CONFIG, OPEN_WRITE});
      std::vector<double> progress;
      for (std::size_t position = 0; position < size; position += 45) {
        expected.push_back(write_request(position, std::min<std::size_t>(45, size - position), handle));
        progress.push_back(static_cast<double>(std::min(size, position + 45)));
      }
      // Then what was written is read back.
      expected.insert(expected.end(), {close_request(handle), OPEN_READ, read_request(size, handle + 1),
                                       close_request(handle + 1)});
      EXPECT_EQ(rig.requests(rig.first), expected) << size;
      EXPECT_EQ(rig.log.progress, progress) << size;
      EXPECT_EQ(rig.log.hidden, 1);
      // The recorded requests don't show the data, so the content is checked in the controller's
      // own file.
      const auto stored = rig.controller().file(sim::CONFIG_FILE);
      ASSERT_TRUE(stored);
      EXPECT_EQ(std::string(stored->begin(), stored->end()), config);
      EXPECT_TRUE(rig.log.failures.empty());
    }
  }
}

// A transfer that cannot finish is abandoned: reported, nothing delivered, the worker idle again and
// ready for the next one.
TEST(Transfer, AFailedLoadIsAbandonedAndTheNextOneWorks) {
  struct Case {
    const char* name;
    std::function<void(sim::Faults&)> fault;
    std::string failure;
  };
  const Case cases[] = {
      {"lost piece", [](sim::Faults& f) { f.drop = nth<protocol::FileContent>(2); },
       load_failure("При чтении из устройства пропал пакет данных")},
      {"corrupted piece",
       [](sim::Faults& f) {
         // A damaged piece is reported in the same words as a lost one. The small reports make a
         // frame arrive in several parts, so the damage has to be noticed after they are joined.
         f.corrupt = nth<protocol::FileContent>(3);
         f.report_data = 13;
       },
       load_failure("При чтении из устройства пропал пакет данных")},
      {"silent in the middle of the content",
       [](sim::Faults& f) {
         // Unlike `nth`, which strikes once, this drops the third piece and whatever content
         // follows. No later piece arrives to reveal the gap, so only the timeout can end the
         // load. The counter is shared because a std::function may be copied, and the copies must
         // count together.
         auto seen = std::make_shared<int>(0);
         f.drop = [seen](const protocol::Message& m) {
           return m.is<protocol::FileContent>() && ++*seen >= 3;
         };
       },
       load_failure("контроллер не отвечает, передача прервана")},
      {"refused read", [](sim::Faults& f) { f.refuse = nth<protocol::FileRead>(1); },
       load_failure("контроллер отказал при чтении 0:config.txt: DENIED")},
      {"refused close",
       [](sim::Faults& f) {
         // Code 0 stands for no error, so only the close fails. The content has arrived by then,
         // but the load still counts as failed and delivers nothing.
         f.error_code = [](const protocol::Message& m) {
           return static_cast<std::uint8_t>(m.is<protocol::FileClose>() ? protocol::FileError::INVALID_OBJECT
                                                                        : 0);
         };
       },
       load_failure("контроллер отказал при закрытии 0:config.txt: INVALID_OBJECT")},
  };
  for (const Case& c : cases) {
    const std::string config = content_of(1000);
    TransferRig rig(config);
    // Only a silent controller needs the short wait; the others must not be cut off by a slow machine.
    const bool silent = c.failure == load_failure("контроллер не отвечает, передача прервана");
    rig.worker.set_transfer_timeout(silent ? SILENCE : std::chrono::minutes(1));
    sim::Faults faults;
    c.fault(faults);
    // The faults are set only after connecting, so the counting of messages starts with the
    // transfer itself.
    rig.controller().set_faults(faults);
    rig.worker.loadFromDevice();
    ASSERT_TRUE(rig.idle_after([&] { return rig.log.abandoned == 1; })) << c.name;
    EXPECT_EQ(rig.log.failures, Texts{c.failure}) << c.name;
    EXPECT_TRUE(rig.log.configs.empty()) << c.name;
    // A controller that still answers is told to close the file.
    const Texts requests = rig.requests(rig.first);
    const bool closed = std::find(requests.begin(), requests.end(), CLOSE_1) != requests.end();
    EXPECT_EQ(closed, !silent) << c.name;

    // The second load runs on the same worker and controller, so anything left over from the
    // abandoned one, such as a handle, partial content or a running timer, would show here.
    rig.controller().plug_in();  // answers again
    rig.controller().set_faults({});
    rig.worker.set_transfer_timeout(std::chrono::minutes(1));
    rig.worker.loadFromDevice();
    ASSERT_TRUE(rig.idle_after([&] { return !rig.log.configs.empty(); })) << c.name;
    EXPECT_EQ(rig.log.configs, std::vector<QByteArray>{qbytes(config)}) << c.name;
  }
}

// The open is refused with NO_FILE and no configuration is delivered. A file of 0 bytes, by
// contrast, loads successfully as an empty configuration, and the page must be able to tell the
// two apart.
TEST(Transfer, AMissingConfigurationIsNoEmptyOne) {
  TransferRig rig(std::nullopt);
  rig.worker.loadFromDevice();
  ASSERT_TRUE(rig.idle_after([&] { return rig.log.abandoned == 1; }));
  EXPECT_EQ(rig.log.failures, Texts{load_failure("контроллер отказал при открытии 0:config.txt: NO_FILE")});
  EXPECT_TRUE(rig.log.configs.empty());
}

TEST(Transfer, ASaveThatCannotFinishIsAbandoned) {
  struct Case {
    const char* name;
    std::function<void(sim::Faults&)> fault;
    std::string failure;
  };
  // The faults strike the second or third of the 12 writes that 500 bytes need. By then the old
  // file has been deleted and the new one only begun, which is why the expected text calls the
  // file incomplete.
  const Case cases[] = {
      {"unplugged", [](sim::Faults& f) { f.unplug_on = nth<protocol::FileWrite>(3); },
       "связь с контроллером потеряна (the controller was unplugged)"},
      {"refused write", [](sim::Faults& f) { f.refuse = nth<protocol::FileWrite>(2); },
       "контроллер отказал при записи 0:config.txt: DENIED"},
      {"silent controller", [](sim::Faults& f) { f.mute_on = nth<protocol::FileWrite>(2); },
       "контроллер не отвечает, передача прервана"},
  };
  for (const Case& c : cases) {
    TransferRig rig("old");
    // Only a silent controller needs the short wait; the others must not be cut off by a slow machine.
    const bool silent = c.failure == "контроллер не отвечает, передача прервана";
    rig.worker.set_transfer_timeout(silent ? SILENCE : std::chrono::minutes(1));
    sim::Faults faults;
    c.fault(faults);
    rig.controller().set_faults(faults);
    rig.worker.saveToDevice(qbytes(content_of(500)));
    ASSERT_TRUE(rig.idle_after([&] { return rig.log.abandoned == 1; })) << c.name;
    ASSERT_EQ(rig.log.failures.size(), 1u) << c.name;
    const std::string& failure = rig.log.failures[0];
    // The path of the backup lies in a temporary folder and differs with each run, so only the
    // text before and after it is compared.
    EXPECT_TRUE(failure.starts_with("SAVE TO DEVICE: " + c.failure +
                                    "; файл конфигурации в контроллере неполный; "
                                    "резервная копия: "))
        << failure;
    EXPECT_TRUE(failure.ends_with("; запишите конфигурацию снова")) << failure;
    EXPECT_EQ(rig.log.saved, 0) << c.name;
  }
}

// Asks for the states without a pause for as long as the load runs. If a poll disturbed the file
// exchange, it would show as a reported failure or as different bytes.
TEST(Transfer, TheStatePollLeavesARunningTransferAlone) {
  const std::string config = content_of(10000);
  TransferRig rig(config);
  sim::Faults faults;
  faults.report_data = 5;  // every frame spreads over many reports
  rig.controller().set_faults(faults);
  rig.worker.loadFromDevice();
  while (rig.worker.transfer_running()) rig.worker.request_all_states();
  // A failure ends the wait too, so a broken load is seen at once and not after the 30-second
  // bound.
  ASSERT_TRUE(rig.idle_after([&] { return !rig.log.configs.empty() || !rig.log.failures.empty(); }));
  EXPECT_TRUE(rig.log.failures.empty());
  EXPECT_EQ(rig.log.configs, std::vector<QByteArray>{qbytes(config)});
}

TEST(Transfer, FirmwareReplacesTheImagesAndRestartsTheController) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string image = content_of(1000);
  const QString path = QDir(folder.path()).filePath("NEW.enc");
  {
    // The inner block closes the file before the worker reads it; otherwise bytes could still sit
    // in the buffer.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qbytes(image));
  }
  // These 7 bytes, line end included, are the length expected in the backup's read request.
  TransferRig rig("#Z1=1\r\n");
  rig.controller().put_file("0:OLD.enc", {1, 2, 3});
  rig.controller().put_file("0:B.ENC", {4});
  rig.worker.programFirmware(path);
  ASSERT_TRUE(rig.idle_after([&] { return rig.log.programmed == 1; }));

  const Texts all = rig.requests(rig.first);
  // The configuration is backed up before anything is deleted.
  ASSERT_GE(all.size(), 8u);
  // Three backup requests, the list, one delete, two opens and the restart make the minimum of
  // eight checked above. With fewer, the iterators and indexes here could run past the end.
  EXPECT_EQ(Texts(all.begin(), all.begin() + 3), (Texts{OPEN_READ, read_request(7), CLOSE_1}));
  const Texts requests(all.begin() + 3, all.end());
  EXPECT_EQ(requests[0], "FileList(src=0, dst=0, folder=\"0:\")");
  EXPECT_EQ(requests[1], "FileDelete(src=0, dst=0, filename=\"0:OLD.enc\")");
  EXPECT_EQ(requests[2], "FileOpen(src=0, dst=0, filename=\"0:NEW.enc\", mode=[ca])");
  EXPECT_EQ(requests[3], "FileOpen(src=0, dst=0, filename=\"0:NEW.enc\", mode=[w,ca])");
  EXPECT_EQ(requests.back(), "Reboot(src=0, dst=0)");
  EXPECT_EQ(rig.controller().reboots(), 1);
  const auto stored = rig.controller().file("0:NEW.enc");
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::string(stored->begin(), stored->end()), image);
  auto names = rig.controller().file_names();
  // The comparison shouldn't depend on the order in which the controller lists its files. Sorting
  // by bytes puts capitals before small letters, so config.txt comes last.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Texts{"B.ENC", "NEW.enc", "config.txt"}));
  EXPECT_EQ(rig.log.init, std::vector<double>{1000.0});
  ASSERT_FALSE(rig.log.progress.empty());
  EXPECT_EQ(rig.log.progress.front(), 45.0);
  EXPECT_EQ(rig.log.progress.back(), 1000.0);
  EXPECT_EQ(rig.log.hidden, 1);
  EXPECT_TRUE(rig.log.failures.empty());
}

// The failure is reported before `programFirmware` returns, so no wait is needed. Nothing may
// reach the controller, not even the requests for the backup.
TEST(Transfer, AFirmwareFileThatCannotBeReadIsReported) {
  TransferRig rig("");
  rig.worker.programFirmware("/nonexistent/NEW.enc");
  ASSERT_EQ(rig.log.failures.size(), 1u);
  EXPECT_TRUE(rig.log.failures[0].starts_with("PROGRAM FIRMWARE: ")) << rig.log.failures[0];
  EXPECT_FALSE(rig.worker.transfer_running());
  EXPECT_EQ(rig.requests(rig.first), Texts{});
}

// No controller is connected; the messages go straight to the worker. Two of the three must be
// reported and one passed over, and the lone content piece must not be taken for a configuration.
TEST(Transfer, FilesystemAnswersOutsideATransferAreReportedOrIgnored) {
  Rig rig({});
  for (const auto& message : std::vector<std::shared_ptr<protocol::Message>>{
           std::make_shared<protocol::FileContent>(0, 1, 0, Bytes{1}),
           std::make_shared<protocol::FileListItem>(true),
           std::make_shared<protocol::FileCloseResponse>(0)}) {
    rig.worker.processMessage(*message);
  }
  EXPECT_EQ(rig.log.failures.size(), 2u);
  for (const std::string& failure : rig.log.failures)
    EXPECT_TRUE(failure.starts_with("RECEIVE DATA: ")) << failure;
  EXPECT_TRUE(rig.log.configs.empty());
}

TEST(Transfer, ARebootRequestRestartsTheController) {
  TransferRig rig("");
  rig.worker.sendRebootRequest();
  EXPECT_EQ(rig.controller().reboots(), 1);
  EXPECT_TRUE(rig.log.failures.empty());
}

}  // namespace
}  // namespace velk::device

namespace velk::device {
namespace {

// The ending counts only in small letters and only with something other than dots before it:
// "a.b.enc" is deleted, while "B.ENC", ".enc" and "..enc" stay.
TEST(Transfer, OnlyNamesEndingInDotEncAreTakenForImages) {
  struct Case {
    const char* name;
    bool deleted;
  };
  const Case cases[] = {{"OLD.enc", true}, {"a.b.enc", true}, {"B.ENC", false},  {".enc", false},
                        {"..enc", false},  {"enc", false},    {"x.encx", false}, {"config.txt", false}};
  QTemporaryDir folder;
  // The new image has a name that is not among the cases, so uploading it can't bring back a file
  // whose deletion is checked.
  const QString path = QDir(folder.path()).filePath("NEW.enc");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("image");
  file.close();
  test::Rig rig({test::make_controller(1155, "S")});
  for (const Case& c : cases) rig.controller().put_file(std::string("0:") + c.name, {1});
  rig.connect("S");
  rig.worker.programFirmware(path);
  ASSERT_TRUE(rig.log.wait([&] { return rig.log.programmed == 1; }));
  const auto names = rig.controller().file_names();
  for (const Case& c : cases) {
    // Compares two truth values, so a file wrongly kept fails just like one wrongly deleted.
    EXPECT_EQ(std::find(names.begin(), names.end(), c.name) == names.end(), c.deleted) << c.name;
  }
}

}  // namespace
}  // namespace velk::device
