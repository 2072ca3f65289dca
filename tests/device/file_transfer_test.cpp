// The transfer state machine, step by step, against a controller's disk answered in the same thread.
#include "device/file_transfer.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/protocol/file_codes.h"
#include "core/protocol/messages.h"
#include "core/text/cp1251.h"
#include "device/device_errors.h"
#include "session/failure_words.h"
#include "sim/file_system.h"

namespace velk::device {
namespace {

using namespace velk::protocol;
using Texts = std::vector<std::string>;
using session::Outcome;
using session::Problem;

const std::string CONFIG_NAME = "0:config.txt";

// Sets the two switches and leaves the other fields at their defaults, so a save made with these
// options is not guarded by unless_changed_from.
TransferOptions options(bool backup, bool verify) {
  TransferOptions o;
  o.backup = backup;
  o.verify = verify;
  return o;
}

// What a failure says, in Russian, without its step.
std::string said(const session::Failure& failure) {
  return session::failure_words(failure, session::Language::russian);
}

// The pattern is predictable but not constant: it starts 3, 10, 17 and repeats after 256 bytes, so
// a piece written at a wrong offset shows up in a comparison. A shorter result is a prefix of a
// longer one with the same seed. Another seed below 256 changes every byte, which keeps old and
// new file contents apart.
Bytes bytes_of(std::size_t size, int seed = 0) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + 3 + seed) % 256);
  return bytes;
}

// Answers each request from a disk as a controller does; `fault` may answer in its place.
struct Driver {
  using Answers = std::vector<std::unique_ptr<Message>>;
  using Fault = std::function<Answers(const Message& request)>;

  sim::FileSystem disk;
  Fault fault;
  // Bytes of a write the disk keeps; the rest is not written and not confirmed.
  std::function<std::size_t(std::size_t sent)> accepts;
  // Makes one read arrive in several messages: 100 bytes come as 40, 40 and 20.
  std::size_t content_piece = 40;

  Texts sent;
  std::vector<std::uint64_t> progress;
  // One entry for each backup the transfer reports. An entry without bytes means there was no file
  // to back up, which differs from an empty list, where no backup was made at all.
  std::vector<std::optional<Bytes>> backups;
  bool done = false;
  std::optional<session::Failure> failure;
  std::optional<ChangedSinceRead> changed_since_read;
  bool stop_answering = false;
  // From the first request this holds for on, the controller answers nothing.
  std::function<bool(const Message&)> silent_from;

  // Runs the transfer until it finishes or no answer is left in the queue. Returning with the
  // transfer unfinished is how the tests get a controller that fell silent in the middle; they
  // then call on_timeout(), cancel() or on_lost() and pass the step to feed() themselves.
  void run(FileTransfer& transfer) {
    feed(transfer.start());
    while (!answers_.empty() && !transfer.finished()) {
      // Taken off the queue before the transfer sees it. The step it causes goes through feed(),
      // which puts the replies to new requests at the back of the same queue, so answers are
      // handled in the order of their requests.
      const auto answer = std::move(answers_.front());
      answers_.pop_front();
      feed(transfer.on_message(*answer));
    }
  }

  // Stores what a step reports and answers its requests. The results accumulate and are not reset,
  // so a Driver serves one transfer.
  void feed(TransferStep step) {
    if (step.backup) backups.push_back(*step.backup);
    for (const auto& request : step.requests) {
      // Recorded before the silence check, so a request that gets no answer still appears in
      // `sent`.
      sent.push_back(request->to_string());
      // Once set, the flag stays set: the matching request and those after it go unanswered.
      if (silent_from && silent_from(*request)) stop_answering = true;
      if (!stop_answering) answer(*request);
    }
    if (step.progress) progress.push_back(*step.progress);
    if (step.done) done = true;
    if (step.abandoned) failure = step.abandoned;
    if (step.changed_since_read) changed_since_read = step.changed_since_read;
  }

