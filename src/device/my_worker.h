#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <string_view>

#include "core/text/json.h"
#include "device/frame_sink.h"

namespace velk::device {

// The object that talks to the controller. Its jobs run on the job thread; it reports to the window
// only through its signals, which the window connects queued.
class MyWorker : public QObject {
  Q_OBJECT

 public:
  // Without a sink every text fails as "not connected" and is reported, never silently dropped.
  explicit MyWorker(FrameSink* sink = nullptr);

  // Jobs of the page. Each validates all of its input before the first text goes out, so a bad
  // element never leaves the controller with half a change.
  void sendCommand(const Json& cmd);
  void changeObjects(const Json& cmdsArgs, const Json& counter);
  void removeObjects(const Json& objects2Remove);

  // Sends one text; a failure is reported and the caller goes on with its next text.
  void sendCommand2Device(const std::string& cmd_text);

  void logSMTH(const Json& value);

 signals:
  void device_is_ready();
  void config_is_ready(const QByteArray& data);
  void config_is_saved();
  void init_progressbar(double total);
  void set_progressbar_value(double value);
  void hide_progressbar();
  void firmware_is_programmed();
  void text_message_received(const QString& text);
  void failed(const QString& report);

 private:
  void report(std::string_view prefix, std::string_view what);

  FrameSink* sink_;
  bool use_standard_ = false;
};

// Failure prefixes: the step that failed, as the page's log shows it.
inline constexpr std::string_view SEND_TEXT_MESSAGE = "SEND TEXT MESSAGE: ";
inline constexpr std::string_view SEND_COMMAND = "SEND COMMAND: ";
inline constexpr std::string_view CHANGE_OBJECTS = "CHANGE OBJECTS: ";
inline constexpr std::string_view REMOVE_OBJECTS = "REMOVE OBJECTS: ";

}  // namespace velk::device
