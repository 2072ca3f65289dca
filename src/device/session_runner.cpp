/*
 * Connects the session's decisions to the worker and the view. Worker signals become session
 * events, the session answers each event with a list of effects, and each effect becomes either a
 * job on the worker's thread or a direct call to the view. A job's result returns later as another
 * signal, with the ticket it was started with, which closes the loop.
 */
#include "device/session_runner.h"

#include <chrono>

#include "core/text/json_reader.h"
#include "device/my_worker.h"
#include "device/worker_thread.h"

namespace velk::device {
namespace {

using namespace session::effect;

// Joins several lambdas into one visitor with an overload for each effect type. An effect type
// that no lambda accepts makes std::visit fail to compile, so a new effect cannot be forgotten in
// perform.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The length is passed explicitly, so zero bytes inside a file do not cut it short.
QByteArray qbytes(const std::string& bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// An empty clock would throw when called, so the system clock takes its place.
session::Clock clock_or_now(session::Clock clock) {
  if (clock) return clock;
  return [] { return std::chrono::system_clock::now(); };
}

}  // namespace

SessionRunner::SessionRunner(WorkerThread& thread, MyWorker& worker, WorkflowView& view, session::Clock clock,
                             QObject* parent)
    : QObject(parent),
      thread_(thread),
      worker_(worker),
      view_(view),
      session_(clock_or_now(std::move(clock))) {
  connect_worker();
}

// Worker signals are emitted on the job, reader and other threads. Queued connections with this
// object as context run the lambdas on its own thread, so session_ and the view need no lock here.
void SessionRunner::connect_worker() {
  constexpr auto queued = Qt::QueuedConnection;
  connect(
      &worker_, &MyWorker::config_is_ready, this,
      [this](const QByteArray& bytes, session::Ticket ticket) {
        run(session::event::FileRead{ticket, bytes.toStdString()});
      },
      queued);
  connect(
      &worker_, &MyWorker::config_is_saved, this,
      [this](session::Ticket ticket) { run(session::event::Written{ticket}); }, queued);
  connect(
      &worker_, &MyWorker::firmware_is_programmed, this,
      [this](session::Ticket ticket) { run(session::event::FirmwareInstalled{ticket}); }, queued);
  connect(
      &worker_, &MyWorker::transfer_abandoned, this,
      [this](const session::Failure& failure, session::Ticket ticket) {
        run(session::event::Failed{ticket, failure});
      },
      queued);
  // A late answer with an old ticket is kept out of the journal, but its event still goes to the
  // session.
  connect(
      &worker_, &MyWorker::controller_changed_since_read, this,
      [this](const session::Failure& failure, const QString& entries, session::Ticket ticket) {
        // The journal says why the write stopped; the session asks what to do about it.
        if (ticket == session_.ticket()) view_.report(failure, false);
        run(session::event::ChangedSinceRead{ticket, text::read_json(entries.toStdString())});
      },
      queued);
  connect(
      &worker_, &MyWorker::backup_taken, this,
      [this](const QString& path, session::Ticket ticket) {
        run(session::event::BackupTaken{ticket, path.toStdString()});
      },
      queued);
  connect(
      &worker_, &MyWorker::objects_sent, this,
      [this](session::Ticket ticket) { run(session::event::ObjectsSent{ticket}); }, queued);
}

// Effects are performed in the order given. An Ask calls this method again from within the loop:
// for Ask followed by Note, the effects of the answer come first, then session_changed, then the
// Note and a second session_changed.
void SessionRunner::run(const session::Event& event) {
  for (const session::Effect& effect : session_.handle(event)) perform(effect);
  view_.session_changed();
}

// Worker effects only queue a job and return, so nothing here waits for the controller. View
// effects run before this returns, and an Ask holds up the effects behind it until the view has
// its answer.
void SessionRunner::perform(const session::Effect& effect) {
  MyWorker* worker = &worker_;
  std::visit(
      Overloaded{
          [&](const Read& read) { thread_.put_job(&MyWorker::loadFromDevice, worker, read.ticket); },
          [&](const Write& write) {
            // With a file to compare against, the write stops if the controller's configuration
            // has changed since; without one it goes ahead unconditionally.
            if (write.unless_changed_from) {
              thread_.put_job(&MyWorker::saveToDeviceUnlessChanged, worker, qbytes(write.bytes),
                              qbytes(*write.unless_changed_from), write.ticket, write.kind);
            } else {
              thread_.put_job(&MyWorker::saveToDevice, worker, qbytes(write.bytes), write.ticket, write.kind);
            }
          },
          [&](const Install& install) {
            thread_.put_job(&MyWorker::programFirmware, worker, QString::fromStdString(install.path),
                            install.ticket);
          },
          [&](const SendObjects& send) {
            thread_.put_job(&MyWorker::applyObjects, worker, send.objects.removed_ids, send.objects.changes,
                            send.objects.counter, send.ticket);
          },
          [&](const SendCommands& send) {
            // One job for each command, so each is checked on its own: if the second of three is
            // malformed, it is reported and the third still gets its turn.
            for (const Json& command : send.commands)
              thread_.put_job(&MyWorker::sendCommand, worker, command);
          },
          [&](const Restart&) { thread_.put_job(&MyWorker::sendRebootRequest, worker); },
          [&](const Cancel&) { thread_.put_job(&MyWorker::cancelTransfer, worker); },
          [&](const RequestStates&) { thread_.put_job(&MyWorker::request_all_states, worker); },
          [&](const ShowDocument& show) { view_.show_document(show.document, show.source); },
          [&](const ShowComparison& show) { view_.show_comparison(show.entries, show.kind, show.other); },
          [&](const ShowCopySource& show) { view_.show_copy_source(show.document, show.serial); },
          [&](const Ask& ask) { run(session::event::Answered{view_.ask(ask)}); },
          [&](const AnswerApply& apply) { view_.answer_apply(apply.sent); },
          [&](const Report& report) { view_.report(report.failure, report.shown); },
          [&](const Note& note) { view_.note(note); },
          [&](const SaveToDisk& save) { view_.save_to_disk(qbytes(save.bytes), save.serial); },
          [&](const DocumentWritten&) { view_.document_written(); },
          [&](const SourceChanged& changed) { view_.source_changed(changed.source); },
          [&](const ConfigUnreadable& unreadable) { view_.config_unreadable(unreadable.reason); },
          [&](const FirmwareConfirmed&) { view_.firmware_confirmed(); },
      },
      effect);
}

}  // namespace velk::device
