#include "app/page_call_queue.h"

#include <QWebEnginePage>

namespace velk::app {

PageCallQueue::PageCallQueue(QWebEnginePage& page, QObject* parent) : QObject(parent), page_(page) {
  connect(&page_, &QWebEnginePage::loadStarted, this, [this] { ready_ = false; });
  connect(&page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    // A navigation that was refused or aborted ends as a failed load, and the editor is still there.
    // Before the editor has ever loaded, the calls wait for a load that works.
    if (!ok && !loaded_once_) return;
    loaded_once_ = true;
    ready_ = true;
    while (!waiting_.empty()) {
      const Call call = std::move(waiting_.front());
      waiting_.pop_front();
      send(call);
    }
  });
}

void PageCallQueue::run(const QString& script, ResultHandler on_result) {
  Call call{script, std::move(on_result)};
  if (ready_) {
    send(call);
  } else {
    waiting_.push_back(std::move(call));
  }
}

void PageCallQueue::send(const Call& call) {
  if (call.on_result) {
    page_.runJavaScript(call.script, call.on_result);
  } else {
    page_.runJavaScript(call.script);
  }
}

}  // namespace velk::app
