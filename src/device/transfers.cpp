// The file transfers of the device worker: FileTransfer decides every step; here its requests go out,
// its events become signals, and the backup it reads is kept on disk before anything is changed.
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <cstdio>

#include "core/protocol/messages.h"
#include "core/text/json_writer.h"
#include "device/backups.h"
#include "device/history_records.h"
#include "device/my_worker.h"
#include "session/failure_words.h"

namespace velk::device {
namespace {

using namespace velk::protocol;

TransferMode mode_of(FileTransfer::Kind kind) {
  switch (kind) {
    case FileTransfer::Kind::load:
      return LOAD_FROM;
    case FileTransfer::Kind::save:
      return SAVE_TO;
    case FileTransfer::Kind::firmware:
      return PROGRAM_FIRMWARE;
  }
  return IDLE;
}

QByteArray qbytes(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

Bytes bytes_of(const QByteArray& bytes) {
  return Bytes(bytes.begin(), bytes.end());
}

BackupReason backup_reason(session::ChangeKind kind) {
  switch (kind) {
    case session::ChangeKind::write:
      return BackupReason::write;
    case session::ChangeKind::restore:
      return BackupReason::restore;
    case session::ChangeKind::firmware:
      return BackupReason::firmware;
  }
  return BackupReason::unknown;
}

// The version a backup is recorded as: taken before a write or a restore, the controller's configuration
// as it was (backup); taken before an installation, the configuration the controller held when its
// firmware was replaced (firmware), which the installation itself leaves as it is.
history::Action backup_action(session::ChangeKind kind) {
  return kind == session::ChangeKind::firmware ? history::Action::firmware : history::Action::backup;
}

session::Step save_step(session::ChangeKind kind) {
  return kind == session::ChangeKind::restore ? session::Step::restore : session::Step::write_config;
}

}  // namespace

void MyWorker::set_transfer_timeout(std::chrono::milliseconds timeout) {
  const std::lock_guard lock(mutex_);
  timeout_ = timeout;
}

void MyWorker::set_backups(bool enabled) {
  const std::lock_guard lock(mutex_);
  backups_ = enabled;
}

void MyWorker::set_history(bool enabled) {
  const std::lock_guard lock(mutex_);
  history_ = enabled;
}

void MyWorker::record_history() {
  std::vector<HistoryRecord> records = std::move(history_records_);
  history_records_.clear();
  if (!history_) return;
  bool written = false;
  for (const HistoryRecord& record : records) {
    const bool made = record_in_history(record.serial, record.bytes, record.action).has_value();
    written =
        written ||
        (made && (record.action == history::Action::write || record.action == history::Action::restore));
  }
  // Only now is the written version in the history: sharing it must not start before.
  if (written) emit written_version_recorded();
}

bool MyWorker::refuse_second_transfer(session::Step step, session::Ticket ticket) {
  if (!transfer_running()) return false;
  session::Failure failure;
  failure.step = step;
  failure.problem = session::Problem::busy;
  emit transfer_abandoned(failure, ticket);
  return true;
}

void MyWorker::start_transfer(FileTransfer transfer, session::Ticket ticket, session::ChangeKind kind) {
  recv_buff.clear();
  backup_path_.clear();
  backup_missing_ = false;
  history_records_.clear();
  transfer_serial_ = device ? QString::fromStdString(device->info().serial_number) : QString();
  transfer_ = std::move(transfer);
  ticket_ = ticket;
  change_kind_ = kind;
  state_ = mode_of(transfer_->kind());
  transfer_started_ = true;
  deadline_ = std::chrono::steady_clock::now() + timeout_;
  if (!watchdog_.joinable()) watchdog_ = std::thread([this] { watch_transfers(); });
  watchdog_wake_.notify_all();
  apply(transfer_->start());
}

// Carries out one step of the transfer, in the order the step gives: the backup before any request
// that changes the controller, then the requests, then the events. Whatever happens, the transfer is
// either still waiting for the controller or over afterwards.
void MyWorker::apply(TransferStep step) {
  if (!transfer_) return;
  if (step.backup && backups_) {
    if (!*step.backup) {
      backup_missing_ = true;
      emit backup_taken(QString(), ticket_);
    } else {
      const QString serial = device ? QString::fromStdString(device->info().serial_number) : QString();
      try {
        backup_path_ = write_backup(serial, qbytes(**step.backup), backup_reason(change_kind_));
      } catch (const std::exception& e) {
        // Without its backup the controller is not touched.
        session::Failure failure;
        failure.problem = session::Problem::backup_failed;
        failure.detail = e.what();
        failure.step = transfer_->kind() == FileTransfer::Kind::firmware ? session::Step::install_firmware
                                                                         : save_step(change_kind_);
        abandon_transfer(failure);
        return;
      }
      qInfo("backup: %s", qUtf8Printable(backup_path_));
      history_records_.push_back({serial, qbytes(**step.backup), backup_action(change_kind_)});
      emit backup_taken(backup_path_, ticket_);
    }
  }
  if (step.changed_since_read) {
    stop_for_changes(*step.changed_since_read);
    return;
  }
  try {
    for (const auto& request : step.requests) send_frame(*request);
  } catch (const std::exception& e) {
    // A request that cannot go ends the transfer, whatever the step meant to do next: the restart
    // request of a finished installation included.
    step = transfer_->on_lost(e.what());
    if (step.abandoned) {
      abandon_transfer(*step.abandoned);
    } else {
      end_transfer();
      record_history();
    }
    return;
  }
  if (step.progress) emit set_progressbar_value(static_cast<double>(*step.progress));
  if (step.write_ended) emit hide_progressbar();
  if (step.abandoned) {
    abandon_transfer(*step.abandoned);
  } else if (step.done) {
    finish_transfer();
  }
}

void MyWorker::end_transfer() {
  transfer_.reset();
  state_ = IDLE;
  ticket_ = 0;
}

void MyWorker::stop_for_changes(const ChangedSinceRead& changed) {
  const session::Ticket ticket = ticket_;
  session::Failure failure;
  failure.step = save_step(change_kind_);
  failure.problem = changed.problem;
  failure.backup = backup_path_.toStdString();
  end_transfer();
  emit hide_progressbar();
  qInfo("save stopped: the controller's configuration changed since it was read");
  emit controller_changed_since_read(failure, QString::fromStdString(text::to_page_json(changed.entries)),
                                     ticket);
  record_history();
}

void MyWorker::finish_transfer() {
  const FileTransfer::Kind kind = transfer_->kind();
  const QByteArray loaded = qbytes(transfer_->result());
  const session::Ticket ticket = ticket_;
  const bool restored = change_kind_ == session::ChangeKind::restore;
  end_transfer();
  switch (kind) {
    case FileTransfer::Kind::load:
      qInfo(" all config is received! ");
      history_records_.push_back({transfer_serial_, loaded, history::Action::read});
      emit config_is_ready(loaded, ticket);
      break;
    case FileTransfer::Kind::save:
      // Done only once the file read back is the one written.
      history_records_.push_back(
          {transfer_serial_, saving_, restored ? history::Action::restore : history::Action::write});
      emit config_is_saved(ticket);
      break;
    case FileTransfer::Kind::firmware:
      emit firmware_is_programmed(ticket);
      break;
  }
  record_history();
}

void MyWorker::abandon_transfer(session::Failure failure) {
  failure.backup = backup_path_.toStdString();
  failure.no_config_to_back_up = backup_missing_;
  const session::Ticket ticket = ticket_;
  end_transfer();
  qInfo("transfer abandoned: %s", session::failure_text(failure, session::Language::english).c_str());
  emit hide_progressbar();
  emit transfer_abandoned(failure, ticket);
  record_history();
}

// A controller that stops answering would leave a transfer waiting for ever, and the window's buttons
// disabled with it.
void MyWorker::watch_transfers() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!transfer_) {
      watchdog_wake_.wait(lock);
    } else if (transfer_->finished()) {
      // Over without an end said: nothing is waited for any more (never expected; never a busy loop).
      end_transfer();
    } else if (std::chrono::steady_clock::now() >= deadline_) {
      apply(transfer_->on_timeout());
      // A step that does not end a transfer past its deadline would come round again at once.
      if (transfer_) deadline_ = std::chrono::steady_clock::now() + timeout_;
    } else {
      watchdog_wake_.wait_until(lock, deadline_);
    }
  }
}

