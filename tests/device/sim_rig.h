#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/my_worker.h"
#include "device/simulated_backend.h"
#include "session/failure_words.h"
#include "sim/controller.h"

namespace velk::device::test {

// Bytes of a file of `size` that no two neighbouring writes share by accident.
inline std::string content_of(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + 3) % 256);
  return bytes;
}

inline QByteArray qbytes(const std::string& bytes) {
  return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

// A failure as the journal shows it in Russian.
inline std::string russian(const session::Failure& failure) {
  return session::failure_text(failure, session::Language::russian);
}

// Everything the worker reported, as it arrived on whichever thread emitted it.
struct SignalLog {
  std::mutex mutex;
  std::condition_variable changed;
  int ready = 0;
  std::vector<QByteArray> configs;
  int saved = 0;
  std::vector<double> init;
  std::vector<double> progress;
  int hidden = 0;
  int programmed = 0;
  std::vector<std::string> texts;
  // Every failure in Russian, in the order reported: outside a transfer, a transfer's end, a guarded save
  // stopped for changes.
  std::vector<std::string> failures;
  std::vector<session::Failure> failure_data;
  int abandoned = 0;
  std::vector<std::string> abandon_reports;
  std::vector<session::Ticket> tickets;  // of every end of a transfer, in order
  int stopped_for_changes = 0;
  std::vector<std::string> backups;  // where each backup went; empty: none needed
  int objects_sent = 0;

  // Waits until `done` holds, with a bound generous enough for a loaded machine.
  template <class Predicate>
  bool wait(Predicate done, std::chrono::seconds bound = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, bound, [&] { return done(); });
  }
};

inline std::shared_ptr<sim::Controller> make_controller(std::uint16_t vendor, std::string serial,
                                                        std::optional<std::string> config = std::nullopt) {
  sim::Identity identity;
  identity.vendor_id = vendor;
  identity.serial_number = std::move(serial);
  return std::make_shared<sim::Controller>(identity, std::move(config));
}

// A worker on simulated controllers; the test's own thread plays the job thread.
class Rig {
 public:
  explicit Rig(std::vector<std::shared_ptr<sim::Controller>> controllers) : backend(std::move(controllers)) {
    // Backups go to a data folder of the test's own.
    qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
    // A stalled test machine must not pass for a silent controller; tests of silence shorten it.
    worker.set_transfer_timeout(std::chrono::minutes(1));
    const auto record = [this](auto update) {
      return [this, update](auto&&... args) {
        {
          const std::lock_guard lock(log.mutex);
          update(log, args...);
        }
        log.changed.notify_all();
      };
    };
    QObject::connect(&worker, &MyWorker::device_is_ready, record([](SignalLog& l) { ++l.ready; }));
    QObject::connect(&worker, &MyWorker::config_is_ready,
                     record([](SignalLog& l, const QByteArray& data, session::Ticket ticket) {
                       l.configs.push_back(data);
                       l.tickets.push_back(ticket);
                     }));
    QObject::connect(&worker, &MyWorker::config_is_saved, record([](SignalLog& l, session::Ticket ticket) {
      ++l.saved;
      l.tickets.push_back(ticket);
    }));
    QObject::connect(&worker, &MyWorker::init_progressbar,
                     record([](SignalLog& l, double v) { l.init.push_back(v); }));
    QObject::connect(&worker, &MyWorker::set_progressbar_value,
                     record([](SignalLog& l, double v) { l.progress.push_back(v); }));
    QObject::connect(&worker, &MyWorker::hide_progressbar, record([](SignalLog& l) { ++l.hidden; }));
    QObject::connect(&worker, &MyWorker::firmware_is_programmed,
                     record([](SignalLog& l, session::Ticket ticket) {
                       ++l.programmed;
                       l.tickets.push_back(ticket);
                     }));
    QObject::connect(&worker, &MyWorker::text_message_received,
                     record([](SignalLog& l, const QString& t) { l.texts.push_back(t.toStdString()); }));
    QObject::connect(&worker, &MyWorker::failed, record([](SignalLog& l, const session::Failure& f) {
      l.failures.push_back(russian(f));
      l.failure_data.push_back(f);
    }));
    QObject::connect(&worker, &MyWorker::transfer_abandoned,
                     record([](SignalLog& l, const session::Failure& f, session::Ticket ticket) {
                       ++l.abandoned;
                       l.failures.push_back(russian(f));
                       l.failure_data.push_back(f);
                       l.abandon_reports.push_back(russian(f));
                       l.tickets.push_back(ticket);
                     }));
    QObject::connect(
        &worker, &MyWorker::controller_changed_since_read,
        record([](SignalLog& l, const session::Failure& f, const QString&, session::Ticket ticket) {
          ++l.stopped_for_changes;
          l.failures.push_back(russian(f));
          l.failure_data.push_back(f);
          l.tickets.push_back(ticket);
        }));
    QObject::connect(&worker, &MyWorker::backup_taken,
                     record([](SignalLog& l, const QString& path, session::Ticket) {
                       l.backups.push_back(path.toStdString());
                     }));
    QObject::connect(&worker, &MyWorker::objects_sent, record([](SignalLog& l, session::Ticket ticket) {
      ++l.objects_sent;
      l.tickets.push_back(ticket);
    }));
  }

  sim::Controller& controller(std::size_t index = 0) { return *backend.controllers().at(index); }

  // Connects the controller of that serial number and waits for its first answers to settle.
  void connect(const std::string& serial) {
    port = QString::fromStdString("Velk#" + serial);
    worker.set_port_source([this] { return port; });
    worker.connect2Device();
  }

  // The requests that reached the controller, starting at `from`.
  std::vector<std::string> requests(std::size_t from = 0) {
    const auto all = controller().requests();
    return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
  }

  QTemporaryDir data_home;
  SignalLog log;
  SimulatedBackend backend;
  QString port;
  MyWorker worker{&backend};
};

// The n-th message of a kind, counted from 1: a fault that strikes one chosen request.
template <class Kind>
sim::MessageTest nth(int n) {
  auto seen = std::make_shared<int>(0);
  return [seen, n](const protocol::Message& m) { return m.is<Kind>() && ++*seen == n; };
}

}  // namespace velk::device::test
