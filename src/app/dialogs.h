#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "session/language.h"

class QWidget;

namespace velk::app {

// The answer to "Сохранить / Не сохранять / Отмена".
enum class SaveChoice { save, discard, cancel };

// What is about to be saved, shown before it is: a list of its parts and one option (hiding the secrets).
struct Listing {
  QString title;
  QString text;
  QStringList headers;
  QString option;
  QString accept;  // the button that saves
  // The rows for each state of the option, so that the list shows what the option changes.
  std::function<std::vector<QStringList>(bool option)> rows;
};

// Every modal question and message of the window goes through here, so tests can answer them.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The language of the dialogs' own buttons ("Сохранить", "Записать поверх"...).
  virtual void set_language(session::Language) {}

  // The platform's open-file dialog without caption or filter; empty when cancelled.
  virtual QString open_file_name(QWidget* parent) = 0;
  // A save-file dialog with the default suffix "txt" and no filter, proposing the file name; empty when
  // cancelled.
  virtual QString save_file_name(QWidget* parent, const QString& proposed_name) = 0;
  // A message box of the "about" kind: a text and a single OK button.
  virtual void show_message(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A message box with a text, a line under it (none when empty) and a detailed text behind a button
  // (none when empty).
  virtual void show_message(QWidget* parent, const QString& caption, const QString& text,
                            const QString& informative, const QString& detailed) = 0;
  // The open-file dialog for one existing firmware image ("Firmware (*.enc)"); empty when cancelled.
  virtual QString open_firmware_name(QWidget* parent) = 0;
  // A question with the buttons Yes and No, Yes being the default unless `yes_by_default` is false; true
  // for Yes.
  virtual bool ask_yes_no(QWidget* parent, const QString& caption, const QString& text,
                          bool yes_by_default = true) = 0;
  // A one-line text input, prefilled; `masked` shows what is typed as masked characters. None when
  // cancelled.
  virtual std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                          const QString& prefill, bool masked) = 0;
  // A question with the buttons "Сохранить", "Не сохранять" and "Отмена"; closing it is a cancel.
  virtual SaveChoice ask_save(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A question with the buttons "Записать поверх" and "Отмена", the cancel being the default and what
  // closing it means; true for "Записать поверх".
  virtual bool ask_overwrite(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A choice of one of `items`, the first preselected; its index, none when cancelled.
  virtual std::optional<int> choose_item(QWidget* parent, const QString& title, const QString& label,
                                         const QStringList& items) = 0;
  // A save-file dialog with name filters ("PDF (*.pdf);;HTML (*.html)"), proposing the file name; a name
  // typed without a suffix gets the chosen filter's. Empty when cancelled.
  virtual QString save_file_name_as(QWidget* parent, const QString& proposed_name,
                                    const QString& filters) = 0;
  // The listing with its option checked at first; the option's state when accepted, none when cancelled.
  virtual std::optional<bool> confirm_listing(QWidget* parent, const Listing& listing) = 0;
};

// The real dialogs.
// Both file dialogs start in the folder last chosen in either of them, for as long as the program runs.
class QtDialogs : public Dialogs {
 public:
  void set_language(session::Language language) override { language_ = language; }
  QString open_file_name(QWidget* parent) override;
  QString save_file_name(QWidget* parent, const QString& proposed_name) override;
  void show_message(QWidget* parent, const QString& caption, const QString& text) override;
  void show_message(QWidget* parent, const QString& caption, const QString& text, const QString& informative,
                    const QString& detailed) override;
  QString open_firmware_name(QWidget* parent) override;
  bool ask_yes_no(QWidget* parent, const QString& caption, const QString& text,
                  bool yes_by_default = true) override;
  std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                  const QString& prefill, bool masked) override;
  SaveChoice ask_save(QWidget* parent, const QString& caption, const QString& text) override;
  bool ask_overwrite(QWidget* parent, const QString& caption, const QString& text) override;
  std::optional<int> choose_item(QWidget* parent, const QString& title, const QString& label,
                                 const QStringList& items) override;
  QString save_file_name_as(QWidget* parent, const QString& proposed_name, const QString& filters) override;
  std::optional<bool> confirm_listing(QWidget* parent, const Listing& listing) override;

 private:
  // The save dialog of both kinds: without filters a name gets "txt" when it has no suffix.
  QString save_path(QWidget* parent, const QString& proposed_name, const QString& filters);

  QString last_folder_;
  session::Language language_ = session::Language::russian;
};

}  // namespace velk::app
