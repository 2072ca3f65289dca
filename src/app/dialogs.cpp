#include "app/dialogs.h"

#include <QFileDialog>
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

}  // namespace velk::app
