#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWebChannel>
#include <QWebEngineView>
#include <exception>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/form_loader.h"
#include "app/form_words.h"
#include "app/history_keeper.h"
#include "app/js_handler.h"
#include "app/language_choice.h"
#include "app/page_call_queue.h"
#include "app/page_json.h"
#include "app/script_calls.h"
#include "app/trend_reader.h"
#include "app/web_page.h"
#include "app/window_texts.h"
#include "app/window_words.h"
#include "core/parser/config_document.h"
#include "core/parser/number_kinds.h"
#include "core/protocol/controller_texts.h"
#include "core/state/parse_state.h"
#include "core/state/state_error.h"
#include "core/text/cp1251.h"
#include "device/hid_backend.h"
#include "device/hotplug_watcher.h"
#include "device/my_worker.h"
#include "device/worker_thread.h"
#include "trends/recorder.h"

namespace velk::app {
namespace {

// How long one turn of the event loop may spend decoding state lines.
constexpr qint64 STATE_DECODING_SLICE_MS = 4;

}  // namespace

template <class T>
T* MainWindow::form_object(const char* name) {
  T* object = findChild<T*>(QString::fromLatin1(name));
  if (object == nullptr) throw FormError(std::string("the form has no ") + name + " of the kind it needs");
  return object;
}

MainWindow::MainWindow(Dialogs& dialogs, Resources resources, device::HidBackend* backend, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), resources_(std::move(resources)) {
  load_form_into(*this, resource_path(resources_, QStringLiteral("main.ui")));
  form_words_ = std::make_unique<FormWords>(*this);
  setWindowTitle(windowTitle() + PROGRAM_VERSION_SUFFIX);
  // The editor page lays out its header and its list beside a form down to this size.
  setMinimumSize(1024, 600);

  web_widget_ = form_object<QWebEngineView>("web_widget");
  auto* page = new WebPage(resources_.page_url, this);
  web_widget_->setPage(page);
  page_calls_ = new PageCallQueue(*page, this);

  connect(form_object<QPushButton>("loadConfigBtn"), &QPushButton::clicked, this,
          &MainWindow::loadConfigBtnClicked);
  connect(form_object<QPushButton>("saveConfigBtn"), &QPushButton::clicked, this,
          &MainWindow::saveConfigBtnClicked);
  connect(form_object<QAction>("loadFirmware"), &QAction::triggered, this, &MainWindow::onLoadFirmware);
  // F1 anywhere in the window; the page opens its manual.
  connect(form_object<QAction>("showHelp"), &QAction::triggered, this,
          [this] { run_script(QStringLiteral("(window.show_help || Object)()")); });
  connect(form_object<QAction>("saveConfigFromDevice"), &QAction::triggered, this, [this] {
    if (may_replace_document()) save_config_from_device();
  });
  // Reading replaces the page's document, writing may take it to a controller it did not come from:
  // the technician is asked first when that would lose or misplace something.
  connect(form_object<QPushButton>("loadFromUsb"), &QPushButton::clicked, this, [this] {
    if (may_replace_document()) loadFromUsbClicked();
  });
  connect(form_object<QPushButton>("saveToUsb"), &QPushButton::clicked, this, [this] {
    if (may_write_to_controller()) saveToUsbClicked();
  });
  connect(form_object<QPushButton>("updatePorts"), &QPushButton::clicked, this,
          &MainWindow::updatePortsCombo);
  auto* ports = form_object<QComboBox>("portSelection");
  ports->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  connect(ports, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &MainWindow::selectionChanged);

  set_port(QString());

  thread_ = new device::WorkerThread(this);
  backend_ = backend != nullptr ? backend : &device::default_backend();
  worker_ = std::make_unique<device::MyWorker>(backend_);
  worker_->set_port_source([this] { return port(); });
  worker_->moveToThread(thread_);
  qApp->installEventFilter(this);
  connect_device_signals();
  thread_->start();

  start_watching_controllers();
  updatePortsCombo();

  form_object<QProgressBar>("progressBar")->hide();

  timer_.setInterval(10000);
  connect(&timer_, &QTimer::timeout, this, &MainWindow::time);
  timer_.start();

  js_handler_ = new JsHandler(*thread_, *worker_, this);
  js_handler_->set_write_guard([this] { return may_write_to_controller(); });
  // A change would land in a configuration that is being replaced; the worker refuses too.
  js_handler_->set_refusal([this](session::Step step) {
    if (!session().transferring()) return false;
    session::Failure busy;
    busy.step = step;
    busy.problem = session::Problem::busy;
    report_failure(busy, false);
    return true;
  });
  connect(js_handler_, &JsHandler::languageChanged, this, [this](const QString& language) {
    set_language(language == QLatin1String("en") ? session::Language::english : session::Language::russian);
  });
  channel_ = new QWebChannel(this);
  channel_->registerObject(QStringLiteral("handler"), js_handler_);
  connect(js_handler_, &JsHandler::compareRequested, this, &MainWindow::compareRequested);
  start_recording();
  connect_copy();
  connect_papers();
  connect_history();
  connect(js_handler_, &JsHandler::applyRequested, this, &MainWindow::apply_requested);
  page->setWebChannel(channel_);
  connect(page, &QWebEnginePage::loadFinished, this, &MainWindow::on_page_loaded);
  // The web view's own menu (back, forward, reload, save page, view source) would reload the editor and
  // drop its document: an editor's menu is offered instead.
  web_widget_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(web_widget_, &QWidget::customContextMenuRequested, this, &MainWindow::web_view_menu);

  // The language chosen last: the window's texts now, the page's once it has loaded.
  set_language(remembered_language());

  web_widget_->load(resources_.page_url);

  config_.reset();
  state_ = Json::object();
  state_update_debounce_timer_.setSingleShot(true);
  state_update_debounce_timer_.setInterval(200);
  connect(&state_update_debounce_timer_, &QTimer::timeout, this, &MainWindow::send_state_to_ui);
}

void MainWindow::use_qt_words(bool russian) {
  if (russian && !qt_words_loaded_) qt_words_loaded_ = load_qt_russian(qt_words_);
  if (!qt_words_loaded_) return;
  if (russian) {
    QCoreApplication::installTranslator(&qt_words_);
  } else {
    QCoreApplication::removeTranslator(&qt_words_);
  }
}

void MainWindow::web_view_menu(const QPoint& where) {
  QWebEnginePage* page = web_widget_->page();
  QMenu menu(this);
  const std::pair<QWebEnginePage::WebAction, QString> actions[] = {
      {QWebEnginePage::Cut, say(Say::menu_cut, language_)},
      {QWebEnginePage::Copy, say(Say::menu_copy, language_)},
      {QWebEnginePage::Paste, say(Say::menu_paste, language_)},
      {QWebEnginePage::SelectAll, say(Say::menu_select_all, language_)},
  };
  for (const auto& [action, text] : actions) {
    QAction* item = menu.addAction(text);
    item->setObjectName(QStringLiteral("editorMenu%1").arg(static_cast<int>(action)));
    connect(item, &QAction::triggered, page, [page, action] { page->triggerAction(action); });
  }
  menu.exec(web_widget_->mapToGlobal(where));
}

void MainWindow::on_page_loaded(bool ok) {
  if (!ok || ++page_loads_ == 1) return;
  // Loaded anew, the page shows no document: nothing it could hand back may reach a controller.
  qInfo("the editor page was loaded again; its document is gone");
  config_.reset();
  state_index_.reset();
  last_state_lines_.clear();
  run_session(session::event::DocumentClosed{});
}

MainWindow::~MainWindow() {
  hotplug_->stop();
  // The worker may be running a job: the thread must be finished before the worker goes.
  thread_->stop_now();
  thread_->wait();
}

void MainWindow::run_script(const QString& script) {
  page_calls_->run(script);
}

void MainWindow::loadConfigBtnClicked() {
  qInfo("loadConfigBtnClicked");
  if (!may_replace_document()) return;
  const QString path = dialogs_.open_file_name(this);
  if (path.isEmpty()) return;
  open_config_file(path);
}

bool MainWindow::passConfigInJS(const QString& content) {
  Json document;
  try {
    document = parser::config_dict_from_text(content.toStdString()).document;
  } catch (const std::exception& e) {
    // The failure's text quotes the line, which may hold a password: it stays out of the log, and
    // goes only to the technician, behind the box's details.
    qInfo("configuration text not converted");
    dialogs_.show_message(this, ERROR_CAPTION, say(Say::config_unreadable, language_), QString(),
                          QString::fromStdString(e.what()));
    return false;
  }
  load_into_page(std::move(document));
  return true;
}

void MainWindow::saveConfigBtnClicked() {
  qInfo("saveConfigBtnClicked");
  ask_page_for_config(&MainWindow::saveConfig2File);
}

void MainWindow::ask_page_for_config(void (MainWindow::*handler)(const Json&)) {
  const QPointer<MainWindow> self(this);
  page_calls_->run(save_config_script(), [self, handler](const QVariant& result) {
    if (self) (self.data()->*handler)(json_from_script_result(result));
  });
}

bool MainWindow::shown_page_error(const Json& result) {
  if (!result.is_string()) return false;
  showMessage(ERROR_CAPTION, QString::fromStdString(result.get<std::string>()));
  return true;
}

void MainWindow::saveConfig2File(const Json& result) {
  save_to_file(result);
}

bool MainWindow::save_to_file(const Json& result) {
  if (shown_page_error(result) || !result.is_array() || result.empty()) return false;

  const std::optional<QByteArray> converted = config_bytes_of(result[0]);
  if (!converted) return false;
  const QByteArray& bytes = *converted;
  const QString path = dialogs_.save_file_name(this, save_name_);
  if (path.isEmpty()) return false;
  qInfo("saving the configuration to %s: %lld bytes", qUtf8Printable(path),
        static_cast<long long>(bytes.size()));
  if (!written_or_said_why(path, bytes)) return false;
  save_name_ = QFileInfo(path).fileName();
  run_script(mark_saved_script());
  const QString shown = QDir::toNativeSeparators(path);
  log_said(Say::saved_to_file, shown);
  dialogs_.show_message(this, CONFIRMATION_CAPTION, say(Say::settings_saved, language_),
                        QDir::toNativeSeparators(path), QString());
  return true;
}

bool MainWindow::written_or_said_why(const QString& path, const QByteArray& bytes) {
  try {
    write_file_atomically(path, bytes);
    return true;
  } catch (const FileError& e) {
    showMessage(ERROR_CAPTION,
                say(Say::cannot_write_file, language_).arg(path, QString::fromStdString(e.what())));
    return false;
  }
}

std::optional<QByteArray> MainWindow::config_bytes_of(const Json& document) {
  try {
    // The page keeps one kind of number: a real it was given (25.0) comes back whole (25).
    if (!config_) return config_file_bytes(document);
    Json restored = document;
    parser::restore_number_kinds(*config_, restored);
    parser::restore_counter_order(*config_, restored);
    return config_file_bytes(restored);
  } catch (const text::EncodingError& e) {
    showMessage(ERROR_CAPTION,
                say(Say::not_in_windows_1251, language_).arg(QString::fromStdString(e.what())));
  } catch (const std::exception& e) {
    showMessage(ERROR_CAPTION, say(Say::cannot_convert, language_).arg(QString::fromStdString(e.what())));
  }
  return std::nullopt;
}

void MainWindow::store_state(std::int64_t object_id, const Json& record) {
  state_[std::to_string(object_id)] = record;
  state_update_debounce_timer_.start();
}

void MainWindow::send_state_to_ui() {
  run_script(load_state_script(state_));
}

void MainWindow::on_config_processing_failed(const QString& error) {
  run_script(log_message_script(error.toStdString()));
}

void MainWindow::log_event(const QString& russian, const QString& english) {
  run_script(log_event_script(russian.toStdString(), english.toStdString()));
}

void MainWindow::on_text_message_received(const QString& text) {
  // The controller's answer to a login; never a state line.
  if (text.startsWith(QLatin1String(protocol::LOGIN_ANSWER))) {
    on_login_answer(text);
    return;
  }
  if (!config_) return;
  // A poll brings a burst of lines, all delivered in one go: they are decoded a slice at a time so
  // that the window keeps turning while a large installation reports.
  pending_state_lines_.push_back(text.toStdString());
  if (!state_decoding_scheduled_) {
    state_decoding_scheduled_ = true;
    QTimer::singleShot(0, this, &MainWindow::decode_pending_states);
  }
}

void MainWindow::decode_pending_states() {
  state_decoding_scheduled_ = false;
  QElapsedTimer slice;
  slice.start();
  while (!pending_state_lines_.empty() && slice.elapsed() < STATE_DECODING_SLICE_MS) {
    const std::string line = std::move(pending_state_lines_.front());
    pending_state_lines_.pop_front();
    if (!state_index_) continue;
    try {
      if (auto decoded = state::parse_state(*state_index_, line)) {
        store_state(decoded->object_id, decoded->record);
        record_state(decoded->object_id, decoded->record);
        last_state_lines_[decoded->object_id] = line;
      }
    } catch (const state::StateError& e) {
      qInfo("state line not decoded: %s", e.what());
    }
  }
  if (!pending_state_lines_.empty()) {
    state_decoding_scheduled_ = true;
    QTimer::singleShot(0, this, &MainWindow::decode_pending_states);
  }
}

void MainWindow::showMessage(const QString& caption, const QString& message) {
  dialogs_.show_message(this, caption, message);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!may_replace_document()) {
    event->ignore();
    return;
  }
  // Leaving in the middle of a write would leave the controller with half a file.
  const device::TransferMode mode = worker_->transfer_mode();
  // Leaving in the middle of a write would leave the controller with half a file.
  if ((mode == device::SAVE_TO || mode == device::PROGRAM_FIRMWARE) &&
      !dialogs_.ask_yes_no(this, CONFIRMATION_CAPTION, say(Say::close_during_write, language_))) {
    event->ignore();
    return;
  }
  hotplug_->stop();
  thread_->stop_now();
  QMainWindow::closeEvent(event);
}

}  // namespace velk::app
