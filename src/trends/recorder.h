#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "trends/store.h"
#include "trends/time_text.h"

namespace velk::trends {

struct RecorderOptions {
  StoreOptions store;
  // After the first record of a burst, how long the recorder waits for the rest before it writes: a
  // burst of state lines then costs one transaction, not one per object.
  std::chrono::milliseconds gather{100};
  // Called on the recorder's thread for every notice of the store; a window hands it to its own thread.
  std::function<void(const Notice&)> on_notice;
};

// Records into a trend store on a thread of its own: the calls below only queue and return at once, so
// that no caller (the window's thread) waits for the disk. What is queued is written in batches, one
// transaction each. Nothing here throws into the caller but running out of memory.
class Recorder {
 public:
  explicit Recorder(std::filesystem::path file, RecorderOptions options = {});
  // Writes what is queued, then ends the thread.
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // A state record of `object` on the controller `serial`, as parse_state gave it.
  void record(std::string serial, std::int64_t object, Json record, Millis time = now_millis());
  void record(StateRecord record);
  void record_event(Event event);
  // The names of the controller's objects, from the configuration just read or used to decode.
  void record_names(std::string serial, std::vector<ObjectName> names);

  // Waits until everything queued before the call is written, or given up with a notice.
  void flush();

  // The next notice not yet taken (those given to on_notice too), oldest first.
  std::optional<Notice> take_notice();
  // The file written now; empty when recording is off. Known once the thread has opened the store.
  std::filesystem::path file();

 private:
  void run(std::filesystem::path file);
  void queue(const std::function<void(Batch&)>& add);

  RecorderOptions options_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable written_;
  Batch pending_;
  std::uint64_t queued_count_ = 0;   // items queued since the start
  std::uint64_t written_count_ = 0;  // of those, how many are written or given up
  bool flush_asked_ = false;
  bool stopping_ = false;
  bool opened_ = false;
  std::filesystem::path file_;
  std::deque<Notice> notices_;
  std::thread thread_;
};

}  // namespace velk::trends
