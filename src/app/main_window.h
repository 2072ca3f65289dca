#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QTranslator>
#include <QVariant>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/resources.h"
#include "app/window_words.h"
#include "core/state/parse_state.h"
#include "core/text/json.h"
#include "session/controller_session.h"
#include "session/failure.h"
#include "session/language.h"
#include "trends/events.h"

class QCloseEvent;
class QWebChannel;
class QWebEngineView;

namespace velk::trends {
class Recorder;
}

namespace velk::device {
class HidBackend;
class HotplugWatcher;
class MyWorker;
class WorkerThread;
}  // namespace velk::device

#include "device/session_runner.h"

namespace velk::app {

class Dialogs;
class FormWords;
class TrendReader;
class HistoryKeeper;
class JsHandler;
class PageCallQueue;

// The link to the selected controller, as the page's header shows it.
enum class Link { none, disconnected, connected, logged_in };

// Where the page's document came from, as the page's header shows it.
using DocumentSource = session::DocumentSource;

// The serial number of a port entry; empty when the entry has none.
std::string serial_of(const QString& entry);

// The window from "main.ui" with the editor page. Works as a configuration-file editor on its own;
// the device controls are there and stay inert until a controller can be connected. What it does with a
// controller is decided by its ControllerSession: the window turns clicks, the page's requests and the
// worker's signals into the session's events and carries out the effects the session gives back.
class MainWindow : public QMainWindow, public device::WorkflowView {
  Q_OBJECT

