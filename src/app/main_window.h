#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/resources.h"
#include "core/state/parse_state.h"
#include "core/text/json.h"

class QCloseEvent;
class QWebChannel;
class QWebEngineView;

namespace velk::device {
class HidBackend;
class HotplugWatcher;
class MyWorker;
class WorkerThread;
}  // namespace velk::device

namespace velk::app {

class Dialogs;
class JsHandler;
class PageCallQueue;

// The link to the selected controller, as the page's header shows it.
enum class Link { none, disconnected, connected, logged_in };

// Where the page's document came from, as the page's header shows it.
struct DocumentSource {
  enum class Kind { none, file, controller };
  Kind kind = Kind::none;
  QString path;        // of a file
  std::string serial;  // of a controller
  QDateTime time;      // when it was read from or written to the controller
};

// The serial number of a port entry; empty when the entry has none.
std::string serial_of(const QString& entry);

// The window from "main.ui" with the editor page. Works as a configuration-file editor on its own;
// the device controls are there and stay inert until a controller can be connected.
class MainWindow : public QMainWindow {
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
  const DocumentSource& document_source() const { return source_; }

  // What "Открыть файл…" does once a file is chosen; dropped files come here too.
  void open_config_file(const QString& path);
  // Asks the page; false without a document, true when a loaded page does not answer in time.
  bool page_has_unsaved_changes();
  // Before the page's document is replaced or left: "Сохранить / Не сохранять / Отмена" when it has
  // unsaved edits. True when the action may go on.
  bool may_replace_document();
  // Before the page's document goes to the selected controller: asks when it came from another
  // controller or from a file. True when it may be written.
  bool may_write_to_controller();

  void passConfigInJS(const QString& content);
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
  void on_config_loaded(const QByteArray& bytes);
  void saveToUsbClicked();
  void on_config_saved();
  void onLoadFirmware();
  void initProgressbar(double total);
  void on_firmware_is_programmed();
  void save_config_from_device();
  void on_transfer_abandoned(const QString& report);
  // Writes a backup of the selected controller back to it, through the same safe save.
  void restore_from_backup();
  void cancel_transfer();
  bool transfer_running() const { return transfer_running_; }

  // Controllers that come and go: the watcher's listings, a connection made or lost, a login answered.
  void on_ports_listed(const QStringList& ports);
  void on_device_connected(const QString& entry);
  void on_device_lost(const QString& entry);
  // The page's compare view: its document against the controller's file or a file on the PC.
  void compareRequested(const QVariant& pageDocument, bool withController);
  // The page's Apply: object removals and changes sent as lines, guarded like a write of the whole file.
  void apply_requested(const QVariant& removedIds, const QVariant& changes, const QVariant& counter);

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
  void start_watching_controllers();
  // The entry chosen in the list, once unsaved edits are dealt with; a cancel puts the list back.
  void choose_port(const QString& entry);
  // One connection for a burst of selection changes: the entry selected once the burst is over.
  void queue_connection();
  void set_link(Link link);
  void ask_login(bool denied);
  void on_login_answer(const QString& text);
  void watch_document_sources();
  void set_source(DocumentSource source);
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
  void end_saving_to_file();
  void decode_pending_states();
  // While a transfer runs, nothing that starts another or talks to the controller can be clicked.
  void begin_transfer();
  void end_transfer();
  void update_transfer_controls();
  // Shows the page what changes from `other` to the page's document; false when `other_text` is no
  // configuration (said in an "Error" box).
  bool show_comparison(const std::string& other_text, const Json& page_document, const QString& title);
  void compared_with_controller(const QByteArray& bytes);
  void show_entries(const QString& entries, const QString& title);
  // The configuration text of a file (UTF-8 or Windows-1251); none when it cannot be read, which an
  // "Error" box has said.
  std::optional<std::string> config_text_or_said_why(const QString& path);
  std::string port_serial() const;  // of the selected controller; empty when none
  // The guarded save stopped: the controller's file changed since the page's document was read from it.
  void on_controller_changed_since_read(const QString& entries);
  void end_comparing_with_controller();
  // The page's Apply, step by step: the controller's file read and compared with the one the page's
  // document came from, the lines sent, the file read again as what the next write is compared with.
  struct ObjectsToApply {
    Json removed_ids;
    Json changes;
    Json counter;
  };
  void checked_before_apply(const QByteArray& bytes);
  void send_objects(const ObjectsToApply& objects);
  void answer_apply(bool sent);
  void end_apply_read();

  Dialogs& dialogs_;
  Resources resources_;
  QWebEngineView* web_widget_ = nullptr;
  device::HidBackend* backend_ = nullptr;
  mutable std::mutex port_mutex_;
  QString port_;
  QStringList all_velk_ports_;
  QTimer timer_;
  bool device_ready_ = false;
  bool transfer_running_ = false;
  // The page's commands that go to the controller once the save they came with is done.
  std::vector<Json> commands_after_save_;
  QMetaObject::Connection save_file_on_ready_;
  QMetaObject::Connection save_file_on_failed_;
  device::WorkerThread* thread_ = nullptr;
  std::unique_ptr<device::MyWorker> worker_;
  PageCallQueue* page_calls_ = nullptr;
  std::unique_ptr<device::HotplugWatcher> hotplug_;
  Link link_ = Link::none;
  bool connection_queued_ = false;
  bool reconnect_wanted_ = false;
  bool login_again_ = false;
  std::optional<QString> offered_password_;
  // Serial number to the password its controller accepted in this session; memory only, so that a
  // controller that restarts is logged in again without asking.
  std::map<std::string, QString> session_passwords_;
  DocumentSource source_;
  DocumentSource next_source_;    // of the document that passConfigInJS shows next
  std::string confirmed_target_;  // the controller that the source's document may go to unasked
  bool close_confirmed_ = false;
  JsHandler* js_handler_ = nullptr;
  QWebChannel* channel_ = nullptr;
  std::optional<Json> config_;
  QString save_name_;
  std::optional<state::StateIndex> state_index_;  // of config_
  std::deque<std::string> pending_state_lines_;
  bool state_decoding_scheduled_ = false;
  Json state_ = Json::object();
  QTimer state_update_debounce_timer_;
  // The page's document while the controller's file is read to compare with it: that file then
  // goes to the comparison, not into the page.
  std::optional<Json> compare_document_;
  // The controller's file as the page's document was last read from it or written to it, with the
  // controller's serial: a write is stopped when the controller's file is no longer this one.
  std::optional<std::pair<std::string, QByteArray>> controller_file_;
  QByteArray page_write_;  // the page's document being written, kept for an overwrite after the question
  QMetaObject::Connection compare_on_failed_;
  // The page's Apply while the controller's file is read before it; its answer is still owed to the page.
  std::optional<ObjectsToApply> apply_check_;
  // The controller's file is being read after an Apply, to become `controller_file_`.
  bool apply_rebase_ = false;
  QMetaObject::Connection apply_read_failed_;
};

}  // namespace velk::app
