#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

#include "session/failure.h"

namespace velk::device {
class MyWorker;
class WorkerThread;
}  // namespace velk::device

namespace velk::app {

// The object the editor page reaches as "handler". Each operation queues one job of the device worker
// and returns at once; values are converted to documents here, on the GUI thread.
class JsHandler : public QObject {
  Q_OBJECT

 public:
  JsHandler(device::WorkerThread& thread, device::MyWorker& worker, QObject* parent = nullptr);

  // Asked before an object change or removal goes to the controller; false drops it.
  void set_write_guard(std::function<bool()> guard) { write_guard_ = std::move(guard); }
  // Asked with the step before anything goes to the controller; true refuses it, and the window has said
  // why (a transfer is running).
  void set_refusal(std::function<bool(session::Step step)> refuse) { refuse_ = std::move(refuse); }

  // Not offered to the page: a plain member function is not published on the channel.
  void logSMTH(const QVariant& value);

 public slots:
  void sendCommand(const QVariant& cmd);
  void changeObjects(const QVariant& cmdsArgs, const QVariant& counter);
  void removeObjects(const QVariant& objects2Remove);
  // Compare the page's document with the controller's file or with a file the technician picks; the
  // window answers with the page's show_comparison.
  void compareWithController(const QVariant& pageDocument);
  void compareWithFile(const QVariant& pageDocument);
  // The page's Apply: removals and changes in one request. The window sends them (after checking that the
  // controller's file is still the one the page's document was read from) and answers with the page's
  // objects_applied(true or false).
  void applyObjects(const QVariant& removedIds, const QVariant& changes, const QVariant& counter);
  // The language the page speaks, "ru" or "en": the window's own texts follow it.
  void setLanguage(const QString& language);
  // The Trends view: the recorded series, and their points and the events of a span, answered later
  // through the page's program_answer(request, value), since reading may take longer than the window may
  // stand still.
  void requestTrendSeries(int request);
  void requestTrendData(int request, const QVariant& keys, double fromMs, double toMs);
  // How often the controller is asked for its states while the Trends view is open: 2, 5, 10, 30 or 60 s.
  void setPollInterval(int seconds);
  // A text the page made (a CSV export) to a file the technician picks.
  void saveText(const QString& suggestedName, const QString& text);
  // Copying objects: {target, source, ids, with_references} gives the document with the copies and
  // what changed in them, answered later through the page's program_answer(request, value).
  void previewCopy(int request, const QVariant& arguments);
  // Templates: saved from {source, ids} (with what they refer to), listed, inserted (the page gets the
  // template through copy_source), renamed, deleted, opened as the document's file.
  void saveTemplate(int request, const QString& name, const QVariant& arguments);
  void listTemplates(int request);
  void insertTemplate(const QString& name);
  void renameTemplate(int request, const QString& from, const QString& to);
  void deleteTemplate(int request, const QString& name);
  void openTemplateFile(const QString& name);
  // The history of the controller's configurations: listed ({serial, versions, remote} or {error}),
  // answered later through program_answer; two versions compared, or one with the page's document, in
  // the comparison view; a version opened in the editor or restored to the controller.
  void listHistory(int request);
  void compareVersions(const QString& older, const QString& newer);
  void compareVersionWithDocument(const QString& version, const QVariant& pageDocument);
  void openVersion(const QString& version);
  void restoreVersion(const QString& version);

 signals:
  void languageChanged(const QString& language);
  void trendSeriesRequested(int request);
  void trendDataRequested(int request, const QVariant& keys, double fromMs, double toMs);
  void pollIntervalRequested(int seconds);
  void saveTextRequested(const QString& suggestedName, const QString& text);
  void copyPreviewRequested(int request, const QVariant& arguments);
  void templateSaveRequested(int request, const QString& name, const QVariant& arguments);
  void templatesListRequested(int request);
  void templateInsertRequested(const QString& name);
  void templateRenameRequested(int request, const QString& from, const QString& to);
  void templateDeleteRequested(int request, const QString& name);
  void templateOpenRequested(const QString& name);
  void historyListRequested(int request);
  void versionsCompareRequested(const QString& older, const QString& newer);
  void versionDocumentCompareRequested(const QString& version, const QVariant& pageDocument);
  void versionOpenRequested(const QString& version);
  void versionRestoreRequested(const QString& version);
  // A command the page sent, for the trends' time axis: object and command name.
  void commandSent(qint64 object, const QString& name);
  void compareRequested(const QVariant& pageDocument, bool withController);
  void applyRequested(const QVariant& removedIds, const QVariant& changes, const QVariant& counter);

 private:
  device::WorkerThread& thread_;
  device::MyWorker& worker_;
  std::function<bool()> write_guard_;
  std::function<bool(session::Step)> refuse_;
};

}  // namespace velk::app
