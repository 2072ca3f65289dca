#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>

namespace velk::app {

// Runs the work on the history on a thread of its own, one job after another: a sync reaches over the
// network and a first opening imports every backup, and the window must not stand still meanwhile. A
// job hands its result back to the GUI thread with `done`, which is dropped when `receiver` is gone.
class HistoryKeeper : public QObject {
  Q_OBJECT

 public:
  HistoryKeeper();
  ~HistoryKeeper() override;
  HistoryKeeper(const HistoryKeeper&) = delete;
  HistoryKeeper& operator=(const HistoryKeeper&) = delete;

  template <class Result>
  void run(QObject* receiver, std::function<Result()> job, std::function<void(Result)> done) {
    // The result comes back through the keeper, which lives on the GUI thread and outlives its jobs; the
    // receiver is looked at only there.
    post([this, receiver = QPointer<QObject>(receiver), job = std::move(job), done = std::move(done)] {
      Result result = job();
      QMetaObject::invokeMethod(
          this,
          [receiver, done, result = std::move(result)]() mutable {
            if (receiver) done(std::move(result));
          },
          Qt::QueuedConnection);
    });
  }

  // Waits for the jobs posted so far: for tests, and for a window closing with a sync under way.
  void finish();

 private:
  void post(std::function<void()> job);

  QThread thread_;
  QObject worker_;
};

}  // namespace velk::app
