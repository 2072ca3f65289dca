// The page's Apply: object lines sent to the controller, guarded against lost updates as a write of
// the whole file is.
#include <QProgressBar>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/page_json.h"
#include "app/window_texts.h"
#include "core/diff/entry_json.h"
#include "core/diff/lost_update.h"
#include "core/text/json_writer.h"
#include "device/device_errors.h"
#include "device/my_worker.h"
#include "device/worker_thread.h"

namespace velk::app {
void MainWindow::apply_requested(const QVariant& removedIds, const QVariant& changes,
                                 const QVariant& counter) {
  ObjectsToApply objects{json_from_variant(removedIds), json_from_variant(changes),
                         json_from_variant(counter)};
  if (transfer_running_) {
    on_config_processing_failed(QString::fromStdString(std::string(device::CHANGE_OBJECTS) +
                                                       std::string(device::BUSY_WITH_TRANSFER)));
    answer_apply(false);
    return;
  }
  // Without a controller the worker could only report the lines lost; the page must not take them as sent.
  if (port().isEmpty()) {
    on_config_processing_failed(QString::fromStdString(std::string(device::CHANGE_OBJECTS) +
                                                       std::string(device::NO_CONTROLLER_TEXT)));
    answer_apply(false);
    return;
  }
  if (!may_write_to_controller()) {
    answer_apply(false);
    return;
  }
  // A document read from this controller changes it only where the controller's file is still the one
  // it was read from: the file is read first.
  const std::string target = port_serial();
  if (!target.empty() && controller_file_ && controller_file_->first == target &&
      source_.kind == DocumentSource::Kind::controller && source_.serial == target) {
    apply_check_ = std::move(objects);
    begin_transfer();
    apply_read_failed_ = connect(
        worker_.get(), &device::MyWorker::transfer_abandoned, this,
        [this](const QString&) {
          end_apply_read();
          answer_apply(false);
        },
        Qt::QueuedConnection);
    thread_->put_job(&device::MyWorker::loadFromDevice, worker_.get());
    return;
  }
  send_objects(objects);
  answer_apply(true);
}

void MainWindow::checked_before_apply(const QByteArray& bytes) {
  const ObjectsToApply objects = std::move(*apply_check_);
  end_apply_read();
  end_transfer();
  // The file the document was read from, when it is no configuration, gives nothing to compare against,
  // as for a write of the whole file.
  const std::optional<diff::ControllerChanges> changes = diff::changes_since_read(
      controller_file_text(controller_file_ ? controller_file_->second : QByteArray()),
      controller_file_text(bytes));
  if (changes && changes->changed) {
    show_entries(QString::fromStdString(text::to_page_json(diff::entries_to_json(changes->entries))),
                 QStringLiteral("Изменено в контроллере после чтения"));
    const bool overwrite = dialogs_.ask_overwrite(
        this, CONFIRMATION_CAPTION,
        QStringLiteral(
            "Конфигурация в контроллере %1 изменилась после того, как её прочитали: кто-то изменил её "
            "через веб-интерфейс контроллера или записал другую. Применить изменения поверх? Изменения "
            "в тех же объектах будут потеряны.")
            .arg(QString::fromStdString(port_serial())));
    if (!overwrite || port().isEmpty()) {
      on_config_processing_failed(QString::fromStdString(
          std::string(device::CHANGE_OBJECTS) + "не отправлено; конфигурация в контроллере не изменена"));
      answer_apply(false);
      return;
    }
  }
  send_objects(objects);
  answer_apply(true);
}

void MainWindow::send_objects(const ObjectsToApply& objects) {
  if (objects.removed_ids.is_array() && !objects.removed_ids.empty())
    thread_->put_job(&device::MyWorker::removeObjects, worker_.get(), objects.removed_ids);
  thread_->put_job(&device::MyWorker::changeObjects, worker_.get(), objects.changes, objects.counter);
  // The controller rewrites its file with the lines: the next write is compared with the file as it is
  // after them, read once they went.
  if (!controller_file_ || controller_file_->first != port_serial()) return;
  apply_rebase_ = true;
  begin_transfer();
  apply_read_failed_ = connect(
      worker_.get(), &device::MyWorker::transfer_abandoned, this,
      [this](const QString&) {
        end_apply_read();
        controller_file_.reset();
      },
      Qt::QueuedConnection);
  thread_->put_job(&device::MyWorker::loadFromDevice, worker_.get());
}

void MainWindow::answer_apply(bool sent) {
  run_script(QStringLiteral("window.objects_applied && window.objects_applied(%1)")
                 .arg(sent ? QStringLiteral("true") : QStringLiteral("false")));
}

void MainWindow::end_apply_read() {
  disconnect(apply_read_failed_);
  apply_read_failed_ = {};
  apply_check_.reset();
  apply_rebase_ = false;
}

}  // namespace velk::app
