/*
 * Receives the page's calls and passes them on by one of two routes. Commands, object changes,
 * removals and log values are converted to JSON and queued for the worker on its thread; the rest
 * become signals for whoever is connected. Nothing here returns a result to the caller. Two
 * optional callbacks can stop a call before it is queued: refuse_ stops it by returning true,
 * write_guard_ by returning false.
 */
#include "app/js_handler.h"

#include "app/page_json.h"
#include "device/my_worker.h"
#include "device/worker_thread.h"

namespace velk::app {

JsHandler::JsHandler(device::WorkerThread& thread, device::MyWorker& worker, QObject* parent)
    : QObject(parent), thread_(thread), worker_(worker) {}

void JsHandler::sendCommand(const QVariant& cmd) {
  // A refused command is neither queued nor announced; with no callback set, nothing is refused.
  if (refuse_ && refuse_(session::Step::command)) return;
  const Json command = json_from_variant(cmd);
  thread_.put_job(&device::MyWorker::sendCommand, &worker_, command);
  // Announces only commands of the form [number, string, anything]: [7, "status", {}] emits
  // commandSent(7, "status"). Other shapes are queued all the same, but without the signal. The
  // type checks come before the get calls, which rely on them.
  if (command.is_array() && command.size() == 3 && command[0].is_number() && command[1].is_string())
    emit commandSent(static_cast<qint64>(command[0].get<double>()),
                     QString::fromStdString(command[1].get<std::string>()));
}

void JsHandler::changeObjects(const QVariant& cmdsArgs, const QVariant& counter) {
  if (refuse_ && refuse_(session::Step::change_objects)) return;
  // Asked second, so the guard does not run for a change that is already refused.
  if (write_guard_ && !write_guard_()) return;
  thread_.put_job(&device::MyWorker::changeObjects, &worker_, json_from_variant(cmdsArgs),
                  json_from_variant(counter));
}

void JsHandler::removeObjects(const QVariant& objects2Remove) {
  if (refuse_ && refuse_(session::Step::remove_objects)) return;
  if (write_guard_ && !write_guard_()) return;
  thread_.put_job(&device::MyWorker::removeObjects, &worker_, json_from_variant(objects2Remove));
}

void JsHandler::compareWithController(const QVariant& pageDocument) {
  // The flag names the other side of the comparison: true for the controller, false for a file.
  emit compareRequested(pageDocument, true);
}

void JsHandler::compareWithFile(const QVariant& pageDocument) {
  emit compareRequested(pageDocument, false);
}

// Emits a signal and queues nothing, unlike changeObjects and removeObjects.
void JsHandler::applyObjects(const QVariant& removedIds, const QVariant& changes, const QVariant& counter) {
  emit applyRequested(removedIds, changes, counter);
}

void JsHandler::setLanguage(const QString& language) {
  emit languageChanged(language);
}

void JsHandler::requestTrendSeries(int request) {
  emit trendSeriesRequested(request);
}

// The bounds are doubles, exact for whole numbers up to 2^53; a 32-bit int would run out after
// about 24 days of milliseconds.
void JsHandler::requestTrendData(int request, const QVariant& keys, double fromMs, double toMs) {
  emit trendDataRequested(request, keys, fromMs, toMs);
}

void JsHandler::setPollInterval(int seconds) {
  emit pollIntervalRequested(seconds);
}

void JsHandler::saveText(const QString& suggestedName, const QString& text) {
  emit saveTextRequested(suggestedName, text);
}

void JsHandler::previewCopy(int request, const QVariant& arguments) {
  emit copyPreviewRequested(request, arguments);
}

void JsHandler::saveTemplate(int request, const QString& name, const QVariant& arguments) {
  emit templateSaveRequested(request, name, arguments);
}

void JsHandler::listHistory(int request) {
  emit historyListRequested(request);
}

// The order of the two versions matters and is kept in the signal.
void JsHandler::compareVersions(const QString& older, const QString& newer) {
  emit versionsCompareRequested(older, newer);
}

void JsHandler::compareVersionWithDocument(const QString& version, const QVariant& pageDocument) {
  emit versionDocumentCompareRequested(version, pageDocument);
}

void JsHandler::openVersion(const QString& version) {
  emit versionOpenRequested(version);
}

void JsHandler::restoreVersion(const QString& version) {
  emit versionRestoreRequested(version);
}

void JsHandler::listTemplates(int request) {
  emit templatesListRequested(request);
}

void JsHandler::insertTemplate(const QString& name) {
  emit templateInsertRequested(name);
}

void JsHandler::renameTemplate(int request, const QString& from, const QString& to) {
  emit templateRenameRequested(request, from, to);
}

void JsHandler::deleteTemplate(int request, const QString& name) {
  emit templateDeleteRequested(request, name);
}

void JsHandler::openTemplateFile(const QString& name) {
  emit templateOpenRequested(name);
}

void JsHandler::logSMTH(const QVariant& value) {
  // Goes straight to the worker's queue without asking either callback, as it changes no objects
  // here.
  thread_.put_job(&device::MyWorker::logSMTH, &worker_, json_from_variant(value));
}

}  // namespace velk::app
