// The file transfers of the device worker: each job sends the first request, and the controller's
// responses, handled on the reader thread, drive every later step.
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <cstdio>
#include <stdexcept>

#include "core/protocol/file_codes.h"
#include "core/protocol/messages.h"
#include "device/my_worker.h"

namespace velk::device {
namespace {

using namespace velk::protocol;

// A firmware image is a name whose extension, from its last ".", is exactly ".enc", with a character
// other than "." before that dot.
bool is_firmware_image(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  return name.substr(0, dot).find_first_not_of('.') != std::string::npos && name.substr(dot) == ".enc";
}

std::string file_error_text(std::string_view what, Number errcode) {
  return std::string(what) + ": " + std::string(FileError::toString(errcode));
}

}  // namespace

void MyWorker::set_transfer_timeout(std::chrono::milliseconds timeout) {
  const std::lock_guard lock(mutex_);
  timeout_ = timeout;
}

void MyWorker::start_transfer(TransferMode mode) {
  state_ = mode;
  transfer_started_ = true;
  read_requested_ = false;
  close_requested_ = false;
  deadline_ = std::chrono::steady_clock::now() + timeout_;
  if (!watchdog_.joinable()) watchdog_ = std::thread([this] { watch_transfers(); });
  watchdog_wake_.notify_all();
}

void MyWorker::end_transfer() {
  state_ = IDLE;
}

void MyWorker::abandon_transfer(std::string_view prefix, std::string_view why) {
  end_transfer();
  config_bytes.clear();
  config_bytes_sent = 0;
  report(prefix, why);
  emit transfer_abandoned();
}

// A controller that stops answering would leave a transfer waiting for ever, and the window's button
// disabled with it.
void MyWorker::watch_transfers() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!transfer_running()) {
      watchdog_wake_.wait(lock);
    } else if (std::chrono::steady_clock::now() >= deadline_) {
      qInfo("transfer abandoned: no answer");
      abandon_transfer(RECEIVE_DATA, NO_ANSWER_TEXT);
    } else {
      watchdog_wake_.wait_until(lock, deadline_);
    }
  }
}

void MyWorker::sendFOpenRequest() {
  const bool firmware = state_ == PROGRAM_FIRMWARE;
  const std::string name = firmware ? firmware_file_name : remote_config_file_path;
  const Number mode = state_ == LOAD_FROM ? FileMode::READ : FileMode::WRITE | FileMode::CREATE_ALWAYS;
  send_frame(FileOpen(name, mode));
}

void MyWorker::sendFReadRequest() {
  send_frame(FileRead(file_descriptor, file_offset, file_size));
  read_requested_ = true;
}

void MyWorker::sendFCloseRequest() {
  send_frame(FileClose(file_descriptor));
  file_descriptor = 0;
  close_requested_ = true;
}

void MyWorker::sendFDeleteRequest(const std::string& name) {
  send_frame(FileDelete(name));
}

void MyWorker::sendFCreateRequest(const std::string& name) {
  send_frame(FileOpen(name, FileMode::CREATE_ALWAYS));
}

void MyWorker::sendFWriteRequest(const Bytes& chunk) {
  send_frame(FileWrite(file_descriptor, chunk_pos, chunk));
}

void MyWorker::send_next_chunk() {
  const std::size_t remaining = config_bytes.size() - config_bytes_sent;
  if (remaining == 0) {
    emit hide_progressbar();
    sendFCloseRequest();
    return;
  }
  const std::size_t length = std::min(SIZE, remaining);
  const auto begin = config_bytes.begin() + static_cast<long>(config_bytes_sent);
  const Bytes chunk(begin, begin + static_cast<long>(length));
  config_bytes_sent += length;
  emit set_progressbar_value(
      static_cast<double>(config_bytes_len - (config_bytes.size() - config_bytes_sent)));
  sendFWriteRequest(chunk);
}

void MyWorker::loadFromDevice() {
  qInfo("LOAD FROM DEVICE");
  const std::lock_guard lock(mutex_);
  nextPosition = 0;
  recv_buff.clear();
  config_bytes.clear();
  file_offset = 0;
  file_size = 0;
  read_requested_ = false;
  start_transfer(LOAD_FROM);
  try {
    sendFOpenRequest();
  } catch (const std::exception& e) {
    abandon_transfer(SEND_FOPEN_REQUEST, e.what());
  }
}

void MyWorker::saveToDevice(const QByteArray& bytes) {
  // The configuration holds passwords: only its length is logged.
  qInfo("SAVE TO DEVICE: %lld", static_cast<long long>(bytes.size()));
  const std::lock_guard lock(mutex_);
  recv_buff.clear();
  config_bytes.assign(bytes.begin(), bytes.end());
  config_bytes_sent = 0;
  config_bytes_len = config_bytes.size();
  fileCreated = false;
  chunk_pos = 0;
  start_transfer(SAVE_TO);
  try {
    sendFDeleteRequest(remote_config_file_path1);
  } catch (const std::exception& e) {
    abandon_transfer(SEND_FDELETE_REQUEST, e.what());
  }
}

