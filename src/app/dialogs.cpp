#include "app/dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace velk::app {

QString QtDialogs::open_file_name(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent);
}

QString QtDialogs::save_file_name(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

void QtDialogs::show_message(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox::about(parent, caption, text);
}

QString QtDialogs::open_firmware_name(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("Firmware (*.enc)"));
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& caption, const QString& text) {
  return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
         QMessageBox::Yes;
}

std::optional<QString> QtDialogs::ask_text(QWidget* parent, const QString& title, const QString& label,
                                           const QString& prefill, bool masked) {
  bool accepted = false;
  const QString text = QInputDialog::getText(
      parent, title, label, masked ? QLineEdit::Password : QLineEdit::Normal, prefill, &accepted);
  if (!accepted) return std::nullopt;
  return text;
}

std::optional<int> QtDialogs::choose_item(QWidget* parent, const QString& title, const QString& label,
                                          const QStringList& items) {
  bool accepted = false;
  const QString chosen = QInputDialog::getItem(parent, title, label, items, 0, false, &accepted);
  if (!accepted) return std::nullopt;
  const auto index = items.indexOf(chosen);
  if (index < 0) return std::nullopt;
  return static_cast<int>(index);
}

}  // namespace velk::app
