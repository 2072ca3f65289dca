/*
 * Runs queued jobs one at a time, in order, until it takes an empty job, the mark stop_now()
 * leaves to end the loop.
 */
#include "device/worker_thread.h"

#include <QtGlobal>
#include <exception>

namespace velk::device {

WorkerThread::WorkerThread(QObject* parent) : QThread(parent) {}

WorkerThread::~WorkerThread() {
  // A job already running is not interrupted: wait() lasts until it returns.
  stop_now();
  wait();
}

void WorkerThread::enqueue(Job job) {
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkerThread::stop_now() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Jobs not yet started are dropped, and stopping_ keeps later ones out.
    jobs_.clear();
    jobs_.push_back(Job{});
  }
  wake_.notify_one();
}

void WorkerThread::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (!job) return;
    // The worker reports its own failures; this only keeps a fault it missed from ending the program.
    try {
      job();
    } catch (const std::exception& e) {
      qInfo("job failed: %s", e.what());
    } catch (...) {
      qInfo("job failed");
    }
  }
}

}  // namespace velk::device
