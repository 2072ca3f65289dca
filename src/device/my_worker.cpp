/*
 * Holds the connection to one controller, sends it text commands and cuts the bytes it returns
 * into messages. Jobs turn page input into texts, and each text is framed and sent under the
 * worker lock; input reports arrive through receiveData, which takes the same lock, collects them
 * in recv_buff and hands on every message it can decode. The lock covers the device, its framing
 * variant and the receive buffer together. It is not recursive, so a method that takes it must not
 * be called by one that holds it.
 */
#include "device/my_worker.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "core/protocol/controller_texts.h"
#include "core/protocol/frame.h"
#include "core/protocol/hid_reports.h"
#include "core/protocol/message_errors.h"
#include "core/protocol/text_messages.h"
#include "core/state/commands.h"
#include "core/state/page_jobs.h"
#include "core/text/json_writer.h"
#include "device/transport.h"

namespace velk::device {

MyWorker::MyWorker(HidBackend* backend) : backend_(backend != nullptr ? *backend : default_backend()) {
  // Failures travel to the window through queued connections.
  qRegisterMetaType<session::Failure>();
}

// The watchdog is joined first, with the lock released so that it can still take it. Closing the
// device then waits for the reader thread, so no report arrives once the members are being
// destroyed.
MyWorker::~MyWorker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  watchdog_wake_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  disconnectFromDevice();
}

void MyWorker::set_port_source(std::function<QString()> port) {
  port_ = std::move(port);
}

void MyWorker::set_device_lookup(DeviceLookup lookup) {
  lookup_ = std::move(lookup);
}

void MyWorker::report(session::Step step, session::Problem problem, std::string detail) {
  session::Failure failure;
  failure.step = step;
  failure.problem = problem;
  failure.detail = std::move(detail);
  report(failure);
}

void MyWorker::report(const session::Failure& failure) {
  emit failed(failure);
}

// The caller holds the worker lock. The frame is built before the device is checked, so a message
// that does not fit fails as such even when nothing is connected.
void MyWorker::send_frame(const protocol::Message& message) {
  const protocol::Bytes frame = message.to_binary(use_standard);
  if (!device) throw NotConnectedError();
  send_message(*device, frame, use_standard);
}

void MyWorker::connect2Device() {
  connect2Entry(port_ ? port_() : QString());
}

// The old connection is closed before anything else can fail, so an empty entry simply
// disconnects, and a serial number that is not found leaves the worker without a device and
// without a report. If the window moved on from "a#1" to "b#2", the job for "a#1" returns before
// it touches the connection.
void MyWorker::connect2Entry(const QString& port) {
  if (port_ && port_() != port) return;
  disconnectFromDevice();
  if (port.isEmpty()) return;
  try {
    const std::string serial = serial_of_port(port.toStdString());
    const auto info = lookup_ ? lookup_(serial) : get_device_by_serial(backend_, serial);
    if (!info) return;
    // Opening may wait for the host interface; the worker lock stays free meanwhile.
    auto opened = backend_.open(
        *info, [this](protocol::ByteView report) { receiveData(report); },
        [this, port](const std::string& what) {
          qInfo("device lost: %s", what.c_str());
          {
            // This runs outside the job that opened the device, so the running transfer may only
            // be looked at under the lock.
            const std::lock_guard lock(mutex_);
            // Outside a transfer the window hears of it through device_lost and shows the link as
            // gone; a controller that reboots is no failure.
            if (transfer_) apply(transfer_->on_lost(what));
          }
          emit device_lost(port);
        });
    {
      // The device and its framing variant change under one lock, because sending and receiving
      // both read them as a pair. Clearing the buffer keeps half a frame from the previous
      // controller from being joined to the first bytes that follow.
      const std::lock_guard lock(mutex_);
      device = std::move(opened);
      use_standard = info->vendor_id == mbed_vendor_id_T591;
      recv_buff.clear();
    }
    // Both signals go out before the lock is taken again. If the request below fails, unwinding
    // releases the lock before the catch block reports it as a connect failure, and the device
    // stays held.
    emit device_is_ready();
    emit device_connected(port);
    const std::lock_guard lock(mutex_);
    send_frame(protocol::TextMessage(protocol::ALL_STATES_REQUEST));
  } catch (const std::exception& e) {
    report(session::Step::connect, session::Problem::other, e.what());
  }
}

