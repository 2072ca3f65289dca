// The page's compare view: the page's document against the controller's file or a file on the PC. The
// other configuration is read here and compared here; the page's document is not touched, and the
// page gets the entries (from the other configuration to its document) through show_comparison.
#include <QProgressBar>
#include <exception>

#include "app/config_file.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/page_json.h"
#include "app/window_texts.h"
#include "core/diff/diff.h"
#include "core/diff/entry_json.h"
#include "core/parser/config_document.h"
#include "core/text/json_writer.h"
#include "device/my_worker.h"
#include "device/worker_thread.h"

namespace velk::app {

void MainWindow::compareRequested(const QVariant& pageDocument, bool withController) {
  Json page_document = json_from_variant(pageDocument);
  if (!page_document.is_object()) return;
  if (!withController) {
    const QString path = dialogs_.open_file_name(this);
    if (path.isEmpty()) return;
    const std::optional<std::string> text = config_text_or_said_why(path);
    if (!text) return;
    show_comparison(*text, page_document, QStringLiteral("Сравнение с файлом ") + path);
    return;
  }
  // Reading the controller's file is a transfer like any other: not while another runs. One comparison
  // at a time; an abandoned read ends it, so that the next load goes to the page again.
  if (transfer_running_) {
    on_config_processing_failed(
        QStringLiteral("COMPARE: идёт другая передача; дождитесь её конца или отмените её"));
    return;
  }
  end_comparing_with_controller();
  compare_document_ = std::move(page_document);
  begin_transfer();
  compare_on_failed_ = connect(
      worker_.get(), &device::MyWorker::transfer_abandoned, this,
      [this](const QString&) { end_comparing_with_controller(); }, Qt::QueuedConnection);
  thread_->put_job(&device::MyWorker::loadFromDevice, worker_.get());
}

void MainWindow::compared_with_controller(const QByteArray& bytes) {
  const Json page_document = std::move(*compare_document_);
  end_comparing_with_controller();
  end_transfer();
  show_comparison(controller_file_text(bytes), page_document, QStringLiteral("Сравнение с контроллером"));
}

void MainWindow::end_comparing_with_controller() {
  disconnect(compare_on_failed_);
  compare_on_failed_ = {};
  compare_document_.reset();
}

bool MainWindow::show_comparison(const std::string& other_text, const Json& page_document,
                                 const QString& title) {
  Json other;
  try {
    other = parser::config_dict_from_text(other_text).document;
  } catch (const std::exception&) {
    // The failure's text quotes the line, which may hold a password: it stays out of the log.
    showMessage(ERROR_CAPTION, CONFIG_UNREADABLE);
    return false;
  }
  const Json entries = diff::entries_to_json(diff::diff(other, page_document));
  qInfo("comparison: %zu entries", entries.size());
  show_entries(QString::fromStdString(text::to_page_json(entries)), title);
  return true;
}

void MainWindow::show_entries(const QString& entries, const QString& title) {
  run_script(QStringLiteral("window.show_comparison(") + entries + QStringLiteral(", ") +
             QString::fromStdString(text::page_string_literal(title.toStdString())) + QStringLiteral(")"));
}

void MainWindow::on_controller_changed_since_read(const QString& entries) {
  form_object<QProgressBar>("progressBar")->hide();
  end_transfer();
  show_entries(entries, QStringLiteral("Изменено в контроллере после чтения"));
  const QString serial = QString::fromStdString(port_serial());
  const bool overwrite = dialogs_.ask_overwrite(
      this, CONFIRMATION_CAPTION,
      QStringLiteral(
          "Конфигурация в контроллере %1 изменилась после того, как её прочитали: кто-то изменил её "
          "через веб-интерфейс контроллера или записал другую. Записать поверх? Эти изменения "
          "будут потеряны (резервная копия останется).")
          .arg(serial));
  if (!overwrite || port().isEmpty()) {
    commands_after_save_.clear();
    page_write_.clear();
    on_config_processing_failed(
        QStringLiteral("SAVE TO DEVICE: не записано; конфигурация в контроллере не изменена"));
    return;
  }
  begin_transfer();
  thread_->put_job(&device::MyWorker::saveToDevice, worker_.get(), page_write_);
}

}  // namespace velk::app
