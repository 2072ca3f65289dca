// The history: what recording a version costs next to the safe save it follows, and listing a long
// history. A version is recorded after a write, once the save is reported done; the figure "ratio" of
// commit_after_write is its time over the time of the safe save of the same 20 KiB configuration to a
// simulated controller at 1 ms per report. list_versions lists 1,000 versions of a 20 KiB configuration,
// each with its summary and object count: /0 as a history that recorded them, /1 with none of its files'
// sizes and objects noted yet.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "bench/config_generator.h"
#include "core/text/cp1251.h"
#include "device/history_records.h"
#include "device/my_worker.h"
#include "device/simulated_backend.h"
#include "history/history.h"
#include "sim/controller.h"

namespace velk::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t CONFIG_BYTES = 20 * 1024;
// 1,000 versions, the figure the README gives; the test run of the benchmarks asks for fewer
// (VELK_BENCH_VERSIONS), since making a thousand commits is most of its time and none of its check.
int listed_versions() {
  const char* asked = std::getenv("VELK_BENCH_VERSIONS");
  const int versions = asked != nullptr ? std::atoi(asked) : 0;
  return versions > 0 ? versions : 1000;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A generated configuration of about 20 KiB as the controller holds it (Windows-1251), its pump's name
// numbered by `version` so that every version differs from the one before.
std::string configuration(int version) {
  static const std::string objects = [] {
    std::size_t count = 50;
    while (text::cp1251_encode(generate_config_text(count)).size() < CONFIG_BYTES) count += 10;
    return generate_config_text(count);
  }();
  return text::cp1251_encode(objects + "\n#Z5=17,'pump " + std::to_string(version) + "',7,90000\n");
}

QByteArray qbytes(const std::string& bytes) {
  return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

// A worker connected to one simulated controller at 1 ms per report, waiting for each save.
class SaveLink {
 public:
  SaveLink()
      : controller_(std::make_shared<sim::Controller>(sim::Identity{sim::VENDOR_WIDE, 1, "Bench", "H1"},
                                                      configuration(0))),
        backend_({controller_}) {
    sim::Faults faults;
    faults.latency = std::chrono::milliseconds(1);
    controller_->set_faults(faults);
    worker_ = std::make_unique<device::MyWorker>(&backend_);
    // The save alone: its version is recorded by the benchmark, timed on its own.
    worker_->set_history(false);
    QObject::connect(worker_.get(), &device::MyWorker::config_is_saved, [this](session::Ticket) {
      {
        const std::lock_guard lock(mutex_);
        ++saved_;
      }
      changed_.notify_all();
    });
    QObject::connect(worker_.get(), &device::MyWorker::transfer_abandoned,
                     [this](const session::Failure&, session::Ticket) {
                       {
                         const std::lock_guard lock(mutex_);
                         failed_ = true;
                       }
                       changed_.notify_all();
                     });
    worker_->set_port_source([] { return QStringLiteral("Bench#H1"); });
    worker_->connect2Device();
  }

  bool save(const QByteArray& bytes) {
    int before = 0;
    {
      const std::lock_guard lock(mutex_);
      before = saved_;
    }
    worker_->saveToDevice(bytes);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return saved_ > before || failed_; });
    return !failed_;
  }

 private:
  std::shared_ptr<sim::Controller> controller_;
  device::SimulatedBackend backend_;
  std::unique_ptr<device::MyWorker> worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int saved_ = 0;
  bool failed_ = false;
};

void commit_after_write(benchmark::State& state) {
  qInstallMessageHandler(quiet);
  const QTemporaryDir data_home;
  qputenv("XDG_DATA_HOME", data_home.path().toUtf8());
  SaveLink link;
  double save_seconds = 0;
  double commit_seconds = 0;
  int version = 0;
  for (auto _ : state) {
    const QByteArray bytes = qbytes(configuration(++version));
    const auto start = Clock::now();
    if (!link.save(bytes)) {
      state.SkipWithError("the save failed");
      break;
    }
    const auto saved = Clock::now();
    // What the worker does once the save is done: open the history and commit, its message's comparison
    // included.
    if (!device::record_in_history(QStringLiteral("H1"), bytes, history::Action::write)) {
      state.SkipWithError("no version was recorded");
      break;
    }
    const auto committed = Clock::now();
    save_seconds += std::chrono::duration<double>(saved - start).count();
    const double commit = std::chrono::duration<double>(committed - saved).count();
    commit_seconds += commit;
    state.SetIterationTime(commit);
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["save_ms"] = save_seconds / iterations * 1e3;
  state.counters["commit_ms"] = commit_seconds / iterations * 1e3;
  state.counters["ratio"] = save_seconds > 0 ? commit_seconds / save_seconds : 0;
}

void list_versions(benchmark::State& state) {
  const QTemporaryDir folder;
  history::Repository history(std::filesystem::path(folder.path().toStdString()) / "history");
  const history::Author author{"Bench", "bench@example.com"};
  const int wanted = listed_versions();
  for (int version = 0; version < wanted; ++version) {
    history.commit("H1", configuration(version), history::Action::write, author);
  }
  // With 1: every file's size and objects unknown, as after a sync brought the versions of another
  // computer, so that every file is read and parsed.
  const bool unnoted = state.range(0) == 1;
  std::size_t listed = 0;
  for (auto _ : state) {
    if (unnoted) {
      state.PauseTiming();
      std::filesystem::remove(history.folder() / ".git" / "velk-files");
      state.ResumeTiming();
    }
    const auto versions = history.versions();
    listed = versions.size();
    benchmark::DoNotOptimize(versions.data());
  }
  if (listed != static_cast<std::size_t>(wanted)) state.SkipWithError("versions missing");
  state.counters["versions"] = static_cast<double>(listed);
  state.counters["config_bytes"] = static_cast<double>(configuration(0).size());
}

BENCHMARK(commit_after_write)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(list_versions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velk::bench
