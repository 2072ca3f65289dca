// File transfers through the whole device link (worker, report transport, reader thread) to a simulated
// controller: a 64 KiB firmware image, and a 20 KiB configuration saved (the safe save: backup read,
// write, read-back) and loaded, each with no latency and with 1 ms per report. The counter "ratio" is
// the time of a transfer divided by the protocol's own minimum: the requests that must wait for their
// answer, one round trip each, the round trip measured in the same run with a short text that the
// controller answers.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "device/my_worker.h"
#include "device/simulated_backend.h"
#include "sim/controller.h"

namespace velk::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t FIRMWARE_SIZE = 64 * 1024;
constexpr std::size_t CONFIG_SIZE = 20 * 1024;
constexpr int ROUND_TRIPS = 200;

void no_log(QtMsgType, const QMessageLogContext&, const QString&) {}

QByteArray content(std::size_t size) {
  QByteArray bytes(static_cast<qsizetype>(size), '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('0' + i % 64);
  return bytes;
}

// A worker connected to one simulated controller, counting what it reports.
class Link {
 public:
  explicit Link(std::chrono::microseconds latency)
      : controller_(std::make_shared<sim::Controller>(sim::Identity{sim::VENDOR_WIDE, 1, "Bench", "B1"},
                                                      std::string(CONFIG_SIZE, 'x'))),
        backend_({controller_}) {
    // Every installation has one old image to delete.
    controller_->put_file("0:OLD.enc", {1});
    sim::Faults faults;
    faults.latency = latency;
    controller_->set_faults(faults);
    worker_ = std::make_unique<device::MyWorker>(&backend_);
    const auto count = [this](int& counter) {
      return [this, &counter] {
        {
          const std::lock_guard lock(mutex_);
          ++counter;
        }
        changed_.notify_all();
      };
    };
    QObject::connect(worker_.get(), &device::MyWorker::config_is_ready, count(loaded_));
    QObject::connect(worker_.get(), &device::MyWorker::config_is_saved, count(saved_));
    QObject::connect(worker_.get(), &device::MyWorker::firmware_is_programmed, count(programmed_));
    QObject::connect(worker_.get(), &device::MyWorker::text_message_received, count(texts_));
    QObject::connect(worker_.get(), &device::MyWorker::transfer_abandoned, count(failed_));
    worker_->set_port_source([] { return QStringLiteral("Bench#B1"); });
    worker_->connect2Device();
  }

  device::MyWorker& worker() { return *worker_; }

  // Runs `job` and waits until `counter` has moved on.
  template <class Job>
  bool run(int Link::*counter, Job job) {
    int before = 0;
    {
      const std::lock_guard lock(mutex_);
      before = this->*counter;
    }
    job();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return this->*counter > before || failed_ > 0; });
    return failed_ == 0;
  }

  // One request and its answer, on average.
  double round_trip_seconds() {
    const auto start = Clock::now();
    for (int i = 0; i < ROUND_TRIPS; ++i) {
      run(&Link::texts_, [this] { worker_->sendCommand2Device("USBPASS=x"); });
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / ROUND_TRIPS;
  }

  int loaded_ = 0;
  int saved_ = 0;
  int programmed_ = 0;
  int texts_ = 0;
  int failed_ = 0;

 private:
  std::shared_ptr<sim::Controller> controller_;
  device::SimulatedBackend backend_;
  std::unique_ptr<device::MyWorker> worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
};

std::size_t chunks(std::size_t size) {
  return (size + device::SIZE - 1) / device::SIZE;
}

template <class Transfer>
void measure(benchmark::State& state, int Link::*done, double minimum_round_trips, Transfer transfer) {
  qInstallMessageHandler(no_log);
  // The backups of the saves and installations stay out of the user's data.
  const QTemporaryDir data_home;
  qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
  Link link(std::chrono::microseconds(state.range(0)));
  const double round_trip = link.round_trip_seconds();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!link.run(done, [&] { transfer(link.worker()); })) {
      state.SkipWithError("the transfer failed");
      break;
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["round_trip_us"] = round_trip * 1e6;
  state.counters["ratio"] =
      seconds / static_cast<double>(state.iterations()) / (minimum_round_trips * round_trip);
}

void firmware(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("BENCH.enc"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content(FIRMWARE_SIZE)) < 0) {
    state.SkipWithError("cannot write the image");
    return;
  }
  file.close();
  // The backup's open, read and close; list, the delete of the old image, create, write open, the
  // writes, close.
  measure(state, &Link::programmed_, 8.0 + static_cast<double>(chunks(FIRMWARE_SIZE)),
          [&](device::MyWorker& worker) { worker.programFirmware(path); });
}

void safe_save(benchmark::State& state) {
  const QByteArray bytes = content(CONFIG_SIZE);
  // The backup's open, read and close; delete, create, write open, the writes, close; the read-back's
  // open, read and close.
  measure(state, &Link::saved_, 10.0 + static_cast<double>(chunks(CONFIG_SIZE)),
          [&](device::MyWorker& worker) { worker.saveToDevice(bytes); });
}

void load(benchmark::State& state) {
  // Open, read, close: the content streams behind the read's answer.
  measure(state, &Link::loaded_, 3.0, [](device::MyWorker& worker) { worker.loadFromDevice(); });
}

BENCHMARK(firmware)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(safe_save)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(load)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velk::bench
