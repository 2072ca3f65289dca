#include "app/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/window_words.h"

namespace velk::app {

QString QtDialogs::open_file_name(QWidget* parent) {
  const QString path = QFileDialog::getOpenFileName(parent, QString(), last_folder_);
  if (!path.isEmpty()) last_folder_ = QFileInfo(path).absolutePath();
  return path;
}

QString QtDialogs::save_file_name(QWidget* parent, const QString& proposed_name) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (!last_folder_.isEmpty()) dialog.setDirectory(last_folder_);
  if (!proposed_name.isEmpty()) dialog.selectFile(proposed_name);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  last_folder_ = QFileInfo(files.first()).absolutePath();
  return files.first();
}

void QtDialogs::show_message(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox::about(parent, caption, text);
}

void QtDialogs::show_message(QWidget* parent, const QString& caption, const QString& text,
                             const QString& informative, const QString& detailed) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
  if (!informative.isEmpty()) box.setInformativeText(informative);
  if (!detailed.isEmpty()) box.setDetailedText(detailed);
  box.exec();
}

QString QtDialogs::open_firmware_name(QWidget* parent) {
  return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("Firmware (*.enc)"));
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& caption, const QString& text,
                           bool yes_by_default) {
  return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                               yes_by_default ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::ask_text(QWidget* parent, const QString& title, const QString& label,
                                           const QString& prefill, bool masked) {
  bool accepted = false;
  const QString text = QInputDialog::getText(
      parent, title, label, masked ? QLineEdit::Password : QLineEdit::Normal, prefill, &accepted);
  if (!accepted) return std::nullopt;
  return text;
}

SaveChoice QtDialogs::ask_save(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(say(Say::save_choice, language_), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(say(Say::discard_choice, language_), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(say(Say::cancel_choice, language_), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveChoice::save;
  if (box.clickedButton() == discard) return SaveChoice::discard;
  return SaveChoice::cancel;
}

bool QtDialogs::ask_overwrite(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
  QPushButton* overwrite = box.addButton(say(Say::overwrite_choice, language_), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(say(Say::cancel_choice, language_), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == overwrite;
}

std::optional<int> QtDialogs::choose_item(QWidget* parent, const QString& title, const QString& label,
                                          const QStringList& items) {
  // A list, not a drop-down: a technician choosing a backup compares them at a glance.
  QInputDialog dialog(parent);
  dialog.setWindowTitle(title);
  dialog.setLabelText(label);
  dialog.setComboBoxItems(items);
  dialog.setComboBoxEditable(false);
  dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
  if (!items.isEmpty()) dialog.setTextValue(items.front());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const auto index = items.indexOf(dialog.textValue());
  if (index < 0) return std::nullopt;
  return static_cast<int>(index);
}

}  // namespace velk::app
