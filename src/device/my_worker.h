#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/protocol/bytes.h"
#include "core/protocol/file_messages.h"
#include "core/protocol/message.h"
#include "core/text/json.h"
#include "device/device_errors.h"
#include "device/hid_backend.h"

namespace velk::device {

// What the worker's file transfer is doing. A transfer runs from its job to the response that ends it
// (or until it is abandoned); then the worker is IDLE again.
enum TransferMode { LOAD_FROM = 0, SAVE_TO = 1, PROGRAM_FIRMWARE = 2, IDLE = 3 };

// How long a transfer waits for the controller's next answer before it is abandoned.
inline constexpr std::chrono::milliseconds TRANSFER_TIMEOUT{5000};

// A write request carries at most this many bytes: its frame then fills one report exactly.
inline constexpr std::size_t SIZE = 45;

inline constexpr const char* remote_config_file_path = "0:config.txt";
inline constexpr const char* remote_config_file_path1 = "0:config.txt";

// The object that talks to the controller. Its jobs run on the job thread (WorkerThread::put_job), its
// receive path on the device's reader thread; it reports to the window only through its signals, which
// the window connects queued.
class MyWorker : public QObject {
  Q_OBJECT

 public:
  // Without a backend the process's own is used (see default_backend).
  explicit MyWorker(HidBackend* backend = nullptr);
  ~MyWorker() override;

  // The window's current port entry ("name#serial"), read when a job runs; empty when none is chosen.
  void set_port_source(std::function<QString()> port);

  // Jobs of the connection. The first connects the window's current entry as the job runs.
  void connect2Device();
  // Connects the controller of this entry; dropped when the window has chosen another entry since the
  // job was queued (the job queued for that one follows), so a burst of choices connects once.
  void connect2Entry(const QString& entry);
  void disconnectFromDevice();
  void sendServicePassword(const QString& password);
  void request_all_states();

  // Jobs of the page. Each validates all of its input before the first text goes out, so a bad
  // element never leaves the controller with half a change.
  void sendCommand(const Json& cmd);
  void changeObjects(const Json& cmdsArgs, const Json& counter);
  void removeObjects(const Json& objects2Remove);
  // Sends one text; a failure is reported and the caller goes on with its next text.
  void sendCommand2Device(const std::string& cmd_text);
  void logSMTH(const Json& value);

  // Jobs of the file transfers. Each sends the first request; the controller's answers drive the rest.
  void loadFromDevice();
  void saveToDevice(const QByteArray& bytes);
  void programFirmware(const QString& path);
  void sendRebootRequest();

  // The receive path: one input report (report id first), on the reader thread.
  void receiveData(protocol::ByteView data);
  // One received message; the worker lock is held.
  void processMessage(const protocol::Message& msg);

  // Callable from any thread, e.g. by the window before it closes.
  bool transfer_running() const { return state_.load() != IDLE; }
  TransferMode transfer_mode() const { return state_.load(); }
  // For tests: how long a transfer waits for an answer.
  void set_transfer_timeout(std::chrono::milliseconds timeout);

 signals:
  void device_is_ready();
  // Right after device_is_ready: which entry is now connected.
  void device_connected(const QString& entry);
  // The connected controller stopped delivering (unplugged, restarting); it stays held until the next
  // connection closes it.
  void device_lost(const QString& entry);
  void config_is_ready(const QByteArray& data);
  void config_is_saved();
  void init_progressbar(double total);
  void set_progressbar_value(double value);
  void hide_progressbar();
  void firmware_is_programmed();
  void text_message_received(const QString& text);
  void failed(const QString& report);
  // A transfer ended without its result (gap, time-out, controller gone, a request that could not go):
  // the window may enable its buttons again. Comes after the `failed` that says why.
  void transfer_abandoned();

 private:
  // All below with the worker lock held.
  void send_frame(const protocol::Message& message);
  void sendFOpenRequest();
  void sendFReadRequest();
  void sendFCloseRequest();
  void sendFDeleteRequest(const std::string& name);
  void sendFCreateRequest(const std::string& name);
  void sendFWriteRequest(const protocol::Bytes& chunk);
  void send_next_chunk();
  void start_transfer(TransferMode mode);
  void end_transfer();
  void abandon_transfer(std::string_view prefix, std::string_view why);
  void handle_open_or_write(const protocol::Message& msg);
  void handle_content(const protocol::FileContent& content);
  void handle_list_item(const protocol::Message& msg);
  void watch_transfers();
  void handle_received(const protocol::Message& message);
  void take_until_failure();

  void report(std::string_view prefix, std::string_view what);

  HidBackend& backend_;
  std::function<QString()> port_;

  mutable std::mutex mutex_;  // the worker lock
  std::unique_ptr<HidDevice> device;
  bool use_standard = false;
  protocol::Bytes recv_buff;

  // Transfer variables.
  std::atomic<TransferMode> state_ = IDLE;
  bool transfer_started_ = false;
  std::uint8_t file_descriptor = 0;
  std::uint64_t file_size = 0;
  std::uint64_t file_offset = 0;
  std::uint64_t nextPosition = 0;
  // Answers that come before this transfer asked for them are left over from an abandoned one.
  bool read_requested_ = false;
  bool close_requested_ = false;
  protocol::Bytes config_bytes;
  std::size_t config_bytes_sent = 0;  // of config_bytes, while saving or installing
  std::size_t config_bytes_len = 0;
  bool fileCreated = false;
  std::uint64_t chunk_pos = 0;
  std::vector<std::string> enc_file_list;
  std::string firmware_file_name;

  // The transfer watchdog.
  std::chrono::milliseconds timeout_ = TRANSFER_TIMEOUT;
  std::chrono::steady_clock::time_point deadline_;
  std::condition_variable watchdog_wake_;
  bool stopping_ = false;
  std::thread watchdog_;
};

// Failure prefixes: the step that failed, as the page's log shows it.
inline constexpr std::string_view CONNECT_TO_DEVICE = "CONNECT_TO_DEVICE: ";
inline constexpr std::string_view SEND_TEXT_MESSAGE = "SEND TEXT MESSAGE: ";
inline constexpr std::string_view SEND_FOPEN_REQUEST = "SEND FOPEN REQUEST: ";
inline constexpr std::string_view SEND_FDELETE_REQUEST = "SEND FDELETE REQUEST: ";
inline constexpr std::string_view FILE_LIST = "FILE LIST: ";
inline constexpr std::string_view RECEIVE_DATA = "RECEIVE DATA: ";
inline constexpr std::string_view SEND_COMMAND = "SEND COMMAND: ";
inline constexpr std::string_view CHANGE_OBJECTS = "CHANGE OBJECTS: ";
inline constexpr std::string_view REMOVE_OBJECTS = "REMOVE OBJECTS: ";
inline constexpr std::string_view PROGRAM_FIRMWARE_STEP = "PROGRAM FIRMWARE: ";
inline constexpr std::string_view REBOOT_STEP = "REBOOT: ";

// Failure texts of the transfers.
inline constexpr const char* LOST_PACKET_TEXT = "При чтении из устройства пропал пакет данных";
inline constexpr const char* NO_ANSWER_TEXT = "контроллер не отвечает, передача прервана";

}  // namespace velk::device
