#pragma once

#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/my_worker.h"
#include "platform/console.h"

namespace velk::cli {

// A failure that ends a device command: printed as "velk COMMAND: text", exit status 1.
class DeviceCommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How long a command waits for an answer that is not part of a transfer (the transfers have their own
// time-out in the worker).
inline constexpr std::chrono::seconds ANSWER_TIMEOUT{10};

// One controller, opened through the device worker as velk-utility does, with the worker's signals
// collected for the command to wait on. The command's own thread plays the job thread.
class DeviceSession {
 public:
  DeviceSession();
  ~DeviceSession();
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  // Opens the controller with that serial number, or the first one listed.
  void open(const std::optional<std::string>& serial);
  // Logs in when a service password is given (VELK_SERVICE_PASSWORD, or the first line of standard
  // input with `from_stdin`, read without echo from a terminal); fails when the controller refuses it.
  // Whether a password was given and accepted.
  bool login(bool from_stdin);

  QByteArray load();
  // With `expected`, nothing is written when the controller's file is no longer that one. `kind` says
  // why it is written: a restore of an earlier version is recorded in the history as one.
  void save(const QByteArray& bytes, const std::optional<QByteArray>& expected = std::nullopt,
            session::ChangeKind kind = session::ChangeKind::write);
  void flash(const std::string& path);
  // Fails when the request cannot be sent.
  void reboot();
  struct ReceivedText {
    std::string text;
    std::chrono::system_clock::time_point at;  // when it arrived
  };
  // The texts of one burst of state lines, collected until the controller falls silent: the answer to
  // a new state request, or (without `request`) to the one that opening the controller sent. Fails
  // when the controller goes away meanwhile.
  std::vector<ReceivedText> states(bool request);

  // The port entry opened: "product name#serial".
  const std::string& port() const { return port_; }
  // Whether the controller went away: the worker said so.
  bool lost();

  device::MyWorker& worker() { return *worker_; }

 private:
  struct Log {
    std::vector<QByteArray> configs;
    int saved = 0;
    int programmed = 0;
    std::vector<ReceivedText> texts;
    std::vector<std::string> failures;
    bool lost = false;
    double total = 0;
  };
  template <class Predicate>
  bool wait(Predicate done, std::chrono::milliseconds bound);
  // Fails with the first failure the worker reported. Every failure ends the command, so one on record
  // is always news to the step that finds it: a controller that answered and went away before the next
  // step began must fail that step, not pass for one that is still there.
  void fail_on_report();
  bool failed();

  std::mutex mutex_;
  std::condition_variable changed_;
  Log log_;
  std::string port_;
  std::unique_ptr<device::MyWorker> worker_;
};

// Keeps what the libraries write to standard output (decoding errors, the firmware path) away from the
// data a command prints there: standard output goes to standard error for as long as this lives, and
// `data()` is the original standard output.
using DataOutput = platform::StandardOutputAside;

}  // namespace velk::cli
