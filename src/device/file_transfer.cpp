#include "device/file_transfer.h"

#include <algorithm>
#include <utility>

#include "core/protocol/controller_texts.h"
#include "core/protocol/file_codes.h"
#include "core/protocol/messages.h"
#include "core/text/cp1251.h"
#include "device/device_errors.h"

namespace velk::device {
namespace {

using namespace velk::protocol;

constexpr const char* CONFIG_NAME = CONFIG_FILE;
constexpr const char* FIRMWARE_FOLDER = "0:";
// The name travels in a FileOpen payload of at most 254 bytes, behind which come a 0x00 and the mode.
constexpr std::size_t MAX_NAME_BYTES = 252;
// Characters that a FAT file name cannot hold.
constexpr std::string_view FORBIDDEN_NAME_CHARACTERS = "\\/:*?\"<>|";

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
  if (text::cp1251_encode(name).size() > MAX_NAME_BYTES)
    throw DeviceError(step, "имя образа " + file_name + " длиннее, чем допускает контроллер");
  const bool control = std::any_of(file_name.begin(), file_name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (control || file_name.find_first_of(FORBIDDEN_NAME_CHARACTERS) != std::string::npos)
    throw DeviceError(step, "имя образа " + file_name + " содержит знаки, недопустимые в имени файла");
  return name;
}

FileTransfer::FileTransfer(Kind kind, std::string name, Bytes data, Options options)
    : kind_(kind), name_(std::move(name)), data_(std::move(data)), options_(options) {}

FileTransfer FileTransfer::load() {
  return {Kind::load, CONFIG_NAME, {}, {}};
}

FileTransfer FileTransfer::save(Bytes bytes, Options options) {
  return {Kind::save, CONFIG_NAME, std::move(bytes), options};
}

FileTransfer FileTransfer::firmware(std::string name, Bytes image, Options options) {
  options.verify = false;
  return {Kind::firmware, std::move(name), std::move(image), options};
}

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
    send<FileDelete>(step, CONFIG_NAME);
  } else {
    phase_ = Phase::listing;
    images_.clear();
    deleted_ = 0;
    send<FileList>(step, FIRMWARE_FOLDER);
  }
}

void FileTransfer::next_delete(TransferStep& step) {
  if (deleted_ < images_.size()) {
    send<FileDelete>(step, FIRMWARE_FOLDER + images_[deleted_]);
    return;
  }
  phase_ = Phase::creating;
  send<FileOpen>(step, name_, FileMode::CREATE_ALWAYS);
}

void FileTransfer::next_write(TransferStep& step) {
  if (confirmed_ == data_.size()) {
    phase_ = Phase::close_write;
    step.write_ended = true;
    send<FileClose>(step, handle_);
    return;
  }
  in_flight_ = std::min<std::uint64_t>(SIZE, data_.size() - confirmed_);
  step.progress = confirmed_ + in_flight_;
  const auto begin = data_.begin() + static_cast<long>(confirmed_);
  send<FileWrite>(step, handle_, confirmed_, Bytes(begin, begin + static_cast<long>(in_flight_)));
}

ControllerState FileTransfer::state_now() const {
  if (!changed_) return ControllerState::unchanged;
  if (kind_ == Kind::firmware) return ControllerState::no_firmware_image;
  return written_ ? ControllerState::config_unverified : ControllerState::config_incomplete;
}

void FileTransfer::abandon(TransferStep& step, std::string what, std::optional<Number> code,
                           bool close_file) {
  if (close_file && handle_ != 0) send<FileClose>(step, handle_);
  phase_ = Phase::finished;
  step.abandoned = TransferFailure{std::move(what), code, state_now()};
}