  void answer(const Message& request) {
    if (fault) {
      // An empty list means the fault has no objection and the disk answers as usual. With a
      // substitute answer the disk is not touched, so a refused write stores nothing and a refused
      // delete leaves the file in place.
      Answers instead = fault(request);
      if (!instead.empty()) {
        for (auto& answer : instead) answers_.push_back(std::move(answer));
        return;
      }
    }
    // Requests are told apart by kind. A kind without a branch, such as Reboot, gets no reply,
    // just as a restarting controller gives none.
    if (const auto* open = request.as<FileOpen>()) {
      const auto result = disk.open(open->filename, static_cast<std::uint8_t>(open->mode));
      reply<FileOpenResponse>(result.errcode, result.handle, result.size);
    } else if (const auto* read = request.as<FileRead>()) {
      const auto result =
          disk.read(static_cast<std::uint8_t>(read->handle), static_cast<std::uint32_t>(read->position),
                    static_cast<std::uint32_t>(read->length));
      std::size_t done_bytes = 0;
      // One read is answered by a run of content messages, each carrying its position, and closed
      // by an empty one at the end position. For 100 bytes the positions are 0, 40, 80 and then
      // 100 with no data; when the disk returns no data, just the closing message goes out,
      // carrying the error code.
      while (done_bytes < result.data.size()) {
        const std::size_t piece = std::min(content_piece, result.data.size() - done_bytes);
        const auto begin = result.data.begin() + static_cast<long>(done_bytes);
        reply<FileContent>(result.errcode, read->handle, done_bytes,
                           Bytes(begin, begin + static_cast<long>(piece)));
        done_bytes += piece;
      }
      reply<FileContent>(result.errcode, read->handle, done_bytes, Bytes{});
    } else if (const auto* write = request.as<FileWrite>()) {
      Bytes kept = write->data;
      // `accepts` can shorten a write but not lengthen it. If 20 of 45 bytes are kept, the disk
      // gets 20 and the confirmation says 20, so the transfer has to send the other 25 again.
      if (accepts) kept.resize(std::min(kept.size(), accepts(kept.size())));
      const auto code = disk.write(static_cast<std::uint8_t>(write->handle),
                                   static_cast<std::uint32_t>(write->position), kept);
      reply<FileWriteResponse>(code, write->handle, write->position, code == FileError::OK ? kept.size() : 0);
    } else if (const auto* close = request.as<FileClose>()) {
      reply<FileCloseResponse>(disk.close(static_cast<std::uint8_t>(close->handle)));
    } else if (const auto* remove = request.as<FileDelete>()) {
      reply<FileDeleteResponse>(disk.remove(remove->filename));
    } else if (request.is<FileList>()) {
      // The list is one item per name followed by a closing item, so an empty disk still sends the
      // item that ends the listing.
      for (const std::string& name : disk.names()) reply<FileListItem>(false, name, 1);
      reply<FileListItem>(true);
    }
  }

  std::string file(const std::string& name) const {
    const auto content = disk.get(name);
    // A missing file gives a marker text instead of an empty string, so it cannot pass for a file
    // of zero bytes.
    return content ? std::string(content->begin(), content->end()) : "<none>";
  }

 private:
  template <class Kind, class... Args>
  void reply(Args&&... args) {
    // Queues the answer instead of handing it to the transfer at once, so on_message() is not
    // entered again while a step is still being carried out.
    answers_.push_back(std::make_unique<Kind>(std::forward<Args>(args)...));
  }
  std::deque<std::unique_ptr<Message>> answers_;
};

// Answers the n-th request of a kind (counted from 1) with `make()` instead.
template <class Kind>
Driver::Fault nth(int n, std::function<std::unique_ptr<Message>()> make) {
  // The counter lives behind a shared pointer because the lambda is not mutable and std::function
  // copies it; the copies in the case table and in the driver go on counting together.
  auto seen = std::make_shared<int>(0);
  return [=](const Message& request) {
    Driver::Answers answers;
    // The kind is tested first, so requests of other kinds do not advance the count. After the
    // n-th the counter moves on and the disk answers again, so the fault strikes once.
    if (request.is<Kind>() && ++*seen == n) answers.push_back(make());
    return answers;
  };
}

std::string text_of(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(FileTransfer, ALoadReadsTheWholeFileThenClosesIt) {
  // Size 0 still sends a read, with len=0, and ends on the closing message alone. Size 1000 is
  // still a single read request, answered in 25 pieces of 40 bytes.
  for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{1000}}) {
    Driver driver;
    driver.disk.put(CONFIG_NAME, bytes_of(size));
    FileTransfer transfer = FileTransfer::load();
    driver.run(transfer);
    ASSERT_TRUE(driver.done) << size;
    EXPECT_EQ(transfer.result(), bytes_of(size));
    EXPECT_EQ(driver.sent,
              (Texts{"FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[r])",
                     "FileRead(src=0, dst=0, handle=0x1, pos=0, len=" + std::to_string(size) + ")",
                     "FileClose(src=0, dst=0, handle=0x1)"}));
  }
}

