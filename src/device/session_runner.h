#pragma once

#include <QByteArray>
#include <QObject>
#include <string>

#include "core/text/json.h"
#include "session/controller_session.h"
#include "session/failure.h"

namespace velk::device {

class MyWorker;
class WorkerThread;

// What a controller workflow shows the technician and asks: the window does it with its page and
// dialogs, tests with a stand-in. Called on the thread the runner lives on.
class WorkflowView {
 public:
  virtual ~WorkflowView() = default;

  // The page shows this document now, read from (or restored to) the controller.
  virtual void show_document(const Json& document, const session::DocumentSource& source) = 0;
  // `other`: the document the entries go from, for the page to take from; null when there is none.
  virtual void show_comparison(const Json& entries, session::Comparison kind, const Json& other) = 0;
  // The controller's configuration, read to copy objects from into the page's document.
  virtual void show_copy_source(const Json& document, const std::string& serial) = 0;
  // The answer to a question; the question's words are the view's to choose.
  virtual bool ask(const session::effect::Ask& ask) = 0;
  virtual void answer_apply(bool sent) = 0;
  // For the journal; `shown` also in an "Error" box.
  virtual void report(const session::Failure& failure, bool shown) = 0;
  virtual void note(const session::effect::Note& note) = 0;
  // The controller's file as read, to a file the technician picks.
  virtual void save_to_disk(const QByteArray& bytes, const std::string& serial) = 0;
  // The page's document was written and read back: it is saved and the baseline of its changes.
  virtual void document_written() = 0;
  virtual void source_changed(const session::DocumentSource& source) = 0;
  virtual void config_unreadable(const std::string& reason) = 0;
  virtual void firmware_confirmed() = 0;
  // The session moved on: controls that depend on whether it is idle follow.
  virtual void session_changed() = 0;
};

// The controller session's hands: the worker's signals become the session's events, and the session's
// effects become jobs for the worker or calls of the view. A question's answer goes straight back in.
// Nothing here decides what a read was for or whether a write may go: the session does.
class SessionRunner : public QObject {
  Q_OBJECT

 public:
  // The worker's signals are connected queued: the runner lives on the caller's thread.
  SessionRunner(WorkerThread& thread, MyWorker& worker, WorkflowView& view, session::Clock clock = {},
                QObject* parent = nullptr);

  // One event into the session, and its effects carried out.
  void run(const session::Event& event);

  const session::ControllerSession& session() const { return session_; }
  session::ControllerSession& session() { return session_; }

 private:
  void connect_worker();
  void perform(const session::Effect& effect);

  WorkerThread& thread_;
  MyWorker& worker_;
  WorkflowView& view_;
  session::ControllerSession session_;
};

}  // namespace velk::device
