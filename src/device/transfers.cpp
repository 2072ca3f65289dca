// The file transfers of the device worker: FileTransfer decides every step; here its requests go out,
// its events become signals, and the backup it reads is kept on disk before anything is changed.
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <cstdio>

#include "core/diff/entry_json.h"
#include "core/diff/lost_update.h"
#include "core/parser/config_document.h"
#include "core/protocol/messages.h"
#include "core/text/cp1251.h"
#include "core/text/json_writer.h"
#include "device/backups.h"
#include "device/my_worker.h"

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

std::string_view prefix_of(FileTransfer::Kind kind) {
  switch (kind) {
    case FileTransfer::Kind::load:
      return LOAD_FROM_DEVICE_STEP;
    case FileTransfer::Kind::save:
      return SAVE_TO_DEVICE_STEP;
    case FileTransfer::Kind::firmware:
      return PROGRAM_FIRMWARE_STEP;
  }
  return RECEIVE_DATA;
}

QByteArray qbytes(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::string decoded(const char* data, std::size_t size) {
  return text::cp1251_decode(std::string_view(data, size), text::UndefinedByte::drop);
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

bool MyWorker::refuse_second_transfer(std::string_view prefix) {
  if (!transfer_running()) return false;
  report(prefix, "идёт другая передача; дождитесь её конца или отмените её");
  return true;
}

void MyWorker::start_transfer(FileTransfer transfer) {
  recv_buff.clear();
  backup_path_.clear();
  backup_missing_ = false;
  transfer_ = std::move(transfer);
  state_ = mode_of(transfer_->kind());
  transfer_started_ = true;
  deadline_ = std::chrono::steady_clock::now() + timeout_;
  if (!watchdog_.joinable()) watchdog_ = std::thread([this] { watch_transfers(); });
  watchdog_wake_.notify_all();
  apply(transfer_->start());
}

// Carries out one step of the transfer, in the order the step gives: the backup before any request
// that changes the controller, then the requests, then the events.
void MyWorker::apply(TransferStep step) {
  if (!transfer_) return;
  // A guarded save reads the controller's file even when no backup is kept: it is what is compared.
  if (step.backup && backups_) {
    if (!*step.backup) {
      backup_missing_ = true;
      emit transfer_note(QStringLiteral("в контроллере нет файла конфигурации: резервной копии нет"));
    } else {
      const QString serial = device ? QString::fromStdString(device->info().serial_number) : QString();
      try {
        const BackupReason reason =
            transfer_->kind() == FileTransfer::Kind::firmware ? BackupReason::firmware : BackupReason::write;
        backup_path_ = write_backup(serial, qbytes(**step.backup), reason);
      } catch (const std::exception& e) {
        // Without its backup the controller is not touched.
        abandon_transfer(TransferFailure{e.what(), std::nullopt, ControllerState::unchanged});
        return;
      }
      qInfo("backup: %s", qUtf8Printable(backup_path_));
      emit transfer_note(QStringLiteral("резервная копия конфигурации: ") + backup_path_);
    }
  }
  if (step.backup && stopped_for_changes_on_controller(*step.backup)) return;
  try {
    for (const auto& request : step.requests) send_frame(*request);
  } catch (const std::exception& e) {
    const std::string why = e.what();
    if (!step.abandoned)
      step = transfer_->on_lost(why);
    else
      step.requests.clear();
    if (step.abandoned) abandon_transfer(*step.abandoned);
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

bool MyWorker::stopped_for_changes_on_controller(const std::optional<Bytes>& now) {
  if (!expected_file_) return false;
  const QByteArray as_read = *std::exchange(expected_file_, std::nullopt);
  const std::optional<diff::ControllerChanges> since_read = diff::changes_since_read(
      decoded(as_read.constData(), static_cast<std::size_t>(as_read.size())),
      now ? decoded(reinterpret_cast<const char*>(now->data()), now->size()) : std::string());
  if (!since_read) {
    // The reason may quote a line with a password: it is not logged.
    qInfo("no comparison before the save: the file as read is no configuration");
    return false;
  }
  diff::ControllerChanges changes = *since_read;
  std::string why;
  if (!now) {
    changes = {true, {}, {}};
    why = "; в контроллере нет файла конфигурации";
  } else if (!changes.unreadable.empty()) {
    // The parser's reason may quote a line, and a line may hold a password: it stays out of the report.
    why = "; её файл не читается";
  }
  if (!changes.changed) return false;
  transfer_.reset();
  state_ = IDLE;
  emit hide_progressbar();
  report("", std::string(SAVE_TO_DEVICE_STEP) + "конфигурация в контроллере изменилась после чтения" + why +
                 "; ничего не записано");
  emit controller_changed_since_read(
      QString::fromStdString(text::to_page_json(diff::entries_to_json(changes.entries))));
  return true;
}

void MyWorker::finish_transfer() {
  const FileTransfer::Kind kind = transfer_->kind();
  const QByteArray loaded = qbytes(transfer_->result());
  const auto written = static_cast<long long>(transfer_->total());
  transfer_.reset();
  state_ = IDLE;
  switch (kind) {
    case FileTransfer::Kind::load:
      qInfo(" all config is received! ");
      emit config_is_ready(loaded);
      break;
    case FileTransfer::Kind::save:
      emit transfer_note(QStringLiteral("SAVE TO DEVICE: записано и проверено, байт: %1").arg(written));
      emit config_is_saved();
      break;
    case FileTransfer::Kind::firmware:
      emit firmware_is_programmed();
      break;
  }
}

std::string MyWorker::failure_report(const TransferFailure& failure) const {
  std::string text(prefix_of(transfer_->kind()));
  text += failure.what;
  const std::string backup =
      !backup_path_.isEmpty() ? "резервная копия: " + backup_path_.toStdString()
      : backup_missing_       ? std::string("резервной копии нет: в контроллере не было файла конфигурации")
                              : std::string("резервная копия не делалась");
  switch (failure.state) {
    case ControllerState::unchanged:
      text += transfer_->kind() == FileTransfer::Kind::firmware ? "; прошивка в контроллере не изменена"
                                                                : "; конфигурация в контроллере не изменена";
      break;
    case ControllerState::config_incomplete:
      text += "; файл конфигурации в контроллере неполный; " + backup + "; запишите конфигурацию снова";
      break;
    case ControllerState::config_unverified:
      text += "; файл конфигурации в контроллере не совпадает с отправленным; " + backup +
              "; запишите конфигурацию снова";
      break;
    case ControllerState::no_firmware_image:
      text += "; в контроллере нет полного образа прошивки; установите прошивку снова";
      break;
  }
  return text;
}

void MyWorker::abandon_transfer(const TransferFailure& failure) {
  const std::string text = failure_report(failure);
  transfer_.reset();
  state_ = IDLE;
  qInfo("transfer abandoned: %s", text.c_str());
  emit hide_progressbar();
  report("", text);
  emit transfer_abandoned(QString::fromStdString(text));
}

// A controller that stops answering would leave a transfer waiting for ever, and the window's buttons
// disabled with it.
void MyWorker::watch_transfers() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!transfer_running()) {
      watchdog_wake_.wait(lock);
    } else if (std::chrono::steady_clock::now() >= deadline_) {
      apply(transfer_->on_timeout());
    } else {
      watchdog_wake_.wait_until(lock, deadline_);
    }
  }
}

void MyWorker::loadFromDevice() {
  qInfo("LOAD FROM DEVICE");
  const std::lock_guard lock(mutex_);
  if (refuse_second_transfer(LOAD_FROM_DEVICE_STEP)) return;
  start_transfer(FileTransfer::load());
}

void MyWorker::saveToDevice(const QByteArray& bytes) {
  // The configuration holds passwords: only its length is logged.
  qInfo("SAVE TO DEVICE: %lld", static_cast<long long>(bytes.size()));
  const std::lock_guard lock(mutex_);
  if (refuse_second_transfer(SAVE_TO_DEVICE_STEP)) return;
  expected_file_.reset();
  start_transfer(FileTransfer::save(Bytes(bytes.begin(), bytes.end()), {backups_, true}));
}

void MyWorker::saveToDeviceUnlessChanged(const QByteArray& bytes, const QByteArray& as_read) {
  qInfo("SAVE TO DEVICE unless changed: %lld", static_cast<long long>(bytes.size()));
  const std::lock_guard lock(mutex_);
  if (refuse_second_transfer(SAVE_TO_DEVICE_STEP)) return;
  expected_file_ = as_read;
  start_transfer(FileTransfer::save(Bytes(bytes.begin(), bytes.end()), {true, true}));
}

void MyWorker::programFirmware(const QString& path) {
  std::printf("%s\n", qUtf8Printable(path));
  std::fflush(stdout);
  qInfo("PROGRAM FIRMWARE: %s", qUtf8Printable(path));
  const auto refuse = [this](const std::string& why) {
    const std::string text =
        std::string(PROGRAM_FIRMWARE_STEP) + why + "; прошивка в контроллере не изменена";
    report("", text);
    emit transfer_abandoned(QString::fromStdString(text));
  };
  {
    const std::lock_guard lock(mutex_);
    if (refuse_second_transfer(PROGRAM_FIRMWARE_STEP)) return;
  }
  // Nothing is deleted before the image is known to be whole and its name one the controller can keep.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    refuse("не прочитать " + path.toStdString() + ": " + file.errorString().toStdString());
    return;
  }
  const QByteArray image = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    refuse("не прочитать " + path.toStdString() + ": " + file.errorString().toStdString());
    return;
  }
  if (image.isEmpty()) {
    refuse("образ " + path.toStdString() + " пуст");
    return;
  }
  std::string name;
  try {
    name = firmware_name_on_controller(QFileInfo(path).fileName().toStdString());
  } catch (const std::exception& e) {
    refuse(e.what());
    return;
  }
  const std::lock_guard lock(mutex_);
  if (refuse_second_transfer(PROGRAM_FIRMWARE_STEP)) return;
  emit init_progressbar(static_cast<double>(image.size()));
  start_transfer(FileTransfer::firmware(name, Bytes(image.begin(), image.end()), {backups_, false}));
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
  } catch (const std::exception& e) {
    report(REBOOT_STEP, e.what());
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
    report(RECEIVE_DATA, e.what());
  }
}

}  // namespace velk::device