TEST(FileTransfer, ASafeSaveBacksUpWritesClosesAndReadsBack) {
  Driver driver;
  // Seed 1 makes the old content differ from the new in every byte, so the backup check below
  // cannot be met by the bytes being saved.
  driver.disk.put(CONFIG_NAME, bytes_of(30, 1));
  FileTransfer transfer = FileTransfer::save(bytes_of(100));
  driver.run(transfer);
  ASSERT_TRUE(driver.done);
  EXPECT_FALSE(driver.failure);
  ASSERT_EQ(driver.backups.size(), 1u);
  EXPECT_EQ(driver.backups[0], bytes_of(30, 1));
  EXPECT_EQ(driver.file(CONFIG_NAME), text_of(bytes_of(100)));
  // The disk numbers its handles on: the backup reads through 1, the write goes through 2, the
  // read-back through 3.
  EXPECT_EQ(
      driver.sent,
      (Texts{"FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[r])",
             "FileRead(src=0, dst=0, handle=0x1, pos=0, len=30)", "FileClose(src=0, dst=0, handle=0x1)",
             "FileDelete(src=0, dst=0, filename=\"0:config.txt\")",
             "FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[ca])",
             "FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[w,ca])",
             "FileWrite(src=0, dst=0, handle=0x2, position=0, data=..., len=45)",
             "FileWrite(src=0, dst=0, handle=0x2, position=45, data=..., len=45)",
             "FileWrite(src=0, dst=0, handle=0x2, position=90, data=..., len=10)",
             "FileClose(src=0, dst=0, handle=0x2)",
             "FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[r])",
             "FileRead(src=0, dst=0, handle=0x3, pos=0, len=100)", "FileClose(src=0, dst=0, handle=0x3)"}));
  // Progress is the running total of confirmed bytes: writes of 45, 45 and 10 give 45, 90 and 100.
  // The backup and the read-back add no entries.
  EXPECT_EQ(driver.progress, (std::vector<std::uint64_t>{45, 90, 100}));
}

TEST(FileTransfer, AMissingConfigurationIsNotedAndTheSaveGoesOn) {
  Driver driver;
  FileTransfer transfer = FileTransfer::save(bytes_of(10));
  driver.run(transfer);
  ASSERT_TRUE(driver.done);
  // One entry without bytes: the transfer looked for the file, reported that there was none and
  // went on.
  EXPECT_EQ(driver.backups, (std::vector<std::optional<Bytes>>{std::nullopt}));
  EXPECT_EQ(driver.file(CONFIG_NAME), text_of(bytes_of(10)));
}

TEST(FileTransfer, WithoutBackupAndVerificationASaveStartsWithTheDelete) {
  Driver driver;
  driver.disk.put(CONFIG_NAME, bytes_of(5));
  // With nothing to write, no FileWrite is sent: the file is created, opened for writing and
  // closed, which leaves it empty.
  FileTransfer transfer = FileTransfer::save(bytes_of(0), options(false, false));
  driver.run(transfer);
  ASSERT_TRUE(driver.done);
  EXPECT_TRUE(driver.backups.empty());
  EXPECT_EQ(driver.sent, (Texts{"FileDelete(src=0, dst=0, filename=\"0:config.txt\")",
                                "FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[ca])",
                                "FileOpen(src=0, dst=0, filename=\"0:config.txt\", mode=[w,ca])",
                                "FileClose(src=0, dst=0, handle=0x1)"}));
}

