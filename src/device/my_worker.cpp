#include "device/my_worker.h"

#include <QtGlobal>
#include <cstdio>
#include <exception>
#include <string>

#include "core/protocol/text_messages.h"
#include "core/state/commands.h"
#include "core/text/json_writer.h"
#include "device/page_jobs.h"

namespace velk::device {

MyWorker::MyWorker(FrameSink* sink) : sink_(sink) {}

void MyWorker::report(std::string_view prefix, std::string_view what) {
  std::string text(prefix);
  text += what;
  emit failed(QString::fromStdString(text));
}

void MyWorker::sendCommand(const Json& cmd) {
  std::vector<std::string> texts;
  try {
    const PageCommand command = page_command_of(cmd);
    // The arguments stay out of the log: a synchronised object can carry a password.
    qInfo("command received from JS: %lld %s", static_cast<long long>(command.object_id),
          command.name.c_str());
    texts = state::to_command_texts(command.name, command.object_id, command.args);
  } catch (const std::exception& e) {
    report(SEND_COMMAND, e.what());
    return;
  }
  for (const std::string& text : texts) sendCommand2Device(text);
}

void MyWorker::changeObjects(const Json& cmdsArgs, const Json& counter) {
  std::vector<std::string> texts;
  try {
    texts = object_change_texts(cmdsArgs, counter);
  } catch (const std::exception& e) {
    report(CHANGE_OBJECTS, e.what());
    return;
  }
  for (const std::string& text : texts) sendCommand2Device(text);
}

void MyWorker::removeObjects(const Json& objects2Remove) {
  std::vector<std::string> texts;
  try {
    texts = removal_texts(objects2Remove);
  } catch (const std::exception& e) {
    report(REMOVE_OBJECTS, e.what());
    return;
  }
  for (const std::string& text : texts) sendCommand2Device(text);
}

void MyWorker::sendCommand2Device(const std::string& cmd_text) {
  try {
    const protocol::TextMessage message(cmd_text);
    const protocol::Bytes frame = message.to_binary(use_standard_);
    if (sink_ == nullptr) throw NotConnectedError();
    sink_->send_message(message, frame);
  } catch (const std::exception& e) {
    report(SEND_TEXT_MESSAGE, e.what());
  }
}

void MyWorker::logSMTH(const Json& value) {
  const std::string text = text::to_compact_json(value) + "\n";
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace velk::device
