#pragma once

#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace velk::device {

// The one thread on which every device job runs, one at a time, in the order the jobs were queued.
// The queue has no bound: the page and the timers queue small jobs, and a job never waits for another.
class WorkerThread : public QThread {
  Q_OBJECT

 public:
  using Job = std::function<void()>;

  explicit WorkerThread(QObject* parent = nullptr);
  // Stops at once and waits for a running job, so that no job outlives the objects it works on.
  ~WorkerThread() override;

  // Queues an operation with its arguments; callable from any thread. Jobs queued after the stop job
  // are dropped.
  template <class Operation, class... Args>
  void put_job(Operation&& operation, Args&&... args) {
    enqueue(std::bind_front(std::forward<Operation>(operation), std::forward<Args>(args)...));
  }

  // Drops every queued job and ends the loop after the running one, if any.
  void stop_now();

 protected:
  void run() override;

 private:
  void enqueue(Job job);

  std::mutex mutex_;
  std::condition_variable wake_;
  // An empty job is the stop job.
  std::deque<Job> jobs_;
  bool stopping_ = false;
};

}  // namespace velk::device
