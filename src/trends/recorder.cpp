#include "trends/recorder.h"

#include <exception>
#include <utility>

namespace velk::trends {
namespace {

// So many records make a batch at once, whatever the gathering time: one transaction is not worth
// more waiting, and a store that fell behind catches up in large steps.
constexpr std::size_t FULL_BATCH = 2000;

std::size_t batch_size(const Batch& batch) {
  return batch.records.size() + batch.events.size() + batch.names.size();
}

}  // namespace

Recorder::Recorder(std::filesystem::path file, RecorderOptions options) : options_(std::move(options)) {
  try {
    thread_ = std::thread([this, file = std::move(file)]() mutable { run(std::move(file)); });
  } catch (const std::exception& e) {
    // Without a thread nothing is recorded; what is queued is dropped at once so that flush() returns.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    opened_ = true;
    notices_.push_back(
        {Notice::Reason::failed, {}, {}, {}, std::string("no thread for recording: ") + e.what()});
  }
}

Recorder::~Recorder() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Recorder::queue(const std::function<void(Batch&)>& add) {
  {
    const std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    add(pending_);
    ++queued_count_;
  }
  queued_.notify_all();
}

void Recorder::record(std::string serial, std::int64_t object, Json record, Millis time) {
  queue([&](Batch& batch) { batch.records.push_back({time, std::move(serial), object, std::move(record)}); });
}

void Recorder::record(StateRecord record) {
  queue([&](Batch& batch) { batch.records.push_back(std::move(record)); });
}

void Recorder::record_event(Event event) {
  queue([&](Batch& batch) { batch.events.push_back(std::move(event)); });
}

void Recorder::record_names(std::string serial, std::vector<ObjectName> names) {
  queue([&](Batch& batch) { batch.names.push_back({std::move(serial), std::move(names)}); });
}

void Recorder::flush() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) return;
  const std::uint64_t target = queued_count_;
  flush_asked_ = true;
  queued_.notify_all();
  written_.wait(lock, [&] { return written_count_ >= target; });
}

std::optional<Notice> Recorder::take_notice() {
  const std::lock_guard lock(mutex_);
  if (notices_.empty()) return std::nullopt;
  Notice notice = std::move(notices_.front());
  notices_.pop_front();
  return notice;
}

std::filesystem::path Recorder::file() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [&] { return opened_; });
  return file_;
}

void Recorder::run(std::filesystem::path file) {
  // The store lives on this thread: opening it checks the whole file, which may take a while.
  TrendStore store = TrendStore::for_recording(file, options_.store);
  const auto pass_notices = [&] {
    while (auto notice = store.take_notice()) {
      if (options_.on_notice) {
        try {
          options_.on_notice(*notice);
        } catch (...) {
          // The caller's handler has no say over recording.
        }
      }
      const std::lock_guard lock(mutex_);
      notices_.push_back(std::move(*notice));
    }
    const std::lock_guard lock(mutex_);
    file_ = store.recording() ? store.file() : std::filesystem::path();
  };
  pass_notices();
  {
    const std::lock_guard lock(mutex_);
    opened_ = true;
  }
  written_.notify_all();

  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return stopping_ || flush_asked_ || batch_size(pending_) > 0; });
    if (!stopping_ && !flush_asked_ && batch_size(pending_) < FULL_BATCH) {
      queued_.wait_for(lock, options_.gather,
                       [&] { return stopping_ || flush_asked_ || batch_size(pending_) >= FULL_BATCH; });
    }
    Batch batch = std::exchange(pending_, Batch{});
    const std::uint64_t taken = queued_count_;
    flush_asked_ = false;
    const bool last = stopping_;
    lock.unlock();
    try {
      store.write(batch);
    } catch (...) {
      // write() throws nothing of its own; memory running out loses this batch, not the program.
    }
    pass_notices();
    lock.lock();
    written_count_ = taken;
    written_.notify_all();
    if (last && batch_size(pending_) == 0) break;
  }
}

}  // namespace velk::trends