void MyWorker::disconnectFromDevice() {
  std::unique_ptr<HidDevice> closing;
  {
    // Only the pointer is moved out under the lock; from here on other jobs see no device and
    // report not_connected.
    const std::lock_guard lock(mutex_);
    closing = std::move(device);
  }
  // Closing waits for the reader thread, which may be waiting for the worker lock.
  if (closing) closing->close();
}

// Goes straight to sendCommand2Device, so unlike the page's jobs it is not refused while a
// transfer runs.
void MyWorker::sendServicePassword(const QString& password) {
  sendCommand2Device(protocol::LOGIN + password.toStdString());
}

void MyWorker::request_all_states() {
  qInfo("GETTING STATES");
  const std::lock_guard lock(mutex_);
  // A transfer's frame may be half received: clearing now would cost it a packet.
  if (!transfer_running()) recv_buff.clear();
  try {
    send_frame(protocol::TextMessage(protocol::ALL_STATES_REQUEST));
  } catch (const NotConnectedError&) {
    report(session::Step::send_text, session::Problem::not_connected);
  } catch (const std::exception& e) {
    report(session::Step::send_text, session::Problem::other, e.what());
  }
}

// Reads only the atomic state, so the page jobs can call it without holding the worker lock.
bool MyWorker::refused_during_transfer(session::Step step) {
  if (!transfer_running()) return false;
  report(step, session::Problem::busy);
  return true;
}

void MyWorker::sendCommand(const Json& cmd) {
  if (refused_during_transfer(session::Step::command)) return;
  std::vector<std::string> texts;
  try {
    const state::PageCommand command = state::page_command_of(cmd);
    // The arguments stay out of the log: a synchronised object can carry a password.
    qInfo("command received from JS: %lld %s", static_cast<long long>(command.object_id),
          command.name.c_str());
    texts = state::to_command_texts(command.name, command.object_id, command.args);
  } catch (const std::exception& e) {
    report(session::Step::command, session::Problem::bad_input, e.what());
    return;
  }
  // Each call takes the worker lock for itself, so it must not be held here, and received reports
  // can be handled between two texts. A failed text does not stop the next: three texts without a
  // controller give three not_connected reports.
  for (const std::string& text : texts) sendCommand2Device(text);
}

void MyWorker::changeObjects(const Json& cmdsArgs, const Json& counter) {
  if (refused_during_transfer(session::Step::change_objects)) return;
  std::vector<std::string> texts;
  try {
    texts = state::object_change_texts(cmdsArgs, counter);
  } catch (const std::exception& e) {
    report(session::Step::change_objects, session::Problem::bad_input, e.what());
    return;
  }
  for (const std::string& text : texts) sendCommand2Device(text);
}

void MyWorker::removeObjects(const Json& objects2Remove) {
  if (refused_during_transfer(session::Step::remove_objects)) return;
  std::vector<std::string> texts;
  try {
    texts = state::removal_texts(objects2Remove);
  } catch (const std::exception& e) {
    report(session::Step::remove_objects, session::Problem::bad_input, e.what());
    return;
  }
  for (const std::string& text : texts) sendCommand2Device(text);
}

void MyWorker::sendCommand2Device(const std::string& cmd_text) {
  const std::lock_guard lock(mutex_);
  try {
    send_frame(protocol::TextMessage(cmd_text));
  } catch (const NotConnectedError&) {
    report(session::Step::send_text, session::Problem::not_connected);
  } catch (const std::exception& e) {
    report(session::Step::send_text, session::Problem::other, e.what());
  }
}