void MyWorker::loadFromDevice(session::Ticket ticket) {
  qInfo("LOAD FROM DEVICE");
  const std::lock_guard lock(mutex_);
  if (refuse_second_transfer(session::Step::read_config, ticket)) return;
  start_transfer(FileTransfer::load(), ticket, session::ChangeKind::write);
}

void MyWorker::saveToDevice(const QByteArray& bytes, session::Ticket ticket, session::ChangeKind kind) {
  // The configuration holds passwords: only its length is logged.
  qInfo("SAVE TO DEVICE: %lld", static_cast<long long>(bytes.size()));
  const std::lock_guard lock(mutex_);
  if (refuse_second_transfer(save_step(kind), ticket)) return;
  FileTransfer::Options options;
  options.backup = backups_;
  options.step = save_step(kind);
  saving_ = bytes;
  start_transfer(FileTransfer::save(bytes_of(bytes), options), ticket, kind);
}

void MyWorker::saveToDeviceUnlessChanged(const QByteArray& bytes, const QByteArray& as_read,
                                         session::Ticket ticket, session::ChangeKind kind) {
  qInfo("SAVE TO DEVICE unless changed: %lld", static_cast<long long>(bytes.size()));
  const std::lock_guard lock(mutex_);
  if (refuse_second_transfer(save_step(kind), ticket)) return;
  FileTransfer::Options options;
  // The controller's file is read even when no backup is kept: it is what is compared.
  options.backup = true;
  options.unless_changed_from = bytes_of(as_read);
  options.step = save_step(kind);
  saving_ = bytes;
  start_transfer(FileTransfer::save(bytes_of(bytes), options), ticket, kind);
}