// Every answer that carries an error code ends the transfer, names the step and the code, and says what
// it leaves on the controller; an open file is closed.
TEST(FileTransfer, EveryRefusalAbandonsTheTransferAndNamesItsStep) {
  using Kind = FileTransfer::Kind;
  struct Case {
    const char* name;
    Kind kind;
    Driver::Fault fault;  // with the driver's disk as it is when the request comes
    std::string what;
    Outcome outcome;
    bool closes;  // the last request sent is a close of the open file
  };
  // Makes the n-th open fail, counting opens of every mode. In a save with default options these
  // are 1 the backup, 2 the create, 3 the open for writing and 4 the read-back; in a firmware
  // transfer 1 is the backup and 2 the create.
  const auto open_fails = [](int n, std::uint8_t c) {
    return nth<FileOpen>(n, [c] { return std::make_unique<FileOpenResponse>(c, 0, 0); });
  };
  // The outcome follows how far the transfer got. Up to and including a refused first delete
  // nothing has changed. After a delete went through, the old configuration or a firmware image is
  // gone, so the file is incomplete or no image is left. Once the written configuration is closed,
  // what remains open is whether it was stored correctly: config_not_verified when it could not be
  // read back, config_unverified when it was read and differed.
  const Case cases[] = {
      {"load: open", Kind::load, open_fails(1, FileError::NO_FILE),
       "контроллер отказал при открытии 0:config.txt: NO_FILE", Outcome::unchanged, false},
      {"load: read", Kind::load,
       nth<FileRead>(1, [] { return std::make_unique<FileContent>(FileError::DISK_ERR, 0, 0, Bytes{}); }),
       "контроллер отказал при чтении 0:config.txt: DISK_ERR", Outcome::unchanged, true},
      {"load: close", Kind::load,
       nth<FileClose>(1, [] { return std::make_unique<FileCloseResponse>(FileError::INVALID_OBJECT); }),
       "контроллер отказал при закрытии 0:config.txt: INVALID_OBJECT", Outcome::unchanged, true},
      {"save: backup open", Kind::save, open_fails(1, FileError::DENIED),
       "контроллер отказал при открытии 0:config.txt: DENIED", Outcome::unchanged, false},
      {"save: delete", Kind::save,
       nth<FileDelete>(1, [] { return std::make_unique<FileDeleteResponse>(FileError::WRITE_PROTECTED); }),
       "контроллер отказал при удалении 0:config.txt: WRITE_PROTECTED", Outcome::unchanged, false},
      {"save: create", Kind::save, open_fails(2, FileError::DENIED),
       "контроллер отказал при создании 0:config.txt: DENIED", Outcome::config_incomplete, false},
      {"save: write open", Kind::save, open_fails(3, FileError::LOCKED),
       "контроллер отказал при открытии 0:config.txt: LOCKED", Outcome::config_incomplete, true},
      {"save: second write", Kind::save,
       nth<FileWrite>(2, [] { return std::make_unique<FileWriteResponse>(FileError::DENIED, 0, 0, 0); }),
       "контроллер отказал при записи 0:config.txt: DENIED", Outcome::config_incomplete, true},
      {"save: close of the write", Kind::save,
       nth<FileClose>(2, [] { return std::make_unique<FileCloseResponse>(FileError::DISK_ERR); }),
       "контроллер отказал при закрытии 0:config.txt: DISK_ERR", Outcome::config_incomplete, true},
      {"save: read-back open", Kind::save, open_fails(4, FileError::NOT_READY),
       "контроллер отказал при открытии 0:config.txt: NOT_READY", Outcome::config_not_verified, false},
      {"save: read-back differs", Kind::save,
       [seen = std::make_shared<int>(0)](const Message& request) {
         Driver::Answers answers;
         // The first read belongs to the backup and is left to the disk; the second is the
         // read-back. The short circuit keeps other requests from being counted.
         if (!request.is<FileRead>() || ++*seen != 2) return answers;
         Bytes wrong = bytes_of(100);
         // Flips the lowest bit of one byte: position 17 holds (17 * 7 + 3) % 256 = 122 and
         // becomes 123, so the failure must name byte 17.
         wrong[17] ^= 1;
         answers.push_back(std::make_unique<FileContent>(FileError::OK, 1, 0, wrong));
         // The empty message at position 100 ends the content, as the disk's own answers do; the
         // comparison then has the full length to work on.
         answers.push_back(std::make_unique<FileContent>(FileError::OK, 1, 100, Bytes{}));
         return answers;
       },
       "прочитанный обратно 0:config.txt отличается от записанного с байта 17", Outcome::config_unverified,
       true},
      // A folder that cannot be listed is no empty one: nothing is deleted on a guess.
      {"firmware: listing", Kind::firmware,
       nth<FileList>(
           1, [] { return std::make_unique<FileListItem>(FileListItem::closing(FileError::DISK_ERR)); }),
       "контроллер отказал при получении списка файлов (0:): DISK_ERR", Outcome::unchanged, false},
      {"firmware: first image delete", Kind::firmware,
       nth<FileDelete>(1, [] { return std::make_unique<FileDeleteResponse>(FileError::DENIED); }),
       "контроллер отказал при удалении 0:A.enc: DENIED", Outcome::unchanged, false},
      {"firmware: second image delete", Kind::firmware,
       nth<FileDelete>(2, [] { return std::make_unique<FileDeleteResponse>(FileError::DENIED); }),
       "контроллер отказал при удалении 0:B.enc: DENIED", Outcome::no_firmware_image, false},
      {"firmware: create", Kind::firmware, open_fails(2, FileError::TOO_MANY_OPEN_FILES),
       "контроллер отказал при создании 0:NEW.enc: TOO_MANY_OPEN_FILES", Outcome::no_firmware_image, false},
      {"firmware: close", Kind::firmware,
       nth<FileClose>(2, [] { return std::make_unique<FileCloseResponse>(FileError::DISK_ERR); }),
       "контроллер отказал при закрытии 0:NEW.enc: DISK_ERR", Outcome::no_firmware_image, true},
  };
  for (const Case& c : cases) {
    Driver driver;
    driver.disk.put(CONFIG_NAME, bytes_of(100, 2));
    // Two images, so that the firmware cases can refuse the first delete with nothing lost, or the
    // second when A.enc is already gone. Load and save leave them alone.
    driver.disk.put("0:A.enc", {1});
    driver.disk.put("0:B.enc", {2});
    driver.fault = c.fault;
    FileTransfer transfer = c.kind == Kind::load   ? FileTransfer::load()
                            : c.kind == Kind::save ? FileTransfer::save(bytes_of(100))
                                                   : FileTransfer::firmware("0:NEW.enc", bytes_of(100));
    driver.run(transfer);
    EXPECT_FALSE(driver.done) << c.name;
    ASSERT_TRUE(driver.failure) << c.name;
    // Only the beginning is compared: the case gives the step, the file and the code, and the full
    // sentence may go on after them.
    EXPECT_TRUE(said(*driver.failure).starts_with(c.what)) << c.name << ": " << said(*driver.failure);
    EXPECT_EQ(driver.failure->outcome, c.outcome) << c.name;
    // Where the refused request is itself a close, this already holds without a further request.
    EXPECT_EQ(driver.sent.back().starts_with("FileClose"), c.closes) << c.name << ": " << driver.sent.back();
    EXPECT_TRUE(transfer.finished()) << c.name;
    // No failed transfer may ask for a restart, least of all a firmware one that has deleted the
    // old images.
    EXPECT_FALSE(std::any_of(driver.sent.begin(), driver.sent.end(), [](const std::string& s) {
      return s.starts_with("Reboot");
    })) << c.name;
  }
}

