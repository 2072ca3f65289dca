/*
 * Runs jobs in order on one thread by queuing them to an object that lives there.
 */
#include "app/history_keeper.h"

#include <QSemaphore>

namespace velk::app {

HistoryKeeper::HistoryKeeper() {
  thread_.setObjectName(QStringLiteral("history"));
  worker_.moveToThread(&thread_);
  thread_.start();
}

HistoryKeeper::~HistoryKeeper() {
  thread_.quit();
  thread_.wait();
}

void HistoryKeeper::post(std::function<void()> job) {
  QMetaObject::invokeMethod(&worker_, std::move(job), Qt::QueuedConnection);
}

void HistoryKeeper::finish() {
  QSemaphore done;
  // Queued behind the earlier jobs, so its release means they are done. Calling finish from a job
  // would deadlock.
  post([&done] { done.release(); });
  done.acquire();
}

}  // namespace velk::app