void MyWorker::programFirmware(const QString& path, session::Ticket ticket) {
  std::printf("%s\n", qUtf8Printable(path));
  std::fflush(stdout);
  qInfo("PROGRAM FIRMWARE: %s", qUtf8Printable(path));
  const auto refuse = [this, ticket](session::Problem problem, const std::string& detail) {
    session::Failure failure;
    failure.step = session::Step::install_firmware;
    failure.problem = problem;
    failure.detail = detail;
    emit transfer_abandoned(failure, ticket);
  };
  {
    const std::lock_guard lock(mutex_);
    if (refuse_second_transfer(session::Step::install_firmware, ticket)) return;
  }
  // Nothing is deleted before the image is known to be whole and its name an image's name the
  // controller can keep: a configuration chosen by mistake would replace the controller's own.
  const QString file_name = QFileInfo(path).fileName();
  if (!is_firmware_image(file_name.toStdString())) {
    refuse(session::Problem::not_an_image, file_name.toStdString());
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    refuse(session::Problem::other,
           "не прочитать " + path.toStdString() + ": " + file.errorString().toStdString());
    return;
  }
  const QByteArray image = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    refuse(session::Problem::other,
           "не прочитать " + path.toStdString() + ": " + file.errorString().toStdString());
    return;
  }
  if (image.isEmpty()) {
    refuse(session::Problem::empty_image, path.toStdString());
    return;
  }
  std::string name;
  try {
    name = firmware_name_on_controller(file_name.toStdString());
  } catch (const std::exception& e) {
    refuse(session::Problem::other, e.what());
    return;
  }
  const std::lock_guard lock(mutex_);
  if (refuse_second_transfer(session::Step::install_firmware, ticket)) return;
  emit init_progressbar(static_cast<double>(image.size()));
  FileTransfer::Options options;
  options.backup = backups_;
  start_transfer(FileTransfer::firmware(name, bytes_of(image), options), ticket,
                 session::ChangeKind::firmware);
}

void MyWorker::cancelTransfer() {
  const std::lock_guard lock(mutex_);
  if (!transfer_) return;
  apply(transfer_->cancel());
}

void MyWorker::sendRebootRequest() {
  const std::lock_guard lock(mutex_);
  try {
    send_frame(Reboot());
  } catch (const NotConnectedError&) {
    report(session::Step::restart, session::Problem::not_connected);
  } catch (const std::exception& e) {
    report(session::Step::restart, session::Problem::other, e.what());
  }
}

void MyWorker::processMessage(const Message& msg) {
  try {
    if (const auto* text = msg.as<TextMessage>()) {
      qInfo(">> %s", text->text.c_str());
      emit text_message_received(QString::fromStdString(text->text));
      return;
    }
    if (transfer_) {
      apply(transfer_->on_message(msg));
      return;
    }
    // The rest of an abandoned transfer is expected; file answers before any transfer are not.
    if (!transfer_started_ && (msg.is<FileContent>() || msg.is<FileListItem>()))
      throw DeviceError("receive", "a file answer arrived while no transfer runs: " + msg.to_string());
  } catch (const std::exception& e) {
    report(session::Step::receive, session::Problem::other, e.what());
  }
}

}  // namespace velk::device
