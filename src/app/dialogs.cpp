/*
 * Implements the window's modal questions with Qt's dialogs, each of which blocks until the user
 * answers. A cancelled dialog comes back as an empty string, an empty optional, false or
 * SaveChoice::cancel, depending on the method. The general open and save dialogs share
 * last_folder_, which changes only when a file is chosen, and the buttons added by hand take their
 * captions from language_, so set_language has to come before the question is asked.
 */
#include "app/dialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/window_words.h"

namespace velk::app {

QString QtDialogs::open_file_name(QWidget* parent) {
  const QString path = QFileDialog::getOpenFileName(parent, QString(), last_folder_);
  if (!path.isEmpty()) last_folder_ = QFileInfo(path).absolutePath();
  return path;
}

QString QtDialogs::save_file_name(QWidget* parent, const QString& proposed_name) {
  return save_path(parent, proposed_name, QString());
}

// Works for both save methods: empty filters mean a fixed "txt" suffix, otherwise the suffix is
// taken from the selected filter. A dialog object is needed because the static getSaveFileName
// takes no default suffix.
QString QtDialogs::save_path(QWidget* parent, const QString& proposed_name, const QString& filters) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (filters.isEmpty()) {
    dialog.setDefaultSuffix(QStringLiteral("txt"));
  } else {
    dialog.setNameFilter(filters);
    // "PDF (*.pdf)" gives "pdf": the suffix follows the filter chosen.
    const auto suffix_of = [](const QString& filter) {
      // Takes the first extension only: "HTML (*.html *.htm)" gives "html", while "All (*)" gives
      // an empty string, so no suffix is added.
      const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
      return match.hasMatch() ? match.captured(1) : QString();
    };
    const QString proposed_suffix = QFileInfo(proposed_name).suffix();
    // Preselects the filter that fits the proposed name, so "report.html" opens with the HTML
    // filter. Without a match the dialog's own selection stays.
    for (const QString& filter : dialog.nameFilters()) {
      if (suffix_of(filter) == proposed_suffix) dialog.selectNameFilter(filter);
    }
    dialog.setDefaultSuffix(suffix_of(dialog.selectedNameFilter()));
    // Keeps the suffix in step when the user switches filters. The lambda copies suffix_of, which
    // goes out of scope before exec runs, but may refer to the dialog, since the connection ends
    // with it.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, suffix_of](const QString& filter) { dialog.setDefaultSuffix(suffix_of(filter)); });
  }
  // The folder is set first, so that a proposed name without a path is selected inside it.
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
  // Keeps apart from last_folder_: choosing a firmware image neither starts there nor moves it.
  return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("Firmware (*.enc)"));
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& caption, const QString& text,
                           bool yes_by_default) {
  // Anything but Yes is a no; Escape or closing the box picks No, whichever button is the default.
  return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                               yes_by_default ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::ask_text(QWidget* parent, const QString& title, const QString& label,
                                           const QString& prefill, bool masked) {
  // Tells a cancelled input from an empty text that was confirmed, as getText returns an empty
  // string in both cases.
  bool accepted = false;
  const QString text = QInputDialog::getText(
      parent, title, label, masked ? QLineEdit::Password : QLineEdit::Normal, prefill, &accepted);
  if (!accepted) return std::nullopt;
  return text;
}

SaveChoice QtDialogs::ask_save(QWidget* parent, const QString& caption, const QString& text) {
  // Starts without standard buttons, because Qt would label those itself instead of following
  // language_.
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(say(Say::save_choice, language_), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(say(Say::discard_choice, language_), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(say(Say::cancel_choice, language_), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  // The buttons were added by hand, so the answer is found by comparing pointers. The box owns
  // them, and they are valid for as long as it is.
  if (box.clickedButton() == save) return SaveChoice::save;
  if (box.clickedButton() == discard) return SaveChoice::discard;
  return SaveChoice::cancel;
}

bool QtDialogs::ask_overwrite(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
  QPushButton* overwrite = box.addButton(say(Say::overwrite_choice, language_), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(say(Say::cancel_choice, language_), QMessageBox::RejectRole);
  // Enter and Escape both lead to the cancel, so overwriting takes a deliberate click or a move of
  // the focus.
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
  // front() must not be called on an empty list.
  if (!items.isEmpty()) dialog.setTextValue(items.front());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The dialog returns the text, not the row, so the index is looked up again. Equal entries all
  // yield the first one's index: for {a, b, b} the third row gives 1, so callers should pass
  // distinct items.
  const auto index = items.indexOf(dialog.textValue());
  if (index < 0) return std::nullopt;
  return static_cast<int>(index);
}

QString QtDialogs::save_file_name_as(QWidget* parent, const QString& proposed_name, const QString& filters) {
  return save_path(parent, proposed_name, filters);
}

// Builds the dialog on the stack; the widgets made with new are its children and go with it. The
// list is refilled from listing.rows whenever the option changes.
std::optional<bool> QtDialogs::confirm_listing(QWidget* parent, const Listing& listing) {
  QDialog dialog(parent);
  dialog.setWindowTitle(listing.title);
  dialog.setObjectName(QStringLiteral("listingDialog"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(listing.text, &dialog);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* rows = new QTreeWidget(&dialog);
  rows->setObjectName(QStringLiteral("listingRows"));
  rows->setRootIsDecorated(false);
  rows->setHeaderLabels(listing.headers);
  rows->setMinimumWidth(560);
  layout->addWidget(rows);
  auto* option = new QCheckBox(listing.option, &dialog);
  option->setObjectName(QStringLiteral("listingOption"));
  option->setChecked(true);
  layout->addWidget(option);
  // Holds the listing by reference, which is sound because exec returns before the caller's
  // listing can go. clear deletes the old items, and the columns are sized last because their
  // width depends on the new rows.
  const auto fill = [rows, &listing](bool checked) {
    rows->clear();
    for (const QStringList& row : listing.rows(checked)) rows->addTopLevelItem(new QTreeWidgetItem(row));
    for (int column = 0; column < rows->columnCount(); ++column) rows->resizeColumnToContents(column);
  };
  // The box was checked before the signal was connected, so the first rows have to be filled in by
  // hand, with the same state.
  fill(true);
  QObject::connect(option, &QCheckBox::toggled, &dialog, fill);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
  // The caption comes from the listing, while the role is what makes a click emit accepted.
  buttons->addButton(listing.accept, QDialogButtonBox::AcceptRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // False here means accepted with the option off, which differs from the empty optional of a
  // cancel.
  return option->isChecked();
}

}  // namespace velk::app
