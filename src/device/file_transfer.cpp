/*
 * Runs one file operation on the controller (reading the configuration, replacing it, or
 * installing a firmware image) as a state machine that does no input or output itself. start()
 * gives the first requests, and each answer passed to on_message moves the phase on and gives the
 * next ones in a TransferStep. A change may first read the configuration as a backup, then
 * deletes, creates, writes and closes; a save may read the file back to compare. Timeouts, lost
 * connections and cancelling end the transfer through abandon, and the flags changed_,
 * change_sent_ and written_ decide what is reported about the controller's state.
 */
#include "device/file_transfer.h"

#include <algorithm>
#include <utility>

#include "core/diff/entry_json.h"
#include "core/diff/lost_update.h"
#include "core/protocol/controller_texts.h"
#include "core/protocol/file_codes.h"
#include "core/protocol/messages.h"
#include "core/text/cp1251.h"
#include "device/device_errors.h"

namespace velk::device {
namespace {

using namespace velk::protocol;
using session::Outcome;
using session::Problem;
using session::Request;

constexpr const char* CONFIG_NAME = CONFIG_FILE;
constexpr const char* FIRMWARE_FOLDER = "0:";
// The name travels in a FileOpen payload of at most 254 bytes, behind which come a 0x00 and the mode.
constexpr std::size_t MAX_NAME_BYTES = 252;
// Characters that a FAT file name cannot hold.
constexpr std::string_view FORBIDDEN_NAME_CHARACTERS = "\\/:*?\"<>|";

// Only queues the message in the step; sending is left to whoever receives the step.
template <class Kind, class... Args>
void send(TransferStep& step, Args&&... args) {
  step.requests.push_back(std::make_unique<Kind>(std::forward<Args>(args)...));
}

}  // namespace

std::vector<std::string> TransferStep::request_texts() const {
  std::vector<std::string> texts;
  for (const auto& request : requests) texts.push_back(request->to_string());
  return texts;
}

std::string firmware_name_on_controller(const std::string& file_name) {
  const std::string step = "проверке имени образа";
  if (file_name.empty()) throw DeviceError(step, "у образа прошивки нет имени");
  if (!text::cp1251_can_encode(file_name))
    throw DeviceError(step, "имя образа " + file_name + " не записать в кодировке Windows-1251");
  const std::string name = FIRMWARE_FOLDER + file_name;
  // Measured in Windows-1251 with the folder included: the two bytes of "0:" leave 250 for the
  // file name. The encodability test comes first so that the name measured is the name asked for.
  if (text::cp1251_encode(name).size() > MAX_NAME_BYTES)
    throw DeviceError(step, "имя образа " + file_name + " длиннее, чем допускает контроллер");
  // The cast matters where char is signed: the UTF-8 bytes of Cyrillic letters would be negative
  // there and pass for control characters.
  const bool control = std::any_of(file_name.begin(), file_name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  // Tests the bare file name, since the folder prefix itself holds a colon.
  if (control || file_name.find_first_of(FORBIDDEN_NAME_CHARACTERS) != std::string::npos)
    throw DeviceError(step, "имя образа " + file_name + " содержит знаки, недопустимые в имени файла");
  return name;
}

FileTransfer::FileTransfer(Kind kind, std::string name, Bytes data, Options options)
    : kind_(kind), name_(std::move(name)), data_(std::move(data)), options_(options) {}

FileTransfer FileTransfer::load() {
  Options options;
  options.step = session::Step::read_config;
  return {Kind::load, CONFIG_NAME, {}, options};
}

FileTransfer FileTransfer::save(Bytes bytes, Options options) {
  return {Kind::save, CONFIG_NAME, std::move(bytes), options};
}

// Overrides options that concern the configuration: begin_read opens CONFIG_NAME whatever the
// purpose, so a verify would compare the configuration with the image. The backup option stays as
// the caller set it.
FileTransfer FileTransfer::firmware(std::string name, Bytes image, Options options) {
  options.verify = false;
  options.unless_changed_from.reset();
  options.step = session::Step::install_firmware;
  return {Kind::firmware, std::move(name), std::move(image), options};
}

// With a backup wanted, a firmware installation also starts by reading the configuration;
// begin_change then follows once that read has ended.
TransferStep FileTransfer::start() {
  TransferStep step;
  if (kind_ == Kind::load) {
    begin_read(step, ReadPurpose::deliver);
  } else if (options_.backup) {
    begin_read(step, ReadPurpose::backup);
  } else {
    begin_change(step);
  }
  return step;
}

// Resets everything a former read or write left behind. A verify follows a write whose handle is
// already closed, and a handle kept from it could be closed again by abandon.
void FileTransfer::begin_read(TransferStep& step, ReadPurpose purpose) {
  purpose_ = purpose;
  phase_ = Phase::open_read;
  handle_ = 0;
  file_size_ = 0;
  next_position_ = 0;
  read_bytes_.clear();
  send<FileOpen>(step, CONFIG_NAME, FileMode::READ);
}

// The first request that changes the controller: the delete of the old configuration, or the list of
// the old images.
void FileTransfer::begin_change(TransferStep& step) {
  if (kind_ == Kind::save) {
    phase_ = Phase::deleting;
    // Stays set until the delete is answered. If contact ends in between, nobody knows whether the
    // file is still there, and outcome_now says may_have_changed.
    change_sent_ = true;
    send<FileDelete>(step, CONFIG_NAME);
  } else {
    phase_ = Phase::listing;
    images_.clear();
    deleted_ = 0;
    send<FileList>(step, FIRMWARE_FOLDER);
  }
}

// Deletes the listed images one per answer, then creates the new file; with no old image it
// creates at once. Both requests change the controller, so the flag is set for either.
void FileTransfer::next_delete(TransferStep& step) {
  change_sent_ = true;
  if (deleted_ < images_.size()) {
    send<FileDelete>(step, FIRMWARE_FOLDER + images_[deleted_]);
    return;
  }
  phase_ = Phase::creating;
  send<FileOpen>(step, name_, FileMode::CREATE_ALWAYS);
}

void FileTransfer::next_write(TransferStep& step) {
  // Empty data gets here on the first call, so the file is created and closed without a write.
  if (confirmed_ == data_.size()) {
    phase_ = Phase::close_write;
    step.write_ended = true;
    send<FileClose>(step, handle_);
    return;
  }
  // Remembered to check the answer: the controller cannot confirm more than was sent.
  in_flight_ = std::min<std::uint64_t>(SIZE, data_.size() - confirmed_);
  // Counts the block now being sent, so it reaches the full size before the last block is
  // confirmed.
  step.progress = confirmed_ + in_flight_;
  const auto begin = data_.begin() + static_cast<long>(confirmed_);
  send<FileWrite>(step, handle_, confirmed_, Bytes(begin, begin + static_cast<long>(in_flight_)));
}

session::Step FileTransfer::failure_step() const {
  return options_.step;
}

// changed_ records a change the controller confirmed, change_sent_ one it has not answered yet. A
// refused first delete clears change_sent_ and so reports unchanged, while silence after the same
// request reports may_have_changed.
Outcome FileTransfer::outcome_now() const {
  if (!changed_) {
    if (!change_sent_) return Outcome::unchanged;
    return Outcome::may_have_changed;
  }
  if (kind_ == Kind::firmware) return Outcome::no_firmware_image;
  // Written and closed, but its read-back was not made: nothing says the file differs.
  return written_ ? Outcome::config_not_verified : Outcome::config_incomplete;
}

// Both other ways to fail end here. The answer to a close sent from here is not awaited: the
// finished phase ignores messages, timeouts and losses alike. A handle of 0 counts as no open
// file.
void FileTransfer::abandon(TransferStep& step, session::Failure failure, bool close_file) {
  if (close_file && handle_ != 0) send<FileClose>(step, handle_);
  phase_ = Phase::finished;
  failure.step = failure_step();
  step.abandoned = std::move(failure);
}

void FileTransfer::abandon(TransferStep& step, Problem problem, bool close_file) {
  session::Failure failure;
  failure.problem = problem;
  failure.outcome = outcome_now();
  abandon(step, std::move(failure), close_file);
}

// The outcome is worked out from the flags as they stand, so callers update changed_ and
// change_sent_ for the answer before they report it.
void FileTransfer::refused(TransferStep& step, Request request, const std::string& file, Number code,
                           bool close_file) {
  session::Failure failure;
  failure.problem = Problem::refused;
  failure.request = request;
  failure.file = file;
  failure.code = static_cast<std::uint32_t>(code);
  failure.outcome = outcome_now();
  abandon(step, std::move(failure), close_file);
}

// The guarded save: the controller's file, as the backup read it, against the file the document was
// read from. A change made meanwhile (through the controller's web interface, by another technician)
// stops the save before anything is deleted.
bool FileTransfer::stopped_for_changes(TransferStep& step, const std::optional<Bytes>& now) {
  // A true result means the transfer has ended, and the caller must not go on to begin_change,
  // which would set a new phase and queue the delete.
  if (!options_.unless_changed_from) return false;
  const auto text = [](const Bytes& bytes) {
    return text::cp1251_decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               text::UndefinedByte::drop);
  };
  // A missing file is compared as an empty text, so that the report can still list the entries
  // that differ.
  const std::optional<diff::ControllerChanges> since_read =
      diff::changes_since_read(text(*options_.unless_changed_from), now ? text(*now) : std::string());
  // A file as read that is no configuration gives nothing to compare against.
  if (!since_read) return false;
  ChangedSinceRead changed;
  // A missing or unreadable file stops the save whatever the comparison says; only a readable one
  // can pass as unchanged.
  if (!now) {
    changed.problem = Problem::config_gone_since_read;
  } else if (!since_read->unreadable.empty()) {
    // The parser's reason may quote a line, and a line may hold a password: it stays out of the report.
    changed.problem = Problem::config_unreadable_since_read;
  } else if (!since_read->changed) {
    return false;
  }
  changed.entries = diff::entries_to_json(since_read->entries);
  step.changed_since_read = std::move(changed);
  // No close is needed: the file was either closed before this check or not found at all.
  phase_ = Phase::finished;
  return true;
}

// Each phase waits for one type of answer. A message of another type changes nothing and gives an
// empty step, so unrelated traffic may be passed in.
TransferStep FileTransfer::on_message(const Message& message) {
  TransferStep step;
  switch (phase_) {
    case Phase::open_read: {
      const auto* open = message.as<FileOpenResponse>();
      if (open == nullptr) break;
      if (open->errcode == FileError::OK) {
        handle_ = static_cast<std::uint8_t>(open->handle);
        file_size_ = open->file_size;
        phase_ = Phase::reading;
        // One request asks for the whole file; its content comes in one or more messages that
        // on_content joins.
        send<FileRead>(step, handle_, 0, file_size_);
      } else if (purpose_ == ReadPurpose::backup && open->errcode == FileError::NO_FILE) {
        // Nothing to keep: the write goes on, unless the file it was to replace is gone.
        step.backup = std::optional<Bytes>();
        if (!stopped_for_changes(step, std::nullopt)) begin_change(step);
      } else {
        refused(step, Request::open_read, CONFIG_NAME, open->errcode);
      }
      break;
    }
    case Phase::reading:
      on_content(step, message);
      break;
    case Phase::close_read: {
      const auto* close = message.as<FileCloseResponse>();
      if (close == nullptr) break;
      if (close->errcode != FileError::OK) {
        refused(step, Request::close_read, CONFIG_NAME, close->errcode);
        break;
      }
      after_read(step);
      break;
    }
    case Phase::listing: {
      const auto* item = message.as<FileListItem>();
      if (item == nullptr) break;
      // Names are only collected until the closing item arrives, so no delete is sent while the
      // list is still coming in.
      if (!item->finish) {
        if (is_firmware_image(item->filename)) images_.push_back(item->filename);
        break;
      }
      // A folder that could not be listed is no empty one: nothing is deleted on a guess.
      if (item->errcode != FileError::NO_FILE && item->errcode != FileError::OK) {
        refused(step, Request::list, FIRMWARE_FOLDER, item->errcode);
        break;
      }
      phase_ = Phase::deleting;
      next_delete(step);
      break;
    }
    case Phase::deleting: {
      const auto* deleted = message.as<FileDeleteResponse>();
      if (deleted == nullptr) break;
      const bool config = kind_ == Kind::save;
      // Answered: the controller says what it did.
      change_sent_ = false;
      // A configuration that is not there needs no deleting.
      if (deleted->errcode != FileError::OK && !(config && deleted->errcode == FileError::NO_FILE)) {
        refused(step, Request::remove,
                config ? std::string(CONFIG_NAME) : FIRMWARE_FOLDER + images_[deleted_], deleted->errcode);
        break;
      }
      // NO_FILE leaves changed_ alone: nothing was removed, so a failure before the create is
      // answered does not claim an incomplete file.
      if (deleted->errcode == FileError::OK) changed_ = true;
      if (config) {
        change_sent_ = true;
        phase_ = Phase::creating;
        send<FileOpen>(step, name_, FileMode::CREATE_ALWAYS);
      } else {
        // Moves on before next_delete, which takes deleted_ as the index of the image to remove.
        ++deleted_;
        next_delete(step);
      }
      break;
    }
    case Phase::creating: {
      const auto* open = message.as<FileOpenResponse>();
      if (open == nullptr) break;
      change_sent_ = false;
      if (open->errcode != FileError::OK) {
        refused(step, Request::create, name_, open->errcode);
        break;
      }
      // Set even when there was nothing to delete: from here on a failed save leaves a file
      // without its full content.
      changed_ = true;
      // The handle of the create is the one the controller writes through.
      handle_ = static_cast<std::uint8_t>(open->handle);
      phase_ = Phase::open_write;
      send<FileOpen>(step, name_, FileMode::WRITE | FileMode::CREATE_ALWAYS);
      break;
    }
    case Phase::open_write: {
      const auto* open = message.as<FileOpenResponse>();
      if (open == nullptr) break;
      if (open->errcode != FileError::OK) {
        // The create's handle is open by now, so giving up has to close it.
        refused(step, Request::open_write, name_, open->errcode, true);
        break;
      }
      phase_ = Phase::writing;
      confirmed_ = 0;
      empty_writes_ = 0;
      next_write(step);
      break;
    }
    case Phase::writing: {
      const auto* written = message.as<FileWriteResponse>();
      if (written == nullptr) break;
      if (written->errcode != FileError::OK) {
        refused(step, Request::write, name_, written->errcode, true);
        break;
      }
      // The next write starts where the controller says this one ended, so a short confirmation
      // leaves no hole.
      const Number end = written->position + written->length;
      // Positions must join exactly. An answer for another place, or for more than was sent, means
      // the two sides no longer agree about the file.
      if (written->position != confirmed_ || written->length > in_flight_) {
        session::Failure failure;
        failure.problem = Problem::wrong_position;
        failure.file = name_;
        failure.outcome = outcome_now();
        abandon(step, std::move(failure), true);
        break;
      }
      // Nothing was taken, so the same block is sent again. Only empty answers in a row count
      // towards the limit; a single accepted byte starts the count anew.
      if (written->length == 0) {
        if (++empty_writes_ >= MAX_EMPTY_WRITES) {
          abandon(step, Problem::refuses_data, true);
          break;
        }
      } else {
        empty_writes_ = 0;
      }
      // With 100 bytes confirmed, an answer of position 100 and length 40 moves this to 140, and
      // the rest of the block is sent again from there.
      confirmed_ = end;
      next_write(step);
      break;
    }
    case Phase::close_write: {
      const auto* close = message.as<FileCloseResponse>();
      if (close == nullptr) break;
      if (close->errcode != FileError::OK) {
        refused(step, Request::close_write, name_, close->errcode);
        break;
      }
      // Set only after a successful close, so a later failure of the read-back is reported as
      // config_not_verified, not config_incomplete.
      written_ = true;
      if (kind_ == Kind::firmware) {
        // Done once the restart request has gone out: a request that cannot be sent ends the
        // installation with the image complete but the controller not restarted (on_lost).
        send<Reboot>(step);
        // In this phase a timeout or cancel does nothing, while on_lost still reports a failure.
        phase_ = Phase::restarting;
        step.done = true;
      } else if (options_.verify) {
        begin_read(step, ReadPurpose::verify);
      } else {
        phase_ = Phase::finished;
        step.done = true;
      }
      break;
    }
    case Phase::restarting:
    case Phase::finished:
      break;
  }
  return step;
}

void FileTransfer::on_content(TransferStep& step, const Message& message) {
  const auto* content = message.as<FileContent>();
  if (content == nullptr) return;
  if (content->errcode != FileError::OK) {
    refused(step, Request::read, CONFIG_NAME, content->errcode, true);
    return;
  }
  if (content->position != next_position_) {
    // What was read so far has a hole: it must not pass for the configuration.
    abandon(step, Problem::lost_packet, true);
    return;
  }
  read_bytes_.insert(read_bytes_.end(), content->data.begin(), content->data.end());
  next_position_ = content->position + content->data.size();
  // The read ends with a message placed at the file's end, not with the last data. For 300 bytes
  // sent as 0 to 199 and 200 to 299, the message at position 300 triggers the close; an empty file
  // ends with its first message, at 0.
  if (content->position == file_size_) {
    phase_ = Phase::close_read;
    send<FileClose>(step, handle_);
  }
}

void FileTransfer::after_read(TransferStep& step) {
  switch (purpose_) {
    case ReadPurpose::deliver:
      phase_ = Phase::finished;
      step.done = true;
      break;
    case ReadPurpose::backup:
      step.backup = std::optional<Bytes>(read_bytes_);
      // The step carries the backup together with the first request of the change, or with the
      // report of what stopped it.
      if (!stopped_for_changes(step, read_bytes_)) begin_change(step);
      read_bytes_.clear();
      break;
    case ReadPurpose::verify: {
      // Stops at the end of the shorter side, so both ends must be reached. A read-back of 10
      // matching bytes against 12 written ones fails with offset 10.
      const auto mismatch = std::mismatch(read_bytes_.begin(), read_bytes_.end(), data_.begin(), data_.end());
      if (mismatch.first == read_bytes_.end() && mismatch.second == data_.end()) {
        phase_ = Phase::finished;
        step.done = true;
        break;
      }
      session::Failure failure;
      failure.problem = Problem::read_back_differs;
      failure.file = name_;
      failure.offset = static_cast<std::uint64_t>(mismatch.first - read_bytes_.begin());
      // Set directly, because outcome_now would answer config_not_verified, which stands for a
      // read-back that was not completed; here the difference is known.
      failure.outcome = Outcome::config_unverified;
      abandon(step, std::move(failure));
      break;
    }
  }
}

TransferStep FileTransfer::on_timeout() {
  TransferStep step;
  // The restart request has no answer to wait for.
  if (phase_ != Phase::finished && phase_ != Phase::restarting) abandon(step, Problem::silent);
  return step;
}

TransferStep FileTransfer::on_lost(const std::string& why) {
  TransferStep step;
  if (phase_ == Phase::finished) return step;
  session::Failure failure;
  failure.problem = Problem::gone;
  failure.detail = why;
  // While restarting, the image is complete; outcome_now would wrongly report that the controller
  // has no firmware image.
  failure.outcome = phase_ == Phase::restarting ? Outcome::firmware_not_restarted : outcome_now();
  abandon(step, std::move(failure));
  return step;
}

// Nothing is put back: a save cancelled while writing ends as config_incomplete. After the restart
// request there is nothing left to stop.
TransferStep FileTransfer::cancel() {
  TransferStep step;
  if (phase_ == Phase::finished || phase_ == Phase::restarting) return step;
  // open_write counts as open because the create has already given the handle.
  const bool open = phase_ == Phase::reading || phase_ == Phase::close_read || phase_ == Phase::open_write ||
                    phase_ == Phase::writing || phase_ == Phase::close_write;
  // The close of a file that is being closed already would be refused.
  const bool close_file = open && phase_ != Phase::close_read && phase_ != Phase::close_write;
  abandon(step, Problem::cancelled, close_file);
  return step;
}

}  // namespace velk::device
