#pragma once

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>

#include "app/resources.h"
#include "core/text/json.h"

class QCloseEvent;
class QWebChannel;
class QWebEngineView;

namespace velk::device {
class FrameSink;
class MyWorker;
class WorkerThread;
}  // namespace velk::device

namespace velk::app {

class Dialogs;
class JsHandler;

// The window from "main.ui" with the editor page. Works as a configuration-file editor on its own;
// the device controls are there and stay inert until a controller can be connected.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `sink` receives the worker's frames; without one every text is reported as not sent. Fails with
  // FormError when the form cannot be loaded or lacks an object the window needs.
  MainWindow(Dialogs& dialogs, Resources resources, device::FrameSink* sink = nullptr,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  QWebEngineView& web_widget() const { return *web_widget_; }
  const std::optional<Json>& config() const { return config_; }
  // Object id in decimal to the latest state record, in the order of first insertion.
  const Json& state() const { return state_; }
  device::MyWorker& worker() const { return *worker_; }

  void passConfigInJS(const QString& content);
  // What the page's save_config returned: a [document, commands] list, an error text or anything else.
  void saveConfig2File(const Json& result);
  // Stores the record and pushes the whole map to the page once the burst of records is over.
  void store_state(std::int64_t object_id, const Json& record);

 public slots:
  void loadConfigBtnClicked();
  void saveConfigBtnClicked();
  void send_state_to_ui();
  void on_config_processing_failed(const QString& error);
  void on_text_message_received(const QString& text);
  void showMessage(const QString& caption, const QString& message);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  template <class T>
  T* form_object(const char* name);
  void run_script(const QString& script);

  Dialogs& dialogs_;
  Resources resources_;
  QWebEngineView* web_widget_ = nullptr;
  QString port_;
  device::WorkerThread* thread_ = nullptr;
  std::unique_ptr<device::MyWorker> worker_;
  JsHandler* js_handler_ = nullptr;
  QWebChannel* channel_ = nullptr;
  std::optional<Json> config_;
  Json state_ = Json::object();
  QTimer state_update_debounce_timer_;
};

}  // namespace velk::app
