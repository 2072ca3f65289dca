#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/bytes.h"
#include "core/protocol/controller_texts.h"
#include "core/protocol/message.h"
#include "core/text/json.h"
#include "session/failure.h"

namespace velk::device {

// A write request carries at most this many bytes: its frame then fills one report exactly.
inline constexpr std::size_t SIZE = 45;

// Write confirmations of 0 bytes in a row after which the controller is taken to refuse the data.
inline constexpr int MAX_EMPTY_WRITES = 3;

// The guarded write found the controller's configuration changed since the document was read from it:
// nothing was changed. `problem` says how (changed, gone, unreadable); `entries` what changed, as page
// JSON, from the file as read to the controller's file now.
struct ChangedSinceRead {
  session::Problem problem = session::Problem::changed_since_read;
  Json entries = Json::array();
};

// What one input leads to, in this order: the backup read (before anything is changed), the requests to
// send, the progress, then the end (done, stopped for changes or abandoned) if it came.
struct TransferStep {
  std::vector<std::unique_ptr<protocol::Message>> requests;
  // The controller's configuration as read before the write; an empty optional inside when it has none.
  std::optional<std::optional<protocol::Bytes>> backup;
  // Bytes handed over so far, when a write went out.
  std::optional<std::uint64_t> progress;
  bool write_ended = false;  // the last write is confirmed: the file is being closed
  bool done = false;
  std::optional<ChangedSinceRead> changed_since_read;
  // Why the transfer was abandoned and what that leaves on the controller. The backup's path is the
  // worker's to fill in.
  std::optional<session::Failure> abandoned;

  std::vector<std::string> request_texts() const;
};

struct TransferOptions {
  bool backup = true;  // save and firmware: read "0:config.txt" first
  bool verify = true;  // save: read the file back and compare
  // Save: nothing is written unless the controller's file, as the backup reads it, is still this one
  // (counters aside): the file the document being written was read from.
  std::optional<protocol::Bytes> unless_changed_from;
  // Save: the step its failures name; a restore is a save of a backup.
  session::Step step = session::Step::write_config;
};

// One file transfer with a controller, without threads or Qt: the controller's answers and the time-out
// drive it, and each gives the next requests and events. Every answer that carries an error code is
// examined; a refusal abandons the transfer and says what it leaves on the controller.
class FileTransfer {
 public:
  enum class Kind { load, save, firmware };
  using Options = TransferOptions;

  // Reads "0:config.txt"; done delivers it as `result()`.
  static FileTransfer load();
  // Replaces "0:config.txt" with `bytes`.
  static FileTransfer save(protocol::Bytes bytes, Options options = {});
  // Replaces the firmware images ("*.enc") with `image` under `name` ("0:NAME.enc"), then restarts
  // the controller.
  static FileTransfer firmware(std::string name, protocol::Bytes image, Options options = {});

  Kind kind() const { return kind_; }
  // The first requests.
  TransferStep start();
  // One message from the controller; anything the transfer does not wait for changes nothing.
  TransferStep on_message(const protocol::Message& message);
  // The controller did not answer in time.
  TransferStep on_timeout();
  // The controller is gone, or a request could not be sent.
  TransferStep on_lost(const std::string& why);
  // The user stops the transfer: an open file is closed.
  TransferStep cancel();

  bool finished() const { return phase_ == Phase::finished; }
  // The loaded bytes, once done.
  const protocol::Bytes& result() const { return read_bytes_; }
  // Bytes of the write so far confirmed by the controller, and their total.
  std::uint64_t confirmed() const { return confirmed_; }
  std::uint64_t total() const { return data_.size(); }

 private:
  enum class Phase {
    open_read,
    reading,
    close_read,
    listing,
    deleting,
    creating,
    open_write,
    writing,
    close_write,
    restarting,  // the image is written and closed; the restart request goes out with this step
    finished,
  };
  enum class ReadPurpose { deliver, backup, verify };

  FileTransfer(Kind kind, std::string name, protocol::Bytes data, Options options);

  void begin_read(TransferStep& step, ReadPurpose purpose);
  void after_read(TransferStep& step);
  void begin_change(TransferStep& step);
  void next_delete(TransferStep& step);
  void next_write(TransferStep& step);
  void abandon(TransferStep& step, session::Failure failure, bool close_file = false);
  void abandon(TransferStep& step, session::Problem problem, bool close_file = false);
  void refused(TransferStep& step, session::Request request, const std::string& file, protocol::Number code,
               bool close_file = false);
  session::Outcome outcome_now() const;
  session::Step failure_step() const;
  bool stopped_for_changes(TransferStep& step, const std::optional<protocol::Bytes>& now);
  void on_content(TransferStep& step, const protocol::Message& message);

  Kind kind_;
  std::string name_;  // the file written
  protocol::Bytes data_;
  Options options_;
  Phase phase_ = Phase::finished;
  ReadPurpose purpose_ = ReadPurpose::deliver;
  // A request that changes the controller's files (a delete, a create) went out: until its answer comes,
  // the controller may have carried it out.
  bool change_sent_ = false;
  bool changed_ = false;  // a delete or create has touched the controller's files
  bool written_ = false;  // the write was closed successfully

  // The read.
  std::uint8_t handle_ = 0;
  std::uint64_t file_size_ = 0;
  std::uint64_t next_position_ = 0;
  protocol::Bytes read_bytes_;

  // The firmware images to delete.
  std::vector<std::string> images_;
  std::size_t deleted_ = 0;

  // The write.
  std::uint64_t confirmed_ = 0;
  std::uint64_t in_flight_ = 0;
  int empty_writes_ = 0;
};

// "0:" followed by the image's file name. Fails with DeviceError when the name is empty, has a character
// outside Windows-1251 or one a file name cannot hold, or is too long for the controller's file names.
std::string firmware_name_on_controller(const std::string& file_name);

using protocol::is_firmware_image;

}  // namespace velk::device