void MyWorker::applyObjects(const Json& removed_ids, const Json& changes, const Json& counter,
                            session::Ticket ticket) {
  // Reports through transfer_abandoned although no file transfer ran, because that signal carries
  // the ticket back. It is emitted with the worker lock held, so a directly connected slot that
  // called a locking method would deadlock; queued connections avoid that.
  const auto not_sent = [&](session::Problem problem, std::string detail, session::Outcome outcome) {
    session::Failure failure;
    failure.step = session::Step::change_objects;
    failure.problem = problem;
    failure.detail = std::move(detail);
    failure.outcome = outcome;
    emit transfer_abandoned(failure, ticket);
  };
  // Held until the last line has gone, so no other text gets between the lines and the device and
  // its framing cannot change after the frames are built.
  const std::lock_guard lock(mutex_);
  if (transfer_running()) {
    not_sent(session::Problem::busy, {}, session::Outcome::unchanged);
    return;
  }
  // Every frame is built before the first goes: a line that cannot be encoded or does not fit sends none.
  std::vector<protocol::Bytes> frames;
  try {
    // Anything but a filled array means there is nothing to remove. Removal lines come first, then
    // the lines made from the changes and the counter.
    std::vector<std::string> texts = removed_ids.is_array() && !removed_ids.empty()
                                         ? state::removal_texts(removed_ids)
                                         : std::vector<std::string>();
    for (std::string& text : state::object_change_texts(changes, counter)) texts.push_back(std::move(text));
    for (const std::string& text : texts)
      frames.push_back(protocol::TextMessage(text).to_binary(use_standard));
  } catch (const std::exception& e) {
    not_sent(session::Problem::bad_input, e.what(), session::Outcome::unchanged);
    return;
  }
  if (!device) {
    not_sent(session::Problem::not_connected, {}, session::Outcome::unchanged);
    return;
  }
  // The object lines are logged cut after their "=", and only their count otherwise.
  qInfo("APPLY OBJECTS: %zu lines", frames.size());
  // The index doubles as the number of frames already sent. If the third of five fails, sent is 2
  // and the outcome is objects_partly_sent; if the first fails, it is 0 and the outcome is
  // unchanged. The remaining lines are not tried.
  for (std::size_t sent = 0; sent < frames.size(); ++sent) {
    try {
      send_message(*device, frames[sent], use_standard);
    } catch (const std::exception& e) {
      not_sent(session::Problem::gone, e.what(),
               sent == 0 ? session::Outcome::unchanged : session::Outcome::objects_partly_sent);
      return;
    }
  }
  emit objects_sent(ticket);
}

void MyWorker::logSMTH(const Json& value) {
  const std::string text = text::to_compact_json(value) + "\n";
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
}

// A report need not end where a frame ends: incomplete bytes stay in recv_buff until later reports
// complete them. After an undecodable frame the loop starts again on what is left, so messages
// behind it in the same report are still handled.
void MyWorker::receiveData(protocol::ByteView data) {
  const std::lock_guard lock(mutex_);
  protocol::append_report_data(recv_buff, data);
  for (;;) {
    try {
      for (const auto& message : protocol::extractAllInPlace(recv_buff, use_standard))
        handle_received(*message);
      return;
    } catch (const protocol::MessageError&) {
      // Some frame cannot be decoded: the good ones before it still count, then it goes.
      take_until_failure();
    }
  }
}

// Any message counts as a sign of life, so the time-out measures silence and not the length of the
// transfer. With 5000 ms, a message that arrives after 4 s moves the deadline to 9 s.
void MyWorker::handle_received(const protocol::Message& message) {
  if (transfer_running()) deadline_ = std::chrono::steady_clock::now() + timeout_;
  processMessage(message);
}

// Takes one message at a time, so those ahead of the bad frame are handled before the error comes
// up. Then the bad frame is logged and skipped.
void MyWorker::take_until_failure() {
  for (;;) {
    std::unique_ptr<protocol::Message> message;
    try {
      auto extracted = protocol::extractFromBinary(recv_buff, use_standard);
      // The buffer moves past the message before it is handled, so the same bytes are not decoded
      // twice.
      recv_buff = std::move(extracted.rest);
      message = std::move(extracted.message);
    } catch (const protocol::MessageError& e) {
      const std::string text =
          std::string("receiveData ") + (*e.what() != '\0' ? e.what() : std::string(e.kind()));
      std::printf("%s\n", text.c_str());
      std::fflush(stdout);
      protocol::skip_to_next_frame(recv_buff);
      return;
    }
    if (!message) return;
    handle_received(*message);
  }
}

}  // namespace velk::device
