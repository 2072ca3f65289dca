// Trends: every state record that arrives and every event of the selected controller go to the trend
// store on the recorder's thread; the page's Trends view reads the store through the window on the
// reader's thread. The window itself never waits for the disk.
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>
#include <set>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/js_handler.h"
#include "app/main_window.h"
#include "app/script_calls.h"
#include "app/trend_reader.h"
#include "app/window_texts.h"
#include "app/window_words.h"
#include "device/trend_location.h"
#include "trends/recorder.h"

namespace velk::app {
namespace {

// The poll intervals the Trends view offers; anything else is the usual one.
constexpr int USUAL_POLL_SECONDS = 10;
const std::set<int> POLL_SECONDS = {2, 5, 10, 30, 60};

}  // namespace

void MainWindow::start_recording() {
  const std::filesystem::path file = device::trend_store_file();
  trends::RecorderOptions options;
  // A store that cannot be used is said once, in the journal; recording goes on where the store says.
  options.on_notice = [this](const trends::Notice& notice) {
    const QString text = QString::fromStdString(notice.text());
    QMetaObject::invokeMethod(
        this,
        [this, text] {
          log_event(say(Say::trends_notice, Language::russian) + text,
                    say(Say::trends_notice, Language::english) + text);
        },
        Qt::QueuedConnection);
  };
  recorder_ = std::make_unique<trends::Recorder>(file, options);
  trend_reader_ = std::make_unique<TrendReader>(file);
  connect(trend_reader_.get(), &TrendReader::ready, this,
          [this](int request, const QString& json) { answer_page(request, json); });
  connect(js_handler_, &JsHandler::trendSeriesRequested, trend_reader_.get(), &TrendReader::read_series);
  connect(js_handler_, &JsHandler::trendDataRequested, trend_reader_.get(), &TrendReader::read_data);
  connect(js_handler_, &JsHandler::pollIntervalRequested, this, [this](int seconds) {
    timer_.setInterval(1000 * (POLL_SECONDS.contains(seconds) ? seconds : USUAL_POLL_SECONDS));
  });
  connect(js_handler_, &JsHandler::saveTextRequested, this, &MainWindow::save_page_text);
  connect(js_handler_, &JsHandler::commandSent, this, [this](qint64 object, const QString& name) {
    record_event(trends::EventKind::command_sent, trends::command_detail(object, name.toStdString()));
  });
}

void MainWindow::record_event(trends::EventKind kind, const std::string& detail) {
  const std::string serial = port_serial();
  if (!recorder_ || serial.empty()) return;
  recorder_->record_event(trends::make_event(trends::now_millis(), serial, kind, detail));
}

void MainWindow::record_state(std::int64_t object, const Json& record) {
  const std::string serial = port_serial();
  if (recorder_ && !serial.empty()) recorder_->record(serial, object, record);
}

void MainWindow::record_names(const Json& document) {
  const std::string serial = port_serial();
  if (!recorder_ || serial.empty() || !document.is_object()) return;
  std::vector<trends::ObjectName> names;
  for (const auto& [type, objects] : document.items()) {
    if (!objects.is_array()) continue;
    for (const Json& object : objects) {
      if (!object.is_object() || !object.value("id", Json()).is_number_integer()) continue;
      const Json name = object.value("name", Json());
      if (name.is_string()) names.push_back({object["id"].get<std::int64_t>(), name.get<std::string>()});
    }
  }
  recorder_->record_names(serial, std::move(names));
}

void MainWindow::save_page_text(const QString& suggested_name, const QString& text) {
  const QString path = dialogs_.save_file_name(this, suggested_name);
  if (path.isEmpty() || !written_or_said_why(path, text.toUtf8())) return;
  log_said(Say::saved_to_file, QDir::toNativeSeparators(path));
}

}  // namespace velk::app