TEST(FileTransfer, AShortConfirmationMakesTheNextWriteStartWhereTheControllerStopped) {
  // With 20 bytes kept per write the positions are 0, 20, 40, 60 and 80. With 44 they are 0, 44
  // and 88, where the last 12 bytes fit. With 1 it takes 100 writes, which shows that slow
  // progress is not taken for a refusal.
  for (const std::size_t kept : {std::size_t{1}, std::size_t{20}, std::size_t{44}}) {
    Driver driver;
    driver.accepts = [kept](std::size_t sent) { return std::min(sent, kept); };
    FileTransfer transfer = FileTransfer::save(bytes_of(100), options(false, true));
    driver.run(transfer);
    ASSERT_TRUE(driver.done) << kept;
    EXPECT_EQ(driver.file(CONFIG_NAME), text_of(bytes_of(100))) << kept;
    EXPECT_EQ(transfer.confirmed(), 100u);
    // The second write starts at what the first confirmed.
    EXPECT_EQ(driver.sent[4],
              "FileWrite(src=0, dst=0, handle=0x1, position=" + std::to_string(kept) + ", data=..., len=45)")
        << kept;
  }
}

TEST(FileTransfer, RepeatedEmptyConfirmationsMeanTheControllerRefusesData) {
  // Tries both sides of the limit: one empty confirmation fewer than allowed must be survived, and
  // the full number must end the save.
  for (const int empty : {MAX_EMPTY_WRITES - 1, MAX_EMPTY_WRITES}) {
    Driver driver;
    auto count = std::make_shared<int>(0);
    // The second write is confirmed with 0 bytes `empty` times in a row, then in full.
    driver.accepts = [count, empty](std::size_t sent) {
      ++*count;
      // With `empty` at 3, for example, call 1 is taken in full, calls 2 to 4 keep nothing and
      // call 5 is taken in full again.
      return *count >= 2 && *count < 2 + empty ? 0 : sent;
    };
    FileTransfer transfer = FileTransfer::save(bytes_of(100), options(false, false));
    driver.run(transfer);
    if (empty < MAX_EMPTY_WRITES) {
      EXPECT_TRUE(driver.done);
      EXPECT_EQ(driver.file(CONFIG_NAME), text_of(bytes_of(100)));
    } else {
      ASSERT_TRUE(driver.failure);
      EXPECT_EQ(driver.failure->problem, Problem::refuses_data);
      EXPECT_EQ(driver.failure->outcome, Outcome::config_incomplete);
      EXPECT_EQ(driver.sent.back(), "FileClose(src=0, dst=0, handle=0x1)");
    }
  }
}

