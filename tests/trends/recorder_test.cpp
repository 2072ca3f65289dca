// The recorder: callers on any thread only queue; its own thread writes.
#include "trends/recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "trend_folder.h"

namespace velk::trends {
namespace {

using test::RawConnection;
using test::T0;

// Drives a recorder from the calling side and then reads the same file through a separate
// TrendStore, so that only what reached the file counts. flush() is the meeting point: once it
// returns, what was queued before it must be readable, and a notice raised on the recorder's
// thread must be there to take. The fixture gives each test a folder of its own, so a recorder
// starts without a file unless the test writes one first.
class RecorderTest : public test::TrendFolder {};

TEST_F(RecorderTest, WritesWhatAnyThreadQueuesByFlushAndByItsEnd) {
  constexpr int THREADS = 4;
  constexpr int RECORDS = 300;
  {
    Recorder recorder(store_file());
    std::vector<std::thread> callers;
    for (int t = 0; t < THREADS; ++t) {
      callers.emplace_back([&recorder, t] {
        // Each thread has its own object number and each of its records its own millisecond, so no
        // record replaces another and a count below 300 means that one was lost.
        for (int i = 0; i < RECORDS; ++i) recorder.record("SIM001", t, Json{{"value", i}}, T0 + i);
      });
    }
    for (std::thread& caller : callers) caller.join();
    recorder.record_event(make_event(T0, "SIM001", EventKind::connected));
    recorder.record_names("SIM001", {{0, "Насос"}});
    recorder.flush();
    TrendStore reader = TrendStore::for_reading(store_file());
    for (int t = 0; t < THREADS; ++t)
      EXPECT_EQ(reader.points({"SIM001", t, "value"}).value.size(), static_cast<std::size_t>(RECORDS)) << t;
    EXPECT_EQ(reader.events().value.size(), 1u);
    EXPECT_EQ(reader.names("SIM001").value.at(0), "Насос");

    // What is queued last goes out when the recorder ends, without a flush.
    recorder.record("SIM001", 99, Json{{"value", 1}}, T0);
  }
  EXPECT_EQ(TrendStore::for_reading(store_file()).points({"SIM001", 99, "value"}).value.size(), 1u);
}

TEST_F(RecorderTest, CallersDoNotWaitForTheDisk) {
  Recorder recorder(store_file());
  // The store has to be open before the other connection takes the write lock; otherwise the
  // opening itself could meet the lock instead of the first write.
  ASSERT_EQ(recorder.file(), store_file());  // opened
  RawConnection other(store_file());
  // The other program writes for a while: the recorder's transaction waits for it.
  ASSERT_EQ(other.execute("BEGIN IMMEDIATE"), SQLITE_OK);
  const auto started = std::chrono::steady_clock::now();
  for (int object = 0; object < 100; ++object) recorder.record("SIM001", object, Json{{"run", true}}, T0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
  // Holds the lock long enough for the recorder's thread to run into it; the callers' time has
  // already been measured.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(other.execute("COMMIT"), SQLITE_OK);
  recorder.flush();
  // Waiting out a lock this short is not reported as a locked file.
  EXPECT_EQ(recorder.take_notice(), std::nullopt);
  EXPECT_EQ(TrendStore::for_reading(store_file()).series_of("SIM001").value.size(), 100u);
}

TEST_F(RecorderTest, PassesTheStoresNoticesOnOnce) {
  write_bytes(store_file(), std::string(4096, 'z'));
  // Atomic because the handler sets them on the recorder's thread while the test reads them on its
  // own.
  std::atomic<int> handled = 0;
  std::atomic<bool> on_callers_thread = false;
  const auto caller = std::this_thread::get_id();
  RecorderOptions options;
  options.on_notice = [&](const Notice& notice) {
    EXPECT_EQ(notice.reason, Notice::Reason::damaged);
    on_callers_thread = std::this_thread::get_id() == caller;
    ++handled;
  };
  Recorder recorder(store_file(), options);
  recorder.record("SIM001", 5, Json{{"run", true}}, T0);
  recorder.flush();
  EXPECT_EQ(handled, 1);
  EXPECT_FALSE(on_callers_thread);
  // The handler does not use the notice up: take_notice still gives it, once.
  const auto notice = recorder.take_notice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->reason, Notice::Reason::damaged);
  EXPECT_EQ(recorder.take_notice(), std::nullopt);
  EXPECT_EQ(recorder.file(), store_file());
  EXPECT_EQ(TrendStore::for_reading(store_file()).points({"SIM001", 5, "run"}).value.size(), 1u);
}

}  // namespace
}  // namespace velk::trends
