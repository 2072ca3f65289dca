#include "cli/device/device_session.h"

#include <QtGlobal>
#include <cstdlib>
#include <iostream>

#include "core/protocol/controller_texts.h"
#include "device/transport.h"
#include "platform/console.h"
#include "session/failure_words.h"

namespace velk::cli {
namespace {

using std::chrono::milliseconds;

// After the last state line, this much silence ends a burst.
constexpr milliseconds STATES_QUIET{500};

// The worker logs every frame; a command-line user wants them only when asking for them.
void quiet_log(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtInfoMsg && std::getenv("VELK_VERBOSE") == nullptr) return;
  std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

// One line of standard input; from a terminal without echo, so that a password typed is not shown.
std::string read_secret_line() {
  std::string line;
  {
    const platform::HiddenInput hidden;
    if (hidden.active()) std::fprintf(stderr, "Service password: ");
    std::getline(std::cin, line);
    if (hidden.active()) std::fprintf(stderr, "\n");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

DeviceSession::DeviceSession() {
  qInstallMessageHandler(quiet_log);
  worker_ = std::make_unique<device::MyWorker>();
  const auto record = [this](auto update) {
    return [this, update](auto&&... args) {
      {
        const std::lock_guard lock(mutex_);
        update(log_, args...);
      }
      changed_.notify_all();
    };
  };
  using device::MyWorker;
  // velk speaks Russian where the controller's failures are concerned, as it always has.
  const auto words = [](const session::Failure& failure) {
    return session::failure_text(failure, session::Language::russian);
  };
  QObject::connect(
      worker_.get(), &MyWorker::config_is_ready,
      record([](Log& l, const QByteArray& data, session::Ticket) { l.configs.push_back(data); }));
  QObject::connect(worker_.get(), &MyWorker::config_is_saved,
                   record([](Log& l, session::Ticket) { ++l.saved; }));
  QObject::connect(worker_.get(), &MyWorker::firmware_is_programmed,
                   record([](Log& l, session::Ticket) { ++l.programmed; }));
  QObject::connect(worker_.get(), &MyWorker::text_message_received, record([](Log& l, const QString& text) {
                     l.texts.push_back({text.toStdString(), std::chrono::system_clock::now()});
                   }));
  QObject::connect(worker_.get(), &MyWorker::failed, record([words](Log& l, const session::Failure& failure) {
                     l.failures.push_back(words(failure));
                   }));
  QObject::connect(worker_.get(), &MyWorker::transfer_abandoned,
                   record([words](Log& l, const session::Failure& failure, session::Ticket) {
                     l.failures.push_back(words(failure));
                   }));
  QObject::connect(worker_.get(), &MyWorker::controller_changed_since_read,
                   record([words](Log& l, const session::Failure& failure, const QString&, session::Ticket) {
                     l.failures.push_back(words(failure));
                   }));
  // Where the backup went is worth a line: a technician who needs it back must find it.
  QObject::connect(worker_.get(), &MyWorker::backup_taken, [](const QString& path, session::Ticket) {
    if (path.isEmpty()) {
      std::fprintf(stderr, "no backup: the controller has no configuration file\n");
    } else {
      std::fprintf(stderr, "backup: %s\n", qUtf8Printable(path));
    }
  });
  // The window waits for a controller that went away to come back; a command has nobody to wait for it.
  QObject::connect(worker_.get(), &MyWorker::device_lost, record([](Log& l, const QString& entry) {
                     l.failures.push_back("DEVICE LOST: " + entry.toStdString() + " is gone");
                     l.lost = true;
                   }));
  QObject::connect(worker_.get(), &MyWorker::init_progressbar,
                   record([](Log& l, double total) { l.total = total; }));
  QObject::connect(worker_.get(), &MyWorker::set_progressbar_value, [this](double value) {
    double total = 0;
    {
      const std::lock_guard lock(mutex_);
      total = log_.total;
    }
    // Only an installation announces its size; a saved configuration is small.
    if (total <= 0) return;
    std::fprintf(stderr, "\r%.0f / %.0f bytes", value, total);
    if (value >= total) std::fprintf(stderr, "\n");
  });
}

DeviceSession::~DeviceSession() {
  worker_.reset();
}

template <class Predicate>
bool DeviceSession::wait(Predicate done, milliseconds bound) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, bound, [&] { return done(); });
}

bool DeviceSession::lost() {
  const std::lock_guard lock(mutex_);
  return log_.lost;
}

bool DeviceSession::failed() {
  const std::lock_guard lock(mutex_);
  return !log_.failures.empty();
}

void DeviceSession::fail_on_report() {
  const std::lock_guard lock(mutex_);
  if (!log_.failures.empty()) throw DeviceCommandError(log_.failures.front());
}

void DeviceSession::open(const std::optional<std::string>& serial) {
  const std::vector<std::string> ports = device::get_all_velks_com();
  for (const std::string& port : ports) {
    if (serial && device::serial_of_port(port) != *serial) continue;
    port_ = port;
    break;
  }
  if (port_.empty()) {
    throw DeviceCommandError(serial ? "no controller with the serial number " + *serial + " is connected"
                                    : std::string("no controller is connected"));
  }
  worker_->set_port_source([this] { return QString::fromStdString(port_); });
  worker_->connect2Device();
  fail_on_report();
}

bool DeviceSession::login(bool from_stdin) {
  std::string password;
  if (from_stdin) {
    password = read_secret_line();
  } else if (const char* given = std::getenv("VELK_SERVICE_PASSWORD")) {
    password = given;
  } else {
    return false;
  }
  const auto answered = [this] {
    for (const ReceivedText& received : log_.texts) {
      if (received.text.starts_with(protocol::LOGIN_ANSWER)) return true;
    }
    return !log_.failures.empty();
  };
  worker_->sendServicePassword(QString::fromStdString(password));
  if (!wait(answered, ANSWER_TIMEOUT)) throw DeviceCommandError("the controller did not answer the login");
  fail_on_report();
  const std::lock_guard lock(mutex_);
  for (const ReceivedText& received : log_.texts) {
    if (received.text == protocol::LOGIN_DENIED)
      throw DeviceCommandError("the controller denied the service password");
  }
  return true;
}

QByteArray DeviceSession::load() {
  fail_on_report();
  worker_->loadFromDevice();
  // The worker gives up on a silent controller by itself; this bound only keeps a fault from hanging.
  const auto done = [&] { return !log_.configs.empty() || !log_.failures.empty(); };
  if (!wait(done, device::TRANSFER_TIMEOUT * 100)) throw DeviceCommandError("the controller did not answer");
  fail_on_report();
  const std::lock_guard lock(mutex_);
  return log_.configs.front();
}

void DeviceSession::save(const QByteArray& bytes, const std::optional<QByteArray>& expected,
                         session::ChangeKind kind) {
  fail_on_report();
  if (expected) {
    worker_->saveToDeviceUnlessChanged(bytes, *expected, 0, kind);
  } else {
    worker_->saveToDevice(bytes, 0, kind);
  }
  const auto done = [&] { return log_.saved > 0 || !log_.failures.empty(); };
  if (!wait(done, device::TRANSFER_TIMEOUT * 100)) throw DeviceCommandError("the controller did not answer");
  fail_on_report();
}

void DeviceSession::reboot() {
  fail_on_report();
  worker_->sendRebootRequest();
  fail_on_report();
}

void DeviceSession::flash(const std::string& path) {
  fail_on_report();
  worker_->programFirmware(QString::fromStdString(path));
  const auto done = [&] { return log_.programmed > 0 || !log_.failures.empty(); };
  if (!wait(done, device::TRANSFER_TIMEOUT * 1000)) throw DeviceCommandError("the controller did not answer");
  // An installed controller restarts: that it leaves the bus afterwards is no failure.
  {
    const std::lock_guard lock(mutex_);
    if (log_.programmed > 0 && log_.failures.empty()) return;
  }
  if (failed()) {
    // The failure goes on a line of its own, not behind the progress.
    std::fprintf(stderr, "\n");
    fail_on_report();
  }
}

std::vector<DeviceSession::ReceivedText> DeviceSession::states(bool request) {
  fail_on_report();
  std::size_t seen = 0;
  {
    const std::lock_guard lock(mutex_);
    seen = request ? log_.texts.size() : 0;
  }
  if (request) worker_->request_all_states();
  fail_on_report();
  // A controller without state objects sends nothing: the first wait is the long one.
  std::size_t count = seen;
  milliseconds bound = std::chrono::duration_cast<milliseconds>(ANSWER_TIMEOUT) / 5;
  // A controller that goes away mid-answer must not pass for one that said all it had.
  while (wait([&] { return log_.texts.size() > count || !log_.failures.empty(); }, bound)) {
    fail_on_report();
    const std::lock_guard lock(mutex_);
    count = log_.texts.size();
    bound = STATES_QUIET;
  }
  fail_on_report();
  const std::lock_guard lock(mutex_);
  return {log_.texts.begin() + static_cast<long>(seen), log_.texts.end()};
}

}  // namespace velk::cli
