/*
 * Plays the controller's end of a report link: it rebuilds messages from incoming reports, carries
 * them out and sends the answers back as reports. receive_report drives this: bytes gather in in_,
 * each message goes to handle, and answers gather in out_ until flush cuts them up for the sink.
 * Files live in files_ and can be mirrored to a folder. Faults set beforehand can refuse, lose,
 * spoil or cut off the exchange at set points on that path. A sink must be attached for answers to
 * arrive anywhere. The outer methods lock mutex_, and the helpers they call run under that lock.
 */
#include "sim/controller.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "core/parser/config_document.h"
#include "core/protocol/controller_texts.h"
#include "core/protocol/frame.h"
#include "core/protocol/hid_reports.h"
#include "core/protocol/message_errors.h"
#include "core/protocol/messages.h"
#include "core/text/cp1251.h"
#include "sim/state_lines.h"

namespace velk::sim {
namespace {

using namespace velk::protocol;

constexpr std::uint32_t DISK_TOTAL = 4 * 1024 * 1024;

std::string as_string(const Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The controller's file as a document; an empty one when it is no configuration.
Json document_of(const std::string& file) {
  // A file that does not decode or parse throws, and the catch turns that into an empty object, so
  // state requests and commands still have a document to work on.
  try {
    return parser::config_dict_from_text(text::decode_config_file(file)).document;
  } catch (const std::exception&) {
    return Json::object();
  }
}

// The form in which requests_ lists a message: a login text goes through masked_text, the others
// through to_string.
std::string masked(const Message& message) {
  const auto* text = message.as<TextMessage>();
  if (text != nullptr && text->text.starts_with(LOGIN)) return "TextMessage(" + masked_text(text->text) + ")";
  return message.to_string();
}

}  // namespace

// Without config_file the store gets no CONFIG_FILE at all, which is not the same as an empty one:
// opening or listing it shows the difference.
Controller::Controller(Identity identity, std::optional<std::string> config_file)
    : identity_(std::move(identity)) {
  if (config_file) files_.put(CONFIG_FILE, Bytes(config_file->begin(), config_file->end()));
}

// Both buffers are emptied so that half a frame from an earlier link is not joined to the first
// report of the new one.
void Controller::attach(ReportSink sink, GoneHandler gone) {
  const std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
  gone_ = std::move(gone);
  in_.clear();
  out_.clear();
}

void Controller::detach() {
  const std::lock_guard lock(mutex_);
  sink_ = nullptr;
  gone_ = nullptr;
}

bool Controller::plugged() const {
  const std::lock_guard lock(mutex_);
  return plugged_;
}

void Controller::unplug() {
  const std::lock_guard lock(mutex_);
  unplug_locked();
}

// Expects mutex_ to be held. A second call does nothing, and gone_ is taken out before it is
// called, so each attached handler runs at most once, still under the lock.
void Controller::unplug_locked() {
  if (!plugged_) return;
  plugged_ = false;
  sink_ = nullptr;
  if (gone_) std::exchange(gone_, nullptr)();
}

// Ends a mute as well. Unplugging dropped the sink, so answers go nowhere until attach is called
// again.
void Controller::plug_in() {
  const std::lock_guard lock(mutex_);
  plugged_ = true;
  muted_ = false;
  in_.clear();
  out_.clear();
}

void Controller::set_password(std::optional<std::string> password) {
  const std::lock_guard lock(mutex_);
  password_ = std::move(password);
}

void Controller::set_content_piece(std::size_t bytes) {
  const std::lock_guard lock(mutex_);
  // At least one byte, because the read loop in handle advances by this amount and would not end
  // with zero.
  content_piece_ = std::max<std::size_t>(bytes, 1);
}

void Controller::set_faults(Faults faults) {
  const std::lock_guard lock(mutex_);
  faults_ = std::move(faults);
  // Keeps the data per report between one byte and what a report can hold; 0 becomes 1.
  faults_.report_data = std::clamp<std::size_t>(faults_.report_data, 1, REPORT_DATA_SIZE);
}

Faults Controller::faults() const {
  const std::lock_guard lock(mutex_);
  return faults_;
}

// Loads the folder's regular files as "0:" plus their name and ties the folder to the store: from
// then on sync_disk deletes regular files there that the store does not have.
void Controller::keep_disk_in(const std::filesystem::path& folder) {
  const std::lock_guard lock(mutex_);
  disk_folder_ = folder;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files_.put("0:" + entry.path().filename().string(),
               Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
}

// Makes the folder equal to the store: first removes files the store no longer has, then writes
// every stored file anew. Names from names() lack the "0:" that get() needs.
void Controller::sync_disk() {
  disk_changed_ = false;
  if (!disk_folder_) return;
  const std::vector<std::string> names = files_.names();
  for (const auto& entry : std::filesystem::directory_iterator(*disk_folder_)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && std::find(names.begin(), names.end(), name) == names.end())
      std::filesystem::remove(entry.path());
  }
  for (const std::string& name : names) {
    const Bytes content = *files_.get("0:" + name);
    std::ofstream(*disk_folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  }
}

// Does not mark the disk as changed, so a mirrored folder gets the file with the next sync.
void Controller::put_file(const std::string& name, Bytes content) {
  const std::lock_guard lock(mutex_);
  files_.put(name, std::move(content));
}

std::optional<Bytes> Controller::file(const std::string& name) const {
  const std::lock_guard lock(mutex_);
  return files_.get(name);
}

std::vector<std::string> Controller::file_names() const {
  const std::lock_guard lock(mutex_);
  return files_.names();
}

std::vector<std::string> Controller::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> Controller::texts() const {
  const std::lock_guard lock(mutex_);
  return texts_;
}

std::vector<Bytes> Controller::frames() const {
  const std::lock_guard lock(mutex_);
  return frames_;
}

int Controller::reboots() const {
  const std::lock_guard lock(mutex_);
  return reboots_;
}

bool Controller::logged_in() const {
  const std::lock_guard lock(mutex_);
  return logged_in_;
}

// One report may complete no message, one or several; in_ lives on between calls, so a frame can
// span reports. An unplugged controller throws instead of ignoring the data.
void Controller::receive_report(ByteView report) {
  const std::lock_guard lock(mutex_);
  if (!plugged_) throw Unplugged();
  append_report_data(in_, report);
  std::vector<std::unique_ptr<Message>> messages;
  try {
    // If this throws, none of the buffered frames is handled or answered, including readable ones
    // ahead of the bad one.
    messages = extractAllInPlace(in_, identity_.use_standard());
  } catch (const MessageError&) {
    // A controller that cannot read a frame waits for the next one.
    in_.clear();
    return;
  }
  for (const auto& message : messages) {
    requests_.push_back(masked(*message));
    frames_.push_back(message->to_binary(identity_.use_standard()));
    // The message is already recorded but has no effect and gets no answer; the rest of the batch
    // is dropped.
    if (faults_.unplug_on && faults_.unplug_on(*message)) {
      unplug_locked();
      return;
    }
    // losing_ lets this one message take effect while answer() discards its reply; muted_ stays
    // set, so later messages are recorded but not handled.
    if (faults_.lose_answer_on && faults_.lose_answer_on(*message)) muted_ = losing_ = true;
    if (!muted_ || losing_) handle(*message);
    losing_ = false;
    // Here the message has been carried out, and flush sends packed answers before unplug_locked
    // takes the sink away.
    if (faults_.unplug_after && faults_.unplug_after(*message)) {
      flush();
      unplug_locked();
      return;
    }
    // Anything but a read or a listing counts as a possible change, which costs at most a needless
    // sync.
    if (!message->is<FileRead>() && !message->is<FileList>()) disk_changed_ = true;
    // Set after handling, so this message is still answered and the silence begins with the next
    // one.
    if (faults_.mute_on && faults_.mute_on(*message)) muted_ = true;
  }
  if (disk_changed_) sync_disk();
  flush();
}

// Answers with an error in the response type that fits the request and returns true, which keeps
// handle from touching the files. refuse wins over error_code, which is asked only when refuse did
// not apply.
bool Controller::answered_with_fault(const Message& message) {
  std::uint8_t code = FileError::OK;
  if (faults_.refuse && faults_.refuse(message)) code = FileError::DENIED;
  if (code == FileError::OK && faults_.error_code) code = faults_.error_code(message);
  if (code == FileError::OK) return false;
  if (message.is<FileWrite>()) {
    answer(FileWriteResponse(code, 0, 0, 0));
  } else if (message.is<FileOpen>()) {
    answer(FileOpenResponse(code, 0, 0));
  } else if (message.is<FileRead>()) {
    answer(FileContent(code, 0, 0, {}));
  } else if (message.is<FileClose>()) {
    answer(FileCloseResponse(code));
  } else if (message.is<FileDelete>()) {
    answer(FileDeleteResponse(code));
  } else if (message.is<FileList>()) {
    answer(FileListItem::closing(code));
  } else {
    // Messages without a file response, such as a text or a reboot, cannot carry the code and are
    // handled normally.
    return false;
  }
  return true;
}

void Controller::handle(const Message& message) {
  if (answered_with_fault(message)) return;
  if (message.is<TextMessage>()) {
    handle_text(message);
  } else if (const auto* open = message.as<FileOpen>()) {
    const auto result = files_.open(open->filename, static_cast<std::uint8_t>(open->mode));
    answer(FileOpenResponse(result.errcode, result.handle, result.size));
  } else if (const auto* read = message.as<FileRead>()) {
    const auto handle = static_cast<std::uint8_t>(read->handle);
    const auto position = static_cast<std::uint32_t>(read->position);
    const auto result = files_.read(handle, position, static_cast<std::uint32_t>(read->length));
    if (result.errcode != FileError::OK) {
      answer(FileContent(result.errcode, 0, 0, {}));
      return;
    }
    // With content_piece_ 50, a read of 120 bytes at position 1000 is answered at 1000, 1050 and
    // 1100, the last with 20 bytes, then by the empty piece at 1120.
    std::size_t done = 0;
    while (done < result.data.size()) {
      const std::size_t piece = std::min(content_piece_, result.data.size() - done);
      const auto begin = result.data.begin() + static_cast<long>(done);
      answer(FileContent(FileError::OK, handle, position + done,
                         Bytes(begin, begin + static_cast<long>(piece))));
      done += piece;
    }
    // Every read ends with an empty piece at the position where it stopped.
    answer(FileContent(FileError::OK, handle, position + done, {}));
  } else if (const auto* write = message.as<FileWrite>()) {
    const auto handle = static_cast<std::uint8_t>(write->handle);
    Bytes kept = write->data;
    // A shortened write is stored and confirmed with the smaller count, so the sender can notice
    // it.
    if (faults_.write_accepts) kept.resize(std::min(kept.size(), faults_.write_accepts(message)));
    // Inverts the first byte, 0x41 becoming 0xBE, while the answer still reports success; only
    // reading back reveals it.
    if (faults_.spoil_write && !kept.empty() && faults_.spoil_write(message)) kept[0] ^= 0xFF;
    const auto errcode = files_.write(handle, static_cast<std::uint32_t>(write->position), kept);
    // An error is answered even for a write without acknowledgement; only its success stays
    // silent.
    if (errcode != FileError::OK) {
      answer(FileWriteResponse(errcode, 0, 0, 0));
    } else if (!message.is<FileWriteNoAck>()) {
      answer(FileWriteResponse(FileError::OK, handle, write->position, kept.size()));
    }
  } else if (const auto* close = message.as<FileClose>()) {
    answer(FileCloseResponse(files_.close(static_cast<std::uint8_t>(close->handle))));
  } else if (const auto* remove = message.as<FileDelete>()) {
    answer(FileDeleteResponse(files_.remove(remove->filename)));
  } else if (const auto* list = message.as<FileList>()) {
    // Any other folder gets just the closing item, like an empty one, and no error.
    if (list->folder == "0:" || list->folder == "0:/") {
      for (const std::string& name : files_.names()) {
        const auto content = files_.get("0:" + name);
        answer(FileListItem(false, name, content ? content->size() : 0, DateTime{2026, 12, 1, 9, 30, 0},
                            FileAttribute::ARCHIVE));
      }
    }
    answer(FileListItem(true));
  } else if (message.is<Reboot>()) {
    reboot();
  } else if (message.is<DiskSpace>()) {
    std::size_t used = 0;
    for (const std::string& name : files_.names()) used += files_.get("0:" + name)->size();
    // The used size is capped before the unsigned subtraction: with 5 MiB stored, the free space
    // is 0 instead of wrapping to a huge number.
    answer(
        DiskSpaceResponse(FileError::OK, DISK_TOTAL, DISK_TOTAL - std::min<std::size_t>(used, DISK_TOTAL)));
  } else if (message.is<FolderCreate>()) {
    answer(FolderCreateResponse(FileError::DENIED));
  }
}

void Controller::handle_text(const Message& message) {
  const auto& text = *message.as<TextMessage>();
  const std::string& content = text.text;
  if (content.starts_with(LOGIN)) {
    // Padding zeros at the end of the text would otherwise make a matching password compare
    // unequal.
    std::string given = content.substr(std::string_view(LOGIN).size());
    while (!given.empty() && given.back() == '\0') given.pop_back();
    // With no password set, any login is accepted. The login returns before texts_, so it is not
    // listed there.
    logged_in_ = !password_ || given == *password_;
    answer(TextMessage(logged_in_ ? LOGIN_ACCEPTED : LOGIN_DENIED));
    return;
  }
  texts_.push_back(content);
  // A snapshot takes precedence over the living plant, and the plant over lines worked out from
  // the configuration file alone.
  if (content == ALL_STATES_REQUEST && snapshot_) {
    for (const std::string& line : *snapshot_) answer(TextMessage(line));
  } else if (content == ALL_STATES_REQUEST) {
    const auto config = files_.get(CONFIG_FILE);
    const std::string file = config ? as_string(*config) : std::string();
    for (const std::string& line :
         plant_ ? plant_->state_lines(document_of(file), Plant::Clock::now()) : state_lines(file)) {
      answer(TextMessage(line));
    }
  } else if (plant_ && content.starts_with("#Y")) {
    const auto config = files_.get(CONFIG_FILE);
    plant_->apply_command(document_of(config ? as_string(*config) : std::string()), content);
  } else if (content == "RESTART") {
    reboot();
  } else if (content.starts_with("#Z")) {
    const auto config = files_.get(CONFIG_FILE);
    // Works from raw_text, the bytes as received, not from the decoded text; a missing file counts
    // as empty, and the result replaces CONFIG_FILE.
    const std::string updated =
        apply_config_text(config ? as_string(*config) : std::string(), as_string(text.raw_text));
    files_.put(CONFIG_FILE, Bytes(updated.begin(), updated.end()));
  }
}

// Calling it again replaces the plant, and whatever state the old one held is gone.
void Controller::set_living(std::uint32_t seed) {
  const std::lock_guard lock(mutex_);
  plant_.emplace(seed);
}

void Controller::set_state_snapshot(std::vector<std::string> lines) {
  const std::lock_guard lock(mutex_);
  snapshot_ = std::move(lines);
}

// Ends the login and closes open handles, but keeps the files. No answer is sent; the RESTART text
// and the Reboot message both come here.
void Controller::reboot() {
  ++reboots_;
  logged_in_ = false;
  files_.close_all();
}

void Controller::answer(const Message& message) {
  if (losing_) return;
  if (faults_.drop && faults_.drop(message)) return;
  Bytes frame = message.to_binary(identity_.use_standard());
  // Changing the last byte of the finished frame damages it on the way out, after the message was
  // built correctly.
  if (faults_.corrupt && faults_.corrupt(message)) frame.back() ^= 0x5A;
  if (!faults_.garbage.empty()) {
    // The garbage goes ahead of the frame and is then cleared, so it is sent once; a dropped
    // answer does not use it up.
    out_.insert(out_.end(), faults_.garbage.begin(), faults_.garbage.end());
    faults_.garbage.clear();
  }
  out_.insert(out_.end(), frame.begin(), frame.end());
  // With pack set, frames stay in out_ until receive_report flushes, so several answers can share
  // a report.
  if (!faults_.pack) flush();
}

// out_ is emptied even without a sink, so unsent answers do not reach whoever attaches later.
void Controller::flush() {
  for (Bytes& report : reports_of_frame(out_, faults_.report_data)) {
    if (sink_) sink_(std::move(report));
  }
  out_.clear();
}

}  // namespace velk::sim
