#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>

class QWebEnginePage;

namespace velk::app {

// Every script call into the editor page goes through here. A call made while the page is still
// loading would be lost (the page's functions do not exist yet), so it waits and all waiting calls run
// in order once the page has loaded.
class PageCallQueue : public QObject {
  Q_OBJECT

 public:
  using ResultHandler = std::function<void(const QVariant&)>;

  explicit PageCallQueue(QWebEnginePage& page, QObject* parent = nullptr);

  void run(const QString& script, ResultHandler on_result = {});
  bool page_ready() const { return ready_; }
  std::size_t waiting() const { return waiting_.size(); }

 private:
  struct Call {
    QString script;
    ResultHandler on_result;
  };
  void send(const Call& call);

  QWebEnginePage& page_;
  bool ready_ = false;
  bool loaded_once_ = false;
  std::deque<Call> waiting_;
};

}  // namespace velk::app