 public:
  // `backend` reaches the controllers; without one the process's own is used. Fails with
  // FormError when the form cannot be loaded or lacks an object the window needs.
  MainWindow(Dialogs& dialogs, Resources resources, device::HidBackend* backend = nullptr,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  QWebEngineView& web_widget() const { return *web_widget_; }
  const std::optional<Json>& config() const { return config_; }
  // Object id in decimal to the latest state record, in the order of first insertion.
  const Json& state() const { return state_; }
  device::MyWorker& worker() const { return *worker_; }
  // The selected port entry ("name#serial"), empty when none; read by the worker's jobs.
  QString port() const;
  // The file name the save dialogs propose: the opened file's, or the controller's serial and the date.
  const QString& save_name() const { return save_name_; }
  const QStringList& all_velk_ports() const { return all_velk_ports_; }
  QTimer& poll_timer() { return timer_; }
  device::HotplugWatcher& hotplug_watcher() const { return *hotplug_; }
  Link link() const { return link_; }
  const DocumentSource& document_source() const { return session().source(); }
  const session::ControllerSession& controller_session() const { return session(); }
  // The language the page speaks, which the window's own texts follow.
  session::Language language() const { return language_; }

  // What "Открыть файл…" does once a file is chosen; dropped files come here too.
  void open_config_file(const QString& path);
  // Asks the page; false without a document, true when a loaded page does not answer in time.
  bool page_has_unsaved_changes();
  // Before the page's document is replaced or left: "Сохранить / Не сохранять / Отмена" when it has
  // unsaved edits. True when the action may go on.
  bool may_replace_document();
  // Before the page's legacy object jobs go to the selected controller: asks when the document came
  // from another controller or from a file. True when they may go.
  bool may_write_to_controller();

  // False when the text is no configuration, which an "Error" box has said; the page keeps its document.
  bool passConfigInJS(const QString& content);
  // What the page's save_config returned: a [document, commands] list, an error text or anything else.
  void saveConfig2File(const Json& result);
  // Stores the record and pushes the whole map to the page once the burst of records is over.
  void store_state(std::int64_t object_id, const Json& record);
  // What the page's save_config returned when the configuration goes to the controller.
  void saveConfig2Device(const Json& result);

 public slots:
  void loadConfigBtnClicked();
  void saveConfigBtnClicked();
  void send_state_to_ui();
  void on_config_processing_failed(const QString& error);
  // A line for the page's journal: what the window did, with its file or controller.
  void log_event(const QString& russian, const QString& english);
  void on_text_message_received(const QString& text);
  void showMessage(const QString& caption, const QString& message);

  // The controller side: port list, login, poll and transfers.
  void updatePortsCombo();
  void selectionChanged();
  void enableButtons();
  void requestServicePassword();
  void time();
  void loadFromUsbClicked();
  void saveToUsbClicked();
  void onLoadFirmware();
  void initProgressbar(double total);
  void save_config_from_device();
  // Writes a backup of the selected controller back to it, through the same safe save, once its
  // comparison with the controller has been shown.
  void restore_from_backup();
  void cancel_transfer();
  // Something is under way with the controller or waits for the technician's answer.
  bool transfer_running() const { return !session().idle(); }
  // A failure for the journal, in the page's language; `shown` also in an "Error" box.
  void report_failure(const session::Failure& failure, bool shown);
  // The language of the window's own texts, Qt's standard dialogs and the page; remembered between runs.
  void set_language(session::Language language);

  // Controllers that come and go: the watcher's listings, a connection made or lost, a login answered.
  void on_ports_listed(const QStringList& ports);
  // The listing a refresh asked for: the list is filled anew, which connects its first entry.
  void on_ports_refreshed(const QStringList& ports);
  void on_device_connected(const QString& entry);
  void on_device_lost(const QString& entry);
  // The page's compare view: its document against the controller's file or a file on the PC.
  void compareRequested(const QVariant& pageDocument, bool withController);
  // The page's Apply: object removals and changes sent as lines, guarded like a write of the whole file.
  void apply_requested(const QVariant& removedIds, const QVariant& changes, const QVariant& counter);
  // The page was loaded (again): a page that loads anew has lost the document it showed.
  void on_page_loaded(bool ok);

  // What the controller workflows show and ask, through the page and the dialogs.
  void show_document(const Json& document, const session::DocumentSource& source) override;
  void show_comparison(const Json& entries, session::Comparison kind, const Json& other) override;
  void show_copy_source(const Json& document, const std::string& serial) override;
  bool ask(const session::effect::Ask& ask) override;
  void answer_apply(bool sent) override;
  void report(const session::Failure& failure, bool shown) override;
  void note(const session::effect::Note& note) override;
  void save_to_disk(const QByteArray& bytes, const std::string& serial) override;
  void document_written() override;
  void source_changed(const session::DocumentSource& source) override;
  void config_unreadable(const std::string& reason) override;
  void firmware_confirmed() override;
  void session_changed() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Files dropped anywhere on the window, the web view included.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class T>
  T* form_object(const char* name);
  void run_script(const QString& script);
  // Runs the page's save_config and hands what it returns to `handler`, if the window is still there.
  void ask_page_for_config(void (MainWindow::*handler)(const Json&));
  // A text from save_config is the page's own error message: shown in an "Error" box.
  bool shown_page_error(const Json& result);
  // Writes the file atomically; a failure is shown in an "Error" box and gives false.
  bool written_or_said_why(const QString& path, const QByteArray& bytes);
  void connect_device_signals();
  // The worker's signals as the session's events.
  void connect_session_events();
  void start_watching_controllers();
  // The entry chosen in the list, once unsaved edits are dealt with; a cancel puts the list back.
  void choose_port(const QString& entry);
  // One connection for a burst of selection changes: the entry selected once the burst is over.
  void queue_connection();
  void set_link(Link link);
  void ask_login(bool denied);
  void on_login_answer(const QString& text);
  void set_source(const DocumentSource& source);
  // Runs a script in the loaded page and waits for its result, the event loop turning meanwhile.
  QVariant page_result(const QString& script);
  // "Сохранить" of the unsaved-changes question: the page's document to a file; true once written.
  bool save_page_to_file();
  bool save_to_file(const Json& result);
  void open_dropped_file(const QString& path);
  void set_port(const QString& port);
  // The page's document with the number kinds of the loaded one, as text bytes for the controller or
  // a file; none after the reason was shown.
  std::optional<QByteArray> config_bytes_of(const Json& document);
  void decode_pending_states();
  void update_transfer_controls();
  // Shows the page what changes from `other` to the page's document; false when `other_text` is no
  // configuration (said in an "Error" box).
  void show_comparison(const Json& other, const Json& page_document, const QString& title);
  // `other`: the document the entries go from, which the page may take from; null when there is none.
  void show_entries(const QString& entries, const QString& title, const Json& other);
  // Copying objects and templates (main_window_copy.cpp).
  void connect_copy();
  void connect_papers();
  // The handover report of the page's document (`page_result` as save_config gives it), saved as PDF or
  // HTML.
  void save_customer_report(const Json& page_result);
  void print_report(const QString& html, const QString& path);
  void save_support_bundle();
  // The history (main_window_history.cpp).
  void connect_history();
  // The controller whose history the page's view shows: the one selected, or the document's.
  std::string history_serial() const;
  void list_history(int request);
  struct VersionText {
    std::string serial;
    std::string bytes;
    QString label;  // "abc1234 (16.12.2026 09:00)"
    std::string error;
  };
  // Reads a version off the GUI thread and hands it to `use`; a version that cannot be read is said.
  void with_version(const QString& version, std::function<void(const VersionText&)> use);
  std::optional<Json> version_document(const VersionText& version);
  void compare_versions(const QString& older, const QString& newer);
  void compare_version_with(const QString& version, const QVariant& pageDocument);
  void open_version(const QString& version);
  void restore_version(const QString& version);
  void ask_technician_name();
  // The restore list of the history's versions of the controller, or of its backup files when the
  // history has none.
  void restore_from_history(const QString& serial);
  void restore_from_backup_files(const QString& serial);
  // Shares the history with its remote, if it has one; `after_write` when a written version waits for it.
  void sync_history(bool after_write);
  void show_sync(const Json& state);
  void copy_from_file();
  void hand_copy_source(const Json& document, const QString& kind, const QString& name);
  std::optional<Json> config_document_or_said_why(const QString& path);
  void preview_copy(int request, const QVariant& arguments);
  void save_template_of(int request, const QString& name, const QVariant& arguments);
  Json templates_json() const;
  void show_templates();
  void insert_template(const QString& name);
  // The page's request `request` is answered with `value` through its program_answer.
  void answer_page(int request, const Json& value);
  void answer_page(int request, const QString& json);
  // The configuration text of a file (UTF-8 or Windows-1251); none when it cannot be read, which an
  // "Error" box has said.
  std::optional<std::string> config_text_or_said_why(const QString& path);
  std::string port_serial() const;  // of the selected controller; empty when none
  // The page's document is now `document`: the page shows it and states are decoded against it.
  void load_into_page(Json document);
  const session::ControllerSession& session() const { return runner_->session(); }
  // One event into the session, and its effects carried out.
  void run_session(const session::Event& event);
  void web_view_menu(const QPoint& where);
  void use_qt_words(bool russian);
  // Trends: the recorder and the reader of the trend store, what goes into it, and the page's exports.
  void start_recording();
  void record_event(trends::EventKind kind, const std::string& detail = {});
  void record_state(std::int64_t object, const Json& record);
  void record_names(const Json& document);
  void save_page_text(const QString& suggested_name, const QString& text);
  QString words(const std::string& russian, const std::string& english) const;
  // A journal line in both languages, `detail` in place of its "%1".
  void log_said(Say what, const QString& detail);

  Dialogs& dialogs_;
  Resources resources_;
  QWebEngineView* web_widget_ = nullptr;
  device::HidBackend* backend_ = nullptr;
  mutable std::mutex port_mutex_;
  QString port_;
  QStringList all_velk_ports_;
  QTimer timer_;
  bool device_ready_ = false;
  device::WorkerThread* thread_ = nullptr;
  std::unique_ptr<device::MyWorker> worker_;
  PageCallQueue* page_calls_ = nullptr;
  std::unique_ptr<device::HotplugWatcher> hotplug_;
  Link link_ = Link::none;
  bool connection_queued_ = false;
  bool reconnect_wanted_ = false;
  int missed_listings_ = 0;  // listings in a row that lacked the chosen controller
  bool login_again_ = false;
  std::optional<QString> offered_password_;
  // Serial number to the password its controller accepted in this session; memory only, so that a
  // controller that restarts is logged in again without asking.
  std::map<std::string, QString> session_passwords_;
  bool close_confirmed_ = false;
  JsHandler* js_handler_ = nullptr;
  QWebChannel* channel_ = nullptr;
  std::optional<Json> config_;
  QString save_name_;
  std::optional<state::StateIndex> state_index_;  // of config_
  std::deque<std::string> pending_state_lines_;
  // The last state line of each object, as the controller sent it: the support bundle's snapshot.
  std::map<std::int64_t, std::string> last_state_lines_;
  std::unique_ptr<HistoryKeeper> history_keeper_;
  QTimer sync_retry_;
  bool syncing_ = false;
  bool sync_again_ = false;
  std::string sync_shown_ = "off";
  bool state_decoding_scheduled_ = false;
  Json state_ = Json::object();
  QTimer state_update_debounce_timer_;
  std::unique_ptr<device::SessionRunner> runner_;
  session::Language language_ = session::Language::russian;
  int page_loads_ = 0;
  std::unique_ptr<FormWords> form_words_;
  // Qt's own words (the standard buttons, the file dialogs) in Russian; loaded once, installed while the
  // window speaks Russian.
  QTranslator qt_words_;
  bool qt_words_loaded_ = false;
  // Destroyed first (declared last): they call back into the window from their threads.
  std::unique_ptr<TrendReader> trend_reader_;
  // The document last handed to the page to copy from: which of its numbers were reals.
  Json copy_source_document_;
  std::unique_ptr<trends::Recorder> recorder_;
};

}  // namespace velk::app