void MyWorker::programFirmware(const QString& path) {
  std::printf("%s\n", qUtf8Printable(path));
  std::fflush(stdout);
  qInfo("PROGRAM FIRMWARE: %s", qUtf8Printable(path));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    report(PROGRAM_FIRMWARE_STEP,
           "cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    emit transfer_abandoned();
    return;
  }
  const QByteArray image = file.readAll();
  const std::lock_guard lock(mutex_);
  recv_buff.clear();
  config_bytes.assign(image.begin(), image.end());
  config_bytes_sent = 0;
  config_bytes_len = config_bytes.size();
  emit init_progressbar(static_cast<double>(config_bytes_len));
  fileCreated = false;
  chunk_pos = 0;
  enc_file_list.clear();
  firmware_file_name = "0:" + QFileInfo(path).fileName().toStdString();
  start_transfer(PROGRAM_FIRMWARE);
  try {
    send_frame(FileList("0:"));
  } catch (const std::exception& e) {
    abandon_transfer(FILE_LIST, e.what());
  }
}

void MyWorker::sendRebootRequest() {
  const std::lock_guard lock(mutex_);
  try {
    send_frame(Reboot());
  } catch (const std::exception& e) {
    report(REBOOT_STEP, e.what());
  }
}

void MyWorker::processMessage(const Message& msg) {
  try {
    // Content first: a load streams hundreds of pieces for each of the other answers.
    if (const auto* content = msg.as<FileContent>()) {
      handle_content(*content);
    } else if (msg.is<FileOpenResponse>() || msg.is<FileWriteResponse>()) {
      handle_open_or_write(msg);
    } else if (msg.is<FileCloseResponse>()) {
      const TransferMode mode = state_;
      if (mode == IDLE || !close_requested_) return;
      end_transfer();
      if (mode == LOAD_FROM) {
        qInfo(" all config is received! ");
        const QByteArray bytes(reinterpret_cast<const char*>(config_bytes.data()),
                               static_cast<qsizetype>(config_bytes.size()));
        config_bytes.clear();
        emit config_is_ready(bytes);
      } else if (mode == SAVE_TO) {
        emit config_is_saved();
      } else {
        send_frame(Reboot());
        emit firmware_is_programmed();
      }
    } else if (msg.is<FileDeleteResponse>()) {
      if (state_ == SAVE_TO) sendFCreateRequest(remote_config_file_path1);
    } else if (const auto* text = msg.as<TextMessage>()) {
      qInfo(">> %s", text->text.c_str());
      emit text_message_received(QString::fromStdString(text->text));
    } else if (msg.is<FileListItem>()) {
      handle_list_item(msg);
    }
  } catch (const std::exception& e) {
    if (transfer_running()) {
      abandon_transfer(RECEIVE_DATA, e.what());
    } else {
      report(RECEIVE_DATA, e.what());
    }
  }
}

void MyWorker::handle_open_or_write(const Message& msg) {
  const TransferMode mode = state_;
  if (mode == LOAD_FROM) {
    const auto* open = msg.as<FileOpenResponse>();
    if (open == nullptr) return;
    // A missing or unreadable file must not arrive as an empty configuration.
    if (open->errcode != FileError::OK) {
      abandon_transfer(RECEIVE_DATA,
                       file_error_text(std::string("cannot open ") + remote_config_file_path, open->errcode));
      return;
    }
    file_size = open->file_size;
    file_descriptor = static_cast<std::uint8_t>(open->handle);
    sendFReadRequest();
    return;
  }
  if (mode != SAVE_TO && mode != PROGRAM_FIRMWARE) return;
  if (!fileCreated) {
    fileCreated = true;
    file_descriptor =
        static_cast<std::uint8_t>(msg.as<FileOpenResponse>() ? msg.as<FileOpenResponse>()->handle
                                                             : msg.as<FileWriteResponse>()->handle);
    sendFOpenRequest();
    return;
  }
  if (const auto* written = msg.as<FileWriteResponse>()) {
    // A refused write would leave a hole in the file that a later success hides.
    if (written->errcode != FileError::OK) {
      sendFCloseRequest();
      abandon_transfer(RECEIVE_DATA, file_error_text("the controller refused a write", written->errcode));
      return;
    }
    chunk_pos = written->position + written->length;
  }
  send_next_chunk();
}

void MyWorker::handle_content(const FileContent& content) {
  if (state_ != LOAD_FROM || !read_requested_) {
    // The rest of an abandoned read is expected; content before any transfer is not.
    if (!transfer_started_) throw std::runtime_error("file content arrived while no file is being read");
    return;
  }
  if (content.errcode != FileError::OK) {
    sendFCloseRequest();
    abandon_transfer(RECEIVE_DATA,
                     file_error_text("the controller could not read the file", content.errcode));
    return;
  }
  file_offset = content.position;
  if (nextPosition != file_offset) {
    // What was read so far has a hole: it must not pass for the configuration.
    sendFCloseRequest();
    abandon_transfer(RECEIVE_DATA, LOST_PACKET_TEXT);
    return;
  }
  config_bytes.insert(config_bytes.end(), content.data.begin(), content.data.end());
  nextPosition = file_offset + content.data.size();
  if (file_offset == file_size) sendFCloseRequest();
}

void MyWorker::handle_list_item(const Message& msg) {
  if (state_ != PROGRAM_FIRMWARE) {
    if (!transfer_started_)
      throw std::runtime_error("a file list arrived while no firmware is being installed");
    return;
  }
  const auto& item = *msg.as<FileListItem>();
  if (!item.finish) {
    if (is_firmware_image(item.filename)) enc_file_list.push_back(item.filename);
    return;
  }
  for (const std::string& name : enc_file_list) sendFDeleteRequest("0:" + name);
  sendFCreateRequest(firmware_file_name);
}

}  // namespace velk::device