TEST(FileTransfer, AGapInTheContentAbandonsTheLoad) {
  Driver driver;
  driver.disk.put(CONFIG_NAME, bytes_of(100));
  driver.fault =
      nth<FileRead>(1, [] { return std::make_unique<FileContent>(FileError::OK, 1, 40, bytes_of(10)); });
  FileTransfer transfer = FileTransfer::load();
  driver.run(transfer);
  ASSERT_TRUE(driver.failure);
  EXPECT_EQ(driver.failure->problem, Problem::lost_packet);
  EXPECT_EQ(driver.sent.back(), "FileClose(src=0, dst=0, handle=0x1)");
}

TEST(FileTransfer, SilenceCancelAndALostControllerEndTheTransferWithWhatTheyLeave) {
  struct Case {
    const char* name;
    int answered_writes;  // the controller falls silent after this many write confirmations
    // The event that ends the transfer. Only cancel() can still reach the controller and closes
    // the open file; after a time-out or an unplugged controller no request is sent.
    std::function<TransferStep(FileTransfer&)> end;
    Problem problem;
    bool closes;
  };
  const Case cases[] = {
      {"time-out", 1, [](FileTransfer& t) { return t.on_timeout(); }, Problem::silent, false},
      {"cancel", 1, [](FileTransfer& t) { return t.cancel(); }, Problem::cancelled, true},
      {"unplugged", 1, [](FileTransfer& t) { return t.on_lost("the controller was unplugged"); },
       Problem::gone, false},
  };
  for (const Case& c : cases) {
    Driver driver;
    auto writes = std::make_shared<int>(0);
    driver.fault = [&driver, writes, c](const Message& request) {
      if (request.is<FileWrite>() && ++*writes > c.answered_writes) driver.stop_answering = true;
      return Driver::Answers{};
    };
    // 200 bytes take five writes, four of 45 and one of 20, so data is still outstanding when the
    // answers stop.
    FileTransfer transfer = FileTransfer::save(bytes_of(200), options(false, true));
    driver.run(transfer);
    // The transfer has to be still waiting here; otherwise the event below would meet a finished
    // transfer and prove nothing.
    ASSERT_FALSE(transfer.finished()) << c.name;
    const std::size_t before = driver.sent.size();
    // Keeps the close sent by cancel() unanswered: the transfer must count as finished without
    // waiting for a reply.
    driver.stop_answering = true;
    driver.feed(c.end(transfer));
    ASSERT_TRUE(driver.failure) << c.name;
    EXPECT_EQ(driver.failure->problem, c.problem) << c.name;
    EXPECT_EQ(driver.failure->outcome, Outcome::config_incomplete) << c.name;
    EXPECT_EQ(driver.sent.size() > before, c.closes) << c.name;
    EXPECT_TRUE(transfer.finished()) << c.name;
    // Nothing more happens after the end.
    const TransferStep later = transfer.on_message(FileWriteResponse(FileError::OK, 1, 45, 45));
    EXPECT_TRUE(later.requests.empty() && !later.done && !later.abandoned) << c.name;
  }
}

