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
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/protocol/bytes.h"
#include "core/protocol/controller_texts.h"
#include "core/protocol/file_messages.h"
#include "core/protocol/message.h"
#include "core/text/json.h"
#include "device/device_errors.h"
#include "device/file_transfer.h"
#include "device/hid_backend.h"

namespace velk::device {

// What the worker's file transfer is doing. A transfer runs from its job to the answer that ends it
// (or until it is abandoned); then the worker is IDLE again.
enum TransferMode { LOAD_FROM = 0, SAVE_TO = 1, PROGRAM_FIRMWARE = 2, IDLE = 3 };

// How long a transfer waits for the controller's next answer before it is abandoned.
inline constexpr std::chrono::milliseconds TRANSFER_TIMEOUT{5000};

inline constexpr const char* remote_config_file_path = protocol::CONFIG_FILE;
inline constexpr const char* remote_config_file_path1 = protocol::CONFIG_FILE;

// The object that talks to the controller. Its jobs run on the job thread (WorkerThread::put_job), its
// receive path on the device's reader thread; it reports to the window only through its signals, which
// the window connects queued.
class MyWorker : public QObject {
  Q_OBJECT

 public:
  // Without a backend the process's own is used. Fails with DeviceError when that one cannot be made
  // (see default_backend).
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
  // element never leaves the controller with half a change. While a transfer runs they are refused
  // with a report: a change would land in a configuration that is being replaced.
  void sendCommand(const Json& cmd);
  void changeObjects(const Json& cmdsArgs, const Json& counter);
  void removeObjects(const Json& objects2Remove);
  // Sends one text; a failure is reported and the caller goes on with its next text.
  void sendCommand2Device(const std::string& cmd_text);
  void logSMTH(const Json& value);

  // Jobs of the file transfers. Each sends the first request; the controller's answers drive the rest.
  // One transfer runs at a time: a job that comes while one runs is refused with a report.
  void loadFromDevice();
  // Backs the controller's configuration up, writes `bytes`, reads them back and compares.
  void saveToDevice(const QByteArray& bytes);
  // As saveToDevice, unless the controller's file (read for the backup) is no longer `as_read`, the file
  // the document was read from: then nothing is written, and controller_changed_since_read says what
  // changed on the controller. Another technician's or the controller's own edits are not overwritten
  // unseen. Counters aside: the controller counts its own changes.
  void saveToDeviceUnlessChanged(const QByteArray& bytes, const QByteArray& as_read);
  // Checks the image first (readable, not empty, a name the controller can keep), backs the
  // configuration up, then replaces the controller's images and restarts it.
  void programFirmware(const QString& path);
  // Stops a running transfer: an open file is closed, and the report says what the controller is left
  // with.
  void cancelTransfer();
  // Whether saves and installations back the configuration up first (they do unless told otherwise).
  void set_backups(bool enabled);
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
  // A transfer ended without its result (refusal, gap, time-out, controller gone, cancel): the window
  // shows `report` and enables its buttons again. Comes after the `failed` with the same report.
  void transfer_abandoned(const QString& report);
  // A save stopped before anything was changed because the controller's configuration changed since it
  // was read: the differences as page JSON entries, from the file as read to the controller's file now.
  // Comes after the `failed` that says so.
  void controller_changed_since_read(const QString& entries);
  // A line for the journal about a running transfer: where the backup went, a verified save.
  void transfer_note(const QString& text);

 private:
  // All below with the worker lock held.
  // Fails with NotConnectedError without a device, with HidError when a report cannot be sent and with
  // protocol::BuildError when the message does not fit a frame.
  void send_frame(const protocol::Message& message);
  bool refuse_second_transfer(std::string_view prefix);
  bool refused_during_transfer(std::string_view prefix);
  void start_transfer(FileTransfer transfer);
  bool stopped_for_changes_on_controller(const std::optional<protocol::Bytes>& now);
  void apply(TransferStep step);
  void finish_transfer();
  void abandon_transfer(const TransferFailure& failure);
  std::string failure_report(const TransferFailure& failure) const;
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

  // The running transfer, if any.
  std::atomic<TransferMode> state_ = IDLE;
  std::optional<FileTransfer> transfer_;
  bool transfer_started_ = false;
  bool backups_ = true;
  QString backup_path_;  // of the running save or installation; empty when none was taken
  bool backup_missing_ = false;
  // The controller's file as the document being saved was read from it; only for a guarded save.
  std::optional<QByteArray> expected_file_;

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
inline constexpr std::string_view BUSY_WITH_TRANSFER =
    "идёт передача файла; команда не отправлена, повторите её после передачи";
inline constexpr std::string_view CHANGE_OBJECTS = "CHANGE OBJECTS: ";
inline constexpr std::string_view REMOVE_OBJECTS = "REMOVE OBJECTS: ";
inline constexpr std::string_view LOAD_FROM_DEVICE_STEP = "LOAD FROM DEVICE: ";
inline constexpr std::string_view SAVE_TO_DEVICE_STEP = "SAVE TO DEVICE: ";
inline constexpr std::string_view PROGRAM_FIRMWARE_STEP = "PROGRAM FIRMWARE: ";
inline constexpr std::string_view REBOOT_STEP = "REBOOT: ";

}  // namespace velk::device
