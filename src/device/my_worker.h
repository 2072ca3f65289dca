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
#include "history/history.h"
#include "session/controller_session.h"
#include "session/failure.h"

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
  // How a connection finds the controller of a serial number. Without one the host interface is listed;
  // the window gives its hot-plug watcher's last listing instead, so that controllers are listed on one
  // thread only.
  using DeviceLookup = std::function<std::optional<HidDeviceInfo>(const std::string& serial)>;
  void set_device_lookup(DeviceLookup lookup);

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
  // One transfer runs at a time: a job that comes while one runs is refused with a report. Each carries a
  // ticket, which every signal of its end carries back, so that nobody has to guess what a read was for
  // or take a late answer for a new one.
  void loadFromDevice(session::Ticket ticket = 0);
  // Backs the controller's configuration up, writes `bytes`, reads them back and compares. `kind` says
  // why (a restore writes a backup back) for the backup's name and the failure's step.
  void saveToDevice(const QByteArray& bytes, session::Ticket ticket = 0,
                    session::ChangeKind kind = session::ChangeKind::write);
  // As saveToDevice, unless the controller's file (read for the backup) is no longer `as_read`, the file
  // the document was read from: then nothing is written, and controller_changed_since_read says what
  // changed on the controller. Another technician's or the controller's own edits are not overwritten
  // unseen. Counters aside: the controller counts its own changes.
  void saveToDeviceUnlessChanged(const QByteArray& bytes, const QByteArray& as_read,
                                 session::Ticket ticket = 0,
                                 session::ChangeKind kind = session::ChangeKind::write);
  // Checks the image first (readable, not empty, an image's name the controller can keep), backs the
  // configuration up, then replaces the controller's images and restarts it.
  void programFirmware(const QString& path, session::Ticket ticket = 0);
  // The page's Apply: removal lines, object lines and the counter line. Every line is made, encoded and
  // framed before the first goes out, so a line that cannot go sends none; objects_sent when all went,
  // transfer_abandoned (saying how many went) when not.
  void applyObjects(const Json& removed_ids, const Json& changes, const Json& counter,
                    session::Ticket ticket = 0);
  // Stops a running transfer: an open file is closed, and the report says what the controller is left
  // with.
  void cancelTransfer();
  // Whether saves and installations back the configuration up first (they do unless told otherwise).
  void set_backups(bool enabled);
  // Whether reads, backups, writes and restores are recorded in the history (they are unless told
  // otherwise). Versions are recorded once their transfer is over, so no commit holds a transfer up, and
  // a history that fails costs a warning in the log, never the transfer.
  void set_history(bool enabled);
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
  void config_is_ready(const QByteArray& data, session::Ticket ticket);
  void config_is_saved(session::Ticket ticket);
  void init_progressbar(double total);
  void set_progressbar_value(double value);
  void hide_progressbar();
  void firmware_is_programmed(session::Ticket ticket);
  void text_message_received(const QString& text);
  // A failure outside a transfer: a text that could not be sent, a page job refused, an answer that
  // could not be handled.
  void failed(const velk::session::Failure& failure);
  // A transfer (or an Apply's lines) ended without its result: refusal, gap, time-out, controller gone,
  // cancel. The failure says what that leaves on the controller.
  void transfer_abandoned(const velk::session::Failure& failure, session::Ticket ticket);
  // A save stopped before anything was changed because the controller's configuration changed since it
  // was read: how (`problem`) and the differences as page JSON entries, from the file as read to the
  // controller's file now.
  void controller_changed_since_read(const velk::session::Failure& failure, const QString& entries,
                                     session::Ticket ticket);
  // Where the backup before a change went; empty when the controller had no configuration to keep.
  void backup_taken(const QString& path, session::Ticket ticket);
  // Every line of an Apply went.
  void objects_sent(session::Ticket ticket);
  // A verified write or restore was kept in the history as a new version.
  void written_version_recorded();

 private:
  // All below with the worker lock held.
  // Fails with NotConnectedError without a device, with HidError when a report cannot be sent and with
  // protocol::BuildError when the message does not fit a frame.
  void send_frame(const protocol::Message& message);
  bool refuse_second_transfer(session::Step step, session::Ticket ticket);
  bool refused_during_transfer(session::Step step);
  void start_transfer(FileTransfer transfer, session::Ticket ticket, session::ChangeKind kind);
  void apply(TransferStep step);
  void finish_transfer();
  void stop_for_changes(const ChangedSinceRead& changed);
  void abandon_transfer(session::Failure failure);
  void end_transfer();
  void record_history();
  void watch_transfers();
  void handle_received(const protocol::Message& message);
  void take_until_failure();

  void report(session::Step step, session::Problem problem, std::string detail = {});
  void report(const session::Failure& failure);

  HidBackend& backend_;
  std::function<QString()> port_;
  DeviceLookup lookup_;

  mutable std::mutex mutex_;  // the worker lock
  std::unique_ptr<HidDevice> device;
  bool use_standard = false;
  protocol::Bytes recv_buff;

  // The running transfer, if any, with its ticket and why it changes the controller.
  std::atomic<TransferMode> state_ = IDLE;
  std::optional<FileTransfer> transfer_;
  session::Ticket ticket_ = 0;
  session::ChangeKind change_kind_ = session::ChangeKind::write;
  bool transfer_started_ = false;
  bool backups_ = true;
  QString backup_path_;  // of the running save or installation; empty when none was taken
  bool backup_missing_ = false;
  bool history_ = true;
  QString transfer_serial_;  // of the controller the running transfer is with
  QByteArray saving_;        // what the running save writes
  struct HistoryRecord {
    QString serial;
    QByteArray bytes;
    history::Action action;
  };
  std::vector<HistoryRecord> history_records_;  // for the history once the transfer is over

  // The transfer watchdog.
  std::chrono::milliseconds timeout_ = TRANSFER_TIMEOUT;
  std::chrono::steady_clock::time_point deadline_;
  std::condition_variable watchdog_wake_;
  bool stopping_ = false;
  std::thread watchdog_;
};

}  // namespace velk::device

Q_DECLARE_METATYPE(velk::session::Failure)