// A request that changes the controller's files went out and its answer never came: the controller may
// have carried it out, and nobody may say it did not.
TEST(FileTransfer, AChangeWithoutItsAnswerMayHaveChangedTheController) {
  struct Case {
    const char* name;
    FileTransfer::Kind kind;
    std::function<bool(const Message&)> silent_from;  // the controller answers nothing from this request on
    Outcome outcome;
  };
  // The unanswered request decides. A delete that was refused leaves things unchanged, but one
  // without an answer may have been carried out. When the create goes unanswered, the delete
  // before it was already confirmed, so the configuration is certainly incomplete.
  const Case cases[] = {
      {"save: the delete", FileTransfer::Kind::save, [](const Message& m) { return m.is<FileDelete>(); },
       Outcome::may_have_changed},
      {"save: the create", FileTransfer::Kind::save,
       [](const Message& m) {
         const auto* open = m.as<FileOpen>();
         // Comparing the whole mode picks the create alone: the open for writing combines this
         // flag with another, and the backup open just reads.
         return open != nullptr && open->mode == FileMode::CREATE_ALWAYS;
       },
       Outcome::config_incomplete},
      {"firmware: the image delete", FileTransfer::Kind::firmware,
       [](const Message& m) { return m.is<FileDelete>(); }, Outcome::may_have_changed},
      {"save: the read-back", FileTransfer::Kind::save,
       // The backup read asks for the 30 bytes there were, the read-back for the 100 written.
       [](const Message& m) {
         const auto* read = m.as<FileRead>();
         return read != nullptr && read->length == 100;
       },
       Outcome::config_not_verified},
  };
  for (const Case& c : cases) {
    // Giving up by hand and running out of time must say the same, since neither tells whether the
    // controller carried out the request.
    for (const bool cancel : {false, true}) {
      Driver driver;
      driver.disk.put(CONFIG_NAME, bytes_of(30));
      driver.disk.put("0:OLD.enc", {1});
      driver.silent_from = c.silent_from;
      FileTransfer transfer = c.kind == FileTransfer::Kind::save
                                  ? FileTransfer::save(bytes_of(100))
                                  : FileTransfer::firmware("0:NEW.enc", bytes_of(100));
      driver.run(transfer);
      ASSERT_FALSE(transfer.finished()) << c.name;
      driver.feed(cancel ? transfer.cancel() : transfer.on_timeout());
      ASSERT_TRUE(driver.failure) << c.name;
      EXPECT_EQ(driver.failure->outcome, c.outcome) << c.name << (cancel ? ", cancelled" : ", silent");
    }
  }
}

TEST(FileTransfer, AGuardedSaveStopsBeforeAnythingIsDeletedWhenTheControllersFileChanged) {
  const auto text = [](const std::string& t) {
    // The controller's file is in CP1251, so the test text is converted first: 'Гараж' takes 5
    // bytes there instead of 10 in UTF-8. The lambda has the same name as the namespace, but a
    // name before :: is not looked up among variables, so the call still finds the namespace.
    const std::string encoded = text::cp1251_encode(t);
    return Bytes(encoded.begin(), encoded.end());
  };
  const Bytes as_read = text("#Z2=2,'Гараж',0,0,[],[],[],[],[],[],0\r\n#Z4097=*\r\n");
  struct Case {
    const char* name;
    std::optional<Bytes> now;
    // Without a value the save is expected to go through; otherwise this is the reason it must
    // stop for.
    std::optional<Problem> stopped;
  };
  const Case cases[] = {
      {"unchanged", as_read, std::nullopt},
      {"only the counter moved", text("#Z2=2,'Гараж',0,0,[],[],[],[],[],[],0\r\n#Z4098=*\r\n"), std::nullopt},
      {"an object changed", text("#Z2=2,'Склад',0,0,[],[],[],[],[],[],0\r\n"), Problem::changed_since_read},
      {"no file", std::nullopt, Problem::config_gone_since_read},
      {"no configuration", text("#Z2=oops\r\n"), Problem::config_unreadable_since_read},
  };
  for (const Case& c : cases) {
    Driver driver;
    if (c.now) driver.disk.put(CONFIG_NAME, *c.now);
    // The defaults stay on, so the save reads the controller's file for its backup before the
    // delete, and the guard has a current copy to compare with.
    TransferOptions guarded;
    guarded.unless_changed_from = as_read;
    FileTransfer transfer = FileTransfer::save(bytes_of(100), guarded);
    driver.run(transfer);
    const bool deleted = std::any_of(driver.sent.begin(), driver.sent.end(),
                                     [](const std::string& s) { return s.starts_with("FileDelete"); });
    if (!c.stopped) {
      EXPECT_TRUE(driver.done) << c.name;
      EXPECT_TRUE(deleted) << c.name;
      continue;
    }
    // A stop by the guard is reported in a field of its own, with the reason, and no delete may
    // have gone out by then.
    ASSERT_TRUE(driver.changed_since_read) << c.name;
    EXPECT_EQ(driver.changed_since_read->problem, *c.stopped) << c.name;
    EXPECT_FALSE(deleted) << c.name;
    EXPECT_FALSE(driver.done) << c.name;
    EXPECT_TRUE(transfer.finished()) << c.name;
  }
}

