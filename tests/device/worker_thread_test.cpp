/*
 * Checks that a thread with a job queue keeps the order, stops on request and survives a job that
 * throws. Promises set inside jobs tell the test when a point is reached, so no test relies on
 * sleeping.
 */
#include "device/worker_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace velk::device {
namespace {

struct Recorder {
  std::mutex mutex;
  std::vector<int> runs;
  void add(int n) {
    const std::lock_guard lock(mutex);
    runs.push_back(n);
  }
};

TEST(WorkerThread, RunsJobsOneAtATimeInQueueOrder) {
  Recorder recorder;
  std::promise<void> done;
  WorkerThread thread;
  // The jobs are queued before the thread starts and have to be kept until then.
  for (int n = 0; n < 200; ++n) thread.put_job(&Recorder::add, &recorder, n);
  thread.put_job([&done] { done.set_value(); });
  thread.start();
  done.get_future().wait();

  std::vector<int> expected(200);
  for (int n = 0; n < 200; ++n) expected[static_cast<std::size_t>(n)] = n;
  EXPECT_EQ(recorder.runs, expected);
}

TEST(WorkerThread, StopDropsQueuedJobsAndLetsTheRunningOneFinish) {
  Recorder recorder;
  std::promise<void> started;
  std::promise<void> release;
  WorkerThread thread;
  thread.start();
  thread.put_job([&] {
    started.set_value();
    release.get_future().wait();
    recorder.add(1);
  });
  thread.put_job(&Recorder::add, &recorder, 2);
  // Stopping earlier could drop the first job too. It's released only after the stop and the third
  // `put_job`, so jobs 2 and 3 both meet a stopped queue.
  started.get_future().wait();
  thread.stop_now();
  thread.put_job(&Recorder::add, &recorder, 3);
  release.set_value();
  thread.wait();

  EXPECT_EQ(recorder.runs, std::vector<int>{1});
}

TEST(WorkerThread, AJobThatThrowsDoesNotEndTheLoop) {
  Recorder recorder;
  std::promise<void> done;
  WorkerThread thread;
  thread.start();
  thread.put_job([] { throw std::runtime_error("fault"); });
  thread.put_job(&Recorder::add, &recorder, 7);
  thread.put_job([&done] { done.set_value(); });
  done.get_future().wait();

  EXPECT_EQ(recorder.runs, std::vector<int>{7});
}

}  // namespace
}  // namespace velk::device