void FileTransfer::refused(TransferStep& step, const std::string& action, Number code, bool close_file) {
  abandon(step, "контроллер отказал при " + action + ": " + std::string(FileError::toString(code)), code,
          close_file);
}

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
        send<FileRead>(step, handle_, 0, file_size_);
      } else if (purpose_ == ReadPurpose::backup && open->errcode == FileError::NO_FILE) {
        // Nothing to keep: the write goes on.
        step.backup = std::optional<Bytes>();
        begin_change(step);
      } else {
        refused(step, std::string("открытии ") + CONFIG_NAME, open->errcode);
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
        refused(step, std::string("закрытии ") + CONFIG_NAME, close->errcode);
        break;
      }
      after_read(step);
      break;
    }
    case Phase::listing: {
      const auto* item = message.as<FileListItem>();
      if (item == nullptr) break;
      if (!item->finish) {
        if (is_firmware_image(item->filename)) images_.push_back(item->filename);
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
      // A configuration that is not there needs no deleting.
      if (deleted->errcode != FileError::OK && !(config && deleted->errcode == FileError::NO_FILE)) {
        refused(step, "удалении " + (config ? std::string(CONFIG_NAME) : FIRMWARE_FOLDER + images_[deleted_]),
                deleted->errcode);
        break;
      }
      changed_ = true;
      if (config) {
        phase_ = Phase::creating;
        send<FileOpen>(step, name_, FileMode::CREATE_ALWAYS);
      } else {
        ++deleted_;
        next_delete(step);
      }
      break;
    }
    case Phase::creating: {
      const auto* open = message.as<FileOpenResponse>();
      if (open == nullptr) break;
      changed_ = true;
      if (open->errcode != FileError::OK) {
        refused(step, "создании " + name_, open->errcode);
        break;
      }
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
        refused(step, "открытии " + name_, open->errcode, true);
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
        refused(step, "записи " + name_, written->errcode, true);
        break;
      }
      // The next write starts where the controller says this one ended, so a short confirmation
      // leaves no hole.
      const Number end = written->position + written->length;
      if (written->position != confirmed_ || written->length > in_flight_) {
        abandon(step, "контроллер подтвердил запись не того места в " + name_, std::nullopt, true);
        break;
      }
      if (written->length == 0) {
        if (++empty_writes_ >= MAX_EMPTY_WRITES) {
          abandon(step, REFUSES_DATA_TEXT, std::nullopt, true);
          break;
        }
      } else {
        empty_writes_ = 0;
      }
      confirmed_ = end;
      next_write(step);
      break;
    }
    case Phase::close_write: {
      const auto* close = message.as<FileCloseResponse>();
      if (close == nullptr) break;
      if (close->errcode != FileError::OK) {
        refused(step, "закрытии " + name_, close->errcode);
        break;
      }
      written_ = true;
      if (kind_ == Kind::firmware) {
        send<Reboot>(step);
        phase_ = Phase::finished;
        step.done = true;
      } else if (options_.verify) {
        begin_read(step, ReadPurpose::verify);
      } else {
        phase_ = Phase::finished;
        step.done = true;
      }
      break;
    }
    case Phase::finished:
      break;
  }
  return step;
}

void FileTransfer::on_content(TransferStep& step, const Message& message) {
  const auto* content = message.as<FileContent>();
  if (content == nullptr) return;
  if (content->errcode != FileError::OK) {
    refused(step, std::string("чтении ") + CONFIG_NAME, content->errcode, true);
    return;
  }
  if (content->position != next_position_) {
    // What was read so far has a hole: it must not pass for the configuration.
    abandon(step, LOST_PACKET_TEXT, std::nullopt, true);
    return;
  }
  read_bytes_.insert(read_bytes_.end(), content->data.begin(), content->data.end());
  next_position_ = content->position + content->data.size();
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
      read_bytes_.clear();
      begin_change(step);
      break;
    case ReadPurpose::verify: {
      const auto mismatch = std::mismatch(read_bytes_.begin(), read_bytes_.end(), data_.begin(), data_.end());
      if (mismatch.first == read_bytes_.end() && mismatch.second == data_.end()) {
        phase_ = Phase::finished;
        step.done = true;
        break;
      }
      const auto offset = static_cast<std::uint64_t>(mismatch.first - read_bytes_.begin());
      abandon(step, "прочитанный обратно " + name_ + " отличается от записанного с байта " +
                        std::to_string(offset));
      break;
    }
  }
}

TransferStep FileTransfer::on_timeout() {
  TransferStep step;
  if (phase_ != Phase::finished) abandon(step, NO_ANSWER_TEXT);
  return step;
}

TransferStep FileTransfer::on_lost(const std::string& why) {
  TransferStep step;
  if (phase_ != Phase::finished) abandon(step, why);
  return step;
}

TransferStep FileTransfer::cancel() {
  TransferStep step;
  if (phase_ == Phase::finished) return step;
  const bool open = phase_ == Phase::reading || phase_ == Phase::close_read || phase_ == Phase::open_write ||
                    phase_ == Phase::writing || phase_ == Phase::close_write;
  // The close of a file that is being closed already would be refused.
  const bool close_file = open && phase_ != Phase::close_read && phase_ != Phase::close_write;
  abandon(step, CANCELLED_TEXT, std::nullopt, close_file);
  return step;
}

}  // namespace velk::device