// The image is written and closed; the restart request is the last step. When it cannot go, the
// installation ends saying so, and nothing waits for an answer a restart never gives.
TEST(FileTransfer, ARestartThatCannotBeAskedForEndsTheInstallationWithTheImageComplete) {
  Driver driver;
  FileTransfer transfer = FileTransfer::firmware("0:NEW.enc", bytes_of(50), options(false, false));
  driver.run(transfer);
  // Already done once the restart request has gone out: the driver has no reply for it, so no
  // answer can have brought this about.
  ASSERT_TRUE(driver.done);
  ASSERT_EQ(driver.sent.back(), "Reboot(src=0, dst=0)");
  // Silence after the restart request is expected, so a time-out here is no failure. Losing the
  // controller through on_lost() still is one, and its outcome says that the image is there but
  // was not started.
  EXPECT_FALSE(transfer.on_timeout().abandoned);
  const TransferStep lost = transfer.on_lost("the controller was unplugged");
  ASSERT_TRUE(lost.abandoned);
  EXPECT_EQ(lost.abandoned->outcome, Outcome::firmware_not_restarted);
  EXPECT_TRUE(transfer.finished());
}

TEST(FileTransfer, FirmwareReplacesOnlyTheImagesAndRestartsAfterTheClose) {
  Driver driver;
  // Of these names just OLD.enc counts as an image: the upper-case suffix of B.ENC and the bare
  // .enc do not match, and the configuration must survive.
  for (const char* name : {"OLD.enc", "config.txt", "B.ENC", ".enc"})
    driver.disk.put(std::string("0:") + name, {1});
  FileTransfer transfer = FileTransfer::firmware("0:NEW.enc", bytes_of(50), options(false, false));
  driver.run(transfer);
  ASSERT_TRUE(driver.done);
  EXPECT_EQ(driver.sent[0], "FileList(src=0, dst=0, folder=\"0:\")");
  EXPECT_EQ(driver.sent[1], "FileDelete(src=0, dst=0, filename=\"0:OLD.enc\")");
  // The create comes directly after a single delete, which proves that the other three files were
  // left alone.
  EXPECT_EQ(driver.sent[2], "FileOpen(src=0, dst=0, filename=\"0:NEW.enc\", mode=[ca])");
  EXPECT_EQ(driver.sent.back(), "Reboot(src=0, dst=0)");
  EXPECT_EQ(driver.file("0:NEW.enc"), text_of(bytes_of(50)));
}

TEST(FileTransfer, FirmwareNamesMustSuitTheController) {
  EXPECT_EQ(firmware_name_on_controller("NEW.enc"), "0:NEW.enc");
  // A Cyrillic name is accepted and comes back unchanged behind the "0:" prefix.
  EXPECT_EQ(firmware_name_on_controller("прошивка.enc"), "0:прошивка.enc");
  // The names refused are an empty one, one with characters CP1251 does not have, one of 255
  // characters before the prefix is added, one with a second colon and one with a control
  // character. The \x01 escape ends at the dot, which is no hex digit.
  for (const std::string& bad : {std::string(), std::string("日本.enc"), std::string(251, 'a') + ".enc",
                                 std::string("a:b.enc"), std::string("a\x01.enc")}) {
    EXPECT_THROW(firmware_name_on_controller(bad), DeviceError) << bad;
  }
}

}  // namespace
}  // namespace velk::device
